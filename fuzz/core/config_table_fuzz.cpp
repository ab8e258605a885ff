// Fuzzes the table reader: any text as a table file, loaded for a few row classes, every cell read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/language_manager.h"

namespace {

template <class Row, class Read>
void LoadAndRead(const std::string& text, Read read) {
  Common::ConfigManager::Dispose();
  auto& configs = Common::ConfigManager::Instance();
  configs.SetTextSource([&text](const std::string&) { return std::optional<std::string>(text); });
  const auto* rows = configs.GetConfigAll<Row>();
  if (!rows) return;
  for (const Row* row : *rows) {
    read(*row);
    if (configs.GetConfigByID<Row>(row->ID()) != row) __builtin_trap();
  }
  configs.GetConfigByID<Row>(-1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // Every malformed input logs an error; writing them all to stderr would only slow the run.
    engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  LoadAndRead<Common::Config_Player>(text, [](const Common::Config_Player& row) {
    (void)row.resName();
    (void)row.propertyType();
    (void)row.propertyDefault();
    (void)row.skill();
    (void)row.equip();
    (void)row.goods();
    (void)row.killEffect();
    (void)row.component();
    (void)row.des();
  });
  LoadAndRead<Common::Config_Player_Skill>(text, [](const Common::Config_Player_Skill& row) {
    (void)row.effect();
    (void)row.cd();
    (void)row.time();
    (void)row.animations();
    (void)row.intervalTime();
  });
  LoadAndRead<Common::ConfigLanuage>(text, [](const Common::ConfigLanuage& row) {
    (void)row.CN();
    (void)row.EN();
    (void)row.CN_Size();
    (void)row.EN_Size();
  });
  Common::ConfigManager::Dispose();
  return 0;
}
