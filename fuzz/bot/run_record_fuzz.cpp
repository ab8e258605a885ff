// Run records from arbitrary bytes: read or refused, never a crash; a record read writes out to text that
// reads back to the same run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/bot/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto record = bot::RunRecord::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!record) return 0;
  auto again = bot::RunRecord::Parse(record->Format(), error);
  if (!again) __builtin_trap();
  bool same = again->gameVersion == record->gameVersion && again->seed == record->seed &&
              again->fixedDelta == record->fixedDelta && again->scene == record->scene &&
              again->clock == record->clock && again->userData == record->userData &&
              again->language == record->language && again->screenWidth == record->screenWidth &&
              again->screenHeight == record->screenHeight && again->leaderboard == record->leaderboard &&
              again->entries == record->entries && again->frameDeltas == record->frameDeltas &&
              again->frames == record->frames;
  if (!same) __builtin_trap();
  return 0;
}
