// MPEG Layer III header walk: ID3v2 skip, frame sync with a second frame as witness, Xing/Info and LAME
// tag for the exact sample count.
#include "engine/audio/mp3_info.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

enum class Version { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader {
  Version version = Version::Mpeg1;
  int bitrateKbps = 0;
  int sampleRate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  std::size_t size = 0;
  bool crc = false;
};

constexpr int kBitratesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kBitratesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kRatesV1[3] = {44100, 48000, 32000};

std::optional<FrameHeader> ParseHeader(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  int versionBits = (p[1] >> 3) & 3;
  int layerBits = (p[1] >> 1) & 3;
  int bitrateIndex = p[2] >> 4;
  int rateIndex = (p[2] >> 2) & 3;
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return std::nullopt;  // reserved values, free format, or not Layer III
  FrameHeader h;
  h.version = versionBits == 3 ? Version::Mpeg1 : versionBits == 2 ? Version::Mpeg2 : Version::Mpeg25;
  bool v1 = h.version == Version::Mpeg1;
  h.bitrateKbps = v1 ? kBitratesV1[bitrateIndex] : kBitratesV2[bitrateIndex];
  int divisor = v1 ? 1 : h.version == Version::Mpeg2 ? 2 : 4;
  h.sampleRate = kRatesV1[rateIndex] / divisor;
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  h.samplesPerFrame = v1 ? 1152 : 576;
  int padding = (p[2] >> 1) & 1;
  h.size = std::size_t((v1 ? 144 : 72) * h.bitrateKbps * 1000 / h.sampleRate + padding);
  h.crc = (p[1] & 1) == 0;
  return h;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.sampleRate == b.sampleRate;
}

// Skips leading ID3v2 tags (there may be several); returns the offset after them.
std::size_t SkipId3v2(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  while (bytes.size() - pos >= 10 && std::memcmp(bytes.data() + pos, "ID3", 3) == 0) {
    const std::uint8_t* h = bytes.data() + pos;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
      break;  // sizes are 7-bit ("syncsafe"); anything else is not a tag
    std::size_t size =
        (std::size_t(h[6]) << 21) | (std::size_t(h[7]) << 14) | (std::size_t(h[8]) << 7) | h[9];
    size += 10 + ((h[5] & 0x10) ? 10 : 0);
    if (size > bytes.size() - pos) return bytes.size();
    pos += size;
  }
  return pos;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct InfoTag {
  bool found = false;
  std::int64_t frames = -1;
  bool lame = false;
  int delay = 0;
  int padding = 0;
};

// The Xing/Info header sits after the side information of the first frame; LAME's extension follows it.
InfoTag ReadInfoTag(const std::uint8_t* frame, const FrameHeader& h) {
  InfoTag tag;
  bool v1 = h.version == Version::Mpeg1;
  std::size_t sideInfo = v1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  std::size_t pos = 4 + (h.crc ? 2 : 0) + sideInfo;
  if (pos + 8 > h.size) return tag;
  const std::uint8_t* x = frame + pos;
  if (std::memcmp(x, "Xing", 4) != 0 && std::memcmp(x, "Info", 4) != 0) return tag;
  tag.found = true;
  std::uint32_t flags = Be32(x + 4);
  std::size_t at = pos + 8;
  if (flags & 1) {
    if (at + 4 > h.size) return tag;
    tag.frames = Be32(frame + at);
    at += 4;
  }
  if (flags & 2) at += 4;
  if (flags & 4) at += 100;
  if (flags & 8) at += 4;
  // 9-byte encoder name, then revision, lowpass, replay gain (8), flags, bitrate, then delay and padding.
  if (at + 24 > h.size) return tag;
  const std::uint8_t* lame = frame + at;
  if (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "L3.99", 5) != 0 &&
      std::memcmp(lame, "Lavc", 4) != 0 && std::memcmp(lame, "Lavf", 4) != 0)
    return tag;
  tag.lame = true;
  const std::uint8_t* dp = lame + 21;
  tag.delay = (dp[0] << 4) | (dp[1] >> 4);
  tag.padding = ((dp[1] & 0x0F) << 8) | dp[2];
  return tag;
}

}  // namespace

std::optional<Mp3Info> ReadMp3Info(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Mp3Info> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data");
  const std::size_t n = bytes.size();
  const std::uint8_t* data = bytes.data();

  // Find the first header whose frame is followed by another header of the same stream (or ends the data
  // exactly), so a stray 0xFF byte in junk does not pass for a frame.
  std::size_t start = SkipId3v2(bytes);
  std::optional<FrameHeader> first;
  for (; start + 4 <= n; ++start) {
    auto h = ParseHeader(data + start);
    if (!h || h->size > n - start) continue;
    std::size_t next = start + h->size;
    if (next == n) {
      first = h;
      break;
    }
    if (next + 4 <= n) {
      auto h2 = ParseHeader(data + next);
      if (h2 && SameStream(*h, *h2)) {
        first = h;
        break;
      }
    }
  }
  if (!first) return fail("no MPEG Layer III frames found");

  Mp3Info info;
  info.sampleRate = first->sampleRate;
  info.channels = first->channels;
  info.samplesPerFrame = first->samplesPerFrame;
  info.bitrateKbps = first->bitrateKbps;
  info.dataOffset = start;

  InfoTag tag = ReadInfoTag(data + start, *first);
  std::int64_t counted = 0;
  std::size_t pos = start;
  while (pos + 4 <= n) {
    auto h = ParseHeader(data + pos);
    if (!h || !SameStream(*first, *h) || h->size > n - pos) break;
    ++counted;
    pos += h->size;
  }
  info.dataSize = pos - start;
  info.hasInfoFrame = tag.found;
  info.frames = tag.found ? counted - 1 : counted;
  if (tag.found && tag.frames >= 0) info.frames = std::min<std::int64_t>(info.frames, tag.frames);
  if (info.frames <= 0) return fail("the stream holds no audio frames");
  if (tag.lame) {
    info.hasLameTag = true;
    info.encoderDelay = tag.delay;
    info.encoderPadding = tag.padding;
  }
  info.samples =
      std::max<std::int64_t>(0, info.frames * info.samplesPerFrame - info.encoderDelay - info.encoderPadding);
  if (info.samples == 0) return fail("the stream holds no samples");
  return info;
}

}  // namespace engine
