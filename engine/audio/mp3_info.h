#pragma once
// Reads the frame headers of an MPEG audio Layer III stream (with its optional ID3v2 tags and Xing/Info +
// LAME tag) to learn its format and exact length without decoding. Used to check bytes before they reach
// the decoder and to know a clip's length when no mixer is open.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct Mp3Info {
  int sampleRate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  int bitrateKbps = 0;       // of the first audio frame
  std::int64_t frames = 0;   // audio frames, not counting an Info/Xing frame
  std::int64_t samples = 0;  // samples per channel once encoder delay and padding are trimmed
  int encoderDelay = 0;      // from the LAME tag; 0 without one
  int encoderPadding = 0;
  bool hasInfoFrame = false;  // the first frame is a Xing/Info header, not audio
  bool hasLameTag = false;
  std::size_t dataOffset = 0;  // first frame (after ID3v2 tags and leading junk)
  std::size_t dataSize = 0;    // up to the end of the last whole frame

  double seconds() const { return sampleRate > 0 ? double(samples) / sampleRate : 0.0; }
};

// Nothing when the bytes hold no Layer III stream; `error` (if given) then says why.
std::optional<Mp3Info> ReadMp3Info(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace engine
