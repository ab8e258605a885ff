// The checks of a run record that need no replay.
#include "board/record_check.h"

#include <nlohmann/json.hpp>

#include "game/bot/run_record.h"
#include "game/content/transfer_encoding.h"

namespace board {

std::optional<OpenedRecord> OpenRecord(const std::string& base64, const RecordLimits& limits,
                                       std::string& reason) {
  OpenedRecord out;
  auto compressed = game::Base64Decode(base64);
  if (!compressed) {
    reason = "the record is not base64";
    return std::nullopt;
  }
  if (compressed->size() > limits.compressedBytes) {
    reason = "the record is larger than " + std::to_string(limits.compressedBytes) + " bytes packed";
    return std::nullopt;
  }
  std::string error;
  auto text = game::Gunzip(*compressed, limits.textBytes, error);
  if (!text) {
    reason = "the record can't be unpacked: " + error;
    return std::nullopt;
  }
  auto record = bot::RunRecord::Parse(*text, error);
  if (!record) {
    reason = "the record is malformed: " + error;
    return std::nullopt;
  }
  const std::string wanted = "this service proves records of game version " + limits.gameVersion;
  if (record->gameVersion.empty()) {
    reason = "the record states no game version; " + wanted;
    return std::nullopt;
  }
  if (record->gameVersion != limits.gameVersion) {
    reason = "the record is of game version " + record->gameVersion + "; " + wanted;
    return std::nullopt;
  }
  if (record->frames < 0) {
    reason = "the record has no end (its run was cut short)";
    return std::nullopt;
  }
  if (record->frames > limits.maxFrames) {
    reason = "the record is longer than " + std::to_string(limits.maxFrames) + " frames";
    return std::nullopt;
  }
  if (record->fixedDelta <= 0 && int64_t(record->frameDeltas.size()) < record->frames) {
    reason = "the run was on the real clock and its record lacks the length of some frames";
    return std::nullopt;
  }
  if (record->userData) {
    auto saved = nlohmann::json::parse(*record->userData, nullptr, false);
    const nlohmann::json* level = nullptr;
    if (saved.is_object() && saved.contains("dataBase") && saved["dataBase"].is_object() &&
        saved["dataBase"].contains("unlockLevel"))
      level = &saved["dataBase"]["unlockLevel"];
    if (!level || !level->is_number_integer() || level->get<int64_t>() < 0 ||
        level->get<int64_t>() > 1000000) {
      reason = "the record's saved game has no unlock level";
      return std::nullopt;
    }
    out.startLevel = level->get<int32_t>();
  }
  out.compressed = std::move(*compressed);
  out.text = std::move(*text);
  out.frames = record->frames;
  return out;
}

}  // namespace board
