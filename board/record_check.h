#pragma once
// Opening a run record as a score post carries it (base64 of gzip of the record's text) and the checks that
// need no replay: its size, packed and unpacked; that it reads as a record; its game version; that it ends
// and is not too long; that a run on the real clock kept every frame's length; and where it starts.
#include <cstdint>
#include <optional>
#include <string>

namespace board {

struct RecordLimits {
  size_t compressedBytes = 1 << 20;
  size_t textBytes = 48u << 20;
  int64_t maxFrames = 216000;
  std::string gameVersion;  // the version a record must state
};

struct OpenedRecord {
  std::string compressed;  // as sent, for keeping
  std::string text;        // the record itself
  int32_t startLevel = 0;  // the saved unlock level the run starts from (a new player: 0)
  int64_t frames = 0;
};

// nullopt with the reason the record is refused.
std::optional<OpenedRecord> OpenRecord(const std::string& base64, const RecordLimits& limits,
                                       std::string& reason);

}  // namespace board
