#pragma once
// MP3 through LAME's library: CBR encoding with the LAME tag written in (so decoders trim the encoder's
// delay and padding and a loop stays seamless), and decoding with LAME's own decoder, trimmed the same way.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/soundgen/dsp.h"

namespace soundgen {

std::vector<std::uint8_t> EncodeMp3(const Stereo& pcm, int kbps);

struct Decoded {
  Stereo pcm;
  int sampleRate = 0;
  int channels = 0;
};
// Nothing (and `error` set) if the bytes do not decode.
std::optional<Decoded> DecodeMp3(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace soundgen
