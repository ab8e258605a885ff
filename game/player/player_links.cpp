// The connections of the player code to the asset loader, the quick-buy page and the audio service.
#include "game/player/player_links.h"

#include "engine/app/app.h"
#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/content/assets_manager.h"
#include "game/services/audio_manager.h"

namespace {

struct Links : engine::Singleton<Links> {
  PlayerLinks::PrefabLoader prefabLoader;
  PlayerLinks::QuickBuy quickBuy;
  PlayerLinks::FoodTypeCount foodTypeCount;
  PlayerLinks::BodyQuery bodyQuery;
};

}  // namespace

void PlayerLinks::SetPrefabLoader(PrefabLoader loader) {
  Links::Ins().prefabLoader = std::move(loader);
}

void PlayerLinks::SetQuickBuy(QuickBuy quickBuy) {
  Links::Ins().quickBuy = std::move(quickBuy);
}

void PlayerLinks::SetFoodTypeCount(FoodTypeCount count) {
  Links::Ins().foodTypeCount = std::move(count);
}

void PlayerLinks::SetBodyQuery(BodyQuery query) {
  Links::Ins().bodyQuery = std::move(query);
}

std::vector<Player*> PlayerLinks::BodiesTouching(const CapsuleRange& range, uint32_t except) {
  if (!Links::Exists() || !Links::Ins().bodyQuery) return {};
  return Links::Ins().bodyQuery(range, except);
}

int PlayerLinks::FieldFoodTypeCount() {
  if (!Links::Exists() || !Links::Ins().foodTypeCount) return -1;
  return Links::Ins().foodTypeCount();
}

std::shared_ptr<engine::Prefab> PlayerLinks::LoadPrefab(const std::string& path) {
  // Models come from the bundles unless a test or tool connected a loader of its own.
  if (!Links::Exists() || !Links::Ins().prefabLoader) {
    if (!engine::AssetKinds::Has(".prefab")) engine::RegisterPrefabAssetKind();
    return Common::AssetsManager::Load<engine::Prefab>(path);
  }
  return Links::Ins().prefabLoader(path);
}

void PlayerLinks::OpenQuickBuy(int goodsId) {
  engine::Log::Info(engine::Cat("quick buy: goods ", goodsId));
  if (!Links::Exists() || !Links::Ins().quickBuy) return;
  QuickBuy quickBuy = Links::Ins().quickBuy;  // a copy: the page may connect a new one while it opens
  quickBuy(goodsId);
}

void ShowEffectAt(engine::GameObject* parent, const std::string& path, const engine::Vector3& localPosition,
                  bool follow) {
  if (!parent) return;
  std::shared_ptr<engine::Prefab> prefab = PlayerLinks::LoadPrefab(path);
  if (!prefab) return;
  const engine::Transform& at = parent->transform();
  engine::Instantiate(*prefab, at.TransformPoint(localPosition), at.rotation(),
                      follow ? &parent->transform() : nullptr);
}

void PlaySnakeSound(const std::string& path) {
  Common::AudioManager::Instance().PlaySound(path);
}
