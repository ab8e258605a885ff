// The connections to the game flow and the pages.
#include "game/data/data_links.h"

#include "engine/app/app.h"
#include "engine/platform/log.h"

namespace {

struct Links : engine::Singleton<Links> {
  DataLinks::TipBox tipBox;
  DataLinks::PlayerIdSource selfPlayerId;
};

}  // namespace

void DataLinks::SetTipBox(TipBox tipBox) {
  Links::Ins().tipBox = std::move(tipBox);
}

void DataLinks::SetSelfPlayerId(PlayerIdSource source) {
  Links::Ins().selfPlayerId = std::move(source);
}

void DataLinks::ShowTip(const std::string& text) {
  engine::Log::Info("Tip: " + text);
  if (!Links::Exists() || !Links::Ins().tipBox) return;
  TipBox tipBox = Links::Ins().tipBox;  // a copy: the page may connect a new one while it opens
  tipBox(text);
}

uint32_t DataLinks::SelfPlayerId() {
  if (Links::Exists() && Links::Ins().selfPlayerId) return Links::Ins().selfPlayerId();
  return 0;
}
