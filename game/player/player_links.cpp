// The connections of the player code to the asset loader, the quick-buy page and the audio service.
#include "game/player/player_links.h"

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"

namespace {

struct Links : engine::Singleton<Links> {
  PlayerLinks::PrefabLoader prefabLoader;
  PlayerLinks::QuickBuy quickBuy;
};

}  // namespace

void PlayerLinks::SetPrefabLoader(PrefabLoader loader) {
  Links::Ins().prefabLoader = std::move(loader);
}

void PlayerLinks::SetQuickBuy(QuickBuy quickBuy) {
  Links::Ins().quickBuy = std::move(quickBuy);
}

std::shared_ptr<engine::Prefab> PlayerLinks::LoadPrefab(const std::string& path) {
  if (!Links::Exists() || !Links::Ins().prefabLoader) return nullptr;
  return Links::Ins().prefabLoader(path);
}

void PlayerLinks::OpenQuickBuy(int goodsId) {
  engine::Log::Info(engine::Cat("quick buy: goods ", goodsId));
  if (!Links::Exists() || !Links::Ins().quickBuy) return;
  QuickBuy quickBuy = Links::Ins().quickBuy;  // a copy: the page may connect a new one while it opens
  quickBuy(goodsId);
}

void PlaySnakeSound(const std::string& path) {
  // The audio service is not part of the build yet; the call site stays so the sound plays once it is.
  (void)path;
}
