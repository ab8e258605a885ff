// LAME encoder and decoder wrappers.
#include "tools/soundgen/mp3_codec.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace soundgen {

std::vector<std::uint8_t> EncodeMp3(const Stereo& pcm, int kbps) {
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) return {};
  lame_set_in_samplerate(lame.get(), kRate);
  lame_set_out_samplerate(lame.get(), kRate);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 2);
  lame_set_bWriteVbrTag(lame.get(), 1);  // the Info frame with delay and padding for gapless decoders
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) return {};
  // LAME turns the input down (by 0.95) as headroom of its own; the levels are set before encoding, so undo
  // it.
  const float undo = lame_get_scale(lame.get()) > 0 ? 1.0f / lame_get_scale(lame.get()) : 1.0f;

  const int n = pcm.frames();
  std::vector<std::uint8_t> out(std::size_t(n) * 5 / 4 + 7200 * 2);
  int written = 0;
  const int chunk = 8192;
  for (int at = 0; at < n; at += chunk) {
    int count = std::min(chunk, n - at);
    std::vector<float> l(pcm.l.begin() + at, pcm.l.begin() + at + count);
    std::vector<float> r(pcm.r.begin() + at, pcm.r.begin() + at + count);
    for (int i = 0; i < count; ++i)
      l[std::size_t(i)] *= undo, r[std::size_t(i)] *= undo;
    int room = int(out.size()) - written;
    int got =
        lame_encode_buffer_ieee_float(lame.get(), l.data(), r.data(), count, out.data() + written, room);
    if (got < 0) return {};
    written += got;
  }
  int got = lame_encode_flush(lame.get(), out.data() + written, int(out.size()) - written);
  if (got < 0) return {};
  written += got;
  out.resize(std::size_t(written));

  // The first frame was a placeholder; now that the stream's length is known, write the real tag over it.
  std::vector<std::uint8_t> tag(4096);
  std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
  if (tagSize == 0 || tagSize > out.size()) return {};
  std::copy(tag.begin(), tag.begin() + std::ptrdiff_t(tagSize), out.begin());
  return out;
}

std::optional<Decoded> DecodeMp3(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Decoded> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::unique_ptr<hip_global_flags, int (*)(hip_t)> hip(hip_decode_init(), hip_decode_exit);
  if (!hip) return fail("decoder init failed");
  hip_set_errorf(hip.get(), nullptr);
  hip_set_debugf(hip.get(), nullptr);
  hip_set_msgf(hip.get(), nullptr);

  Decoded d;
  std::vector<short> left, right;
  short pcmL[1152 * 2], pcmR[1152 * 2];
  mp3data_struct info{};
  int delay = -1, padding = -1;
  // Hand over all the bytes, then take one frame per call. A call that yields nothing (the Info frame, or
  // the end) is retried a few times before the stream counts as done.
  unsigned char* data = const_cast<unsigned char*>(bytes.data());
  int got = hip_decode1_headersB(hip.get(), data, bytes.size(), pcmL, pcmR, &info, &delay, &padding);
  for (int idle = 0; idle < 4;) {
    if (got < 0) return fail("corrupt MP3 data");
    if (got > 0) {
      idle = 0;
      const short* r = info.stereo == 2 ? pcmR : pcmL;
      left.insert(left.end(), pcmL, pcmL + got);
      right.insert(right.end(), r, r + got);
    } else {
      ++idle;
    }
    got = hip_decode1_headersB(hip.get(), data, 0, pcmL, pcmR, &info, &delay, &padding);
  }
  if (!info.header_parsed || left.empty()) return fail("no MP3 frames decoded");
  d.sampleRate = info.samplerate;
  d.channels = info.stereo;

  // The decoder lags by 528 + 1 samples on top of the encoder's delay; trim both ends to the source.
  const int kDecoderDelay = 528 + 1;
  std::size_t skip = delay >= 0 ? std::size_t(delay + kDecoderDelay) : 0;
  std::size_t dropEnd = padding >= 0 ? std::size_t(std::max(0, padding - kDecoderDelay)) : 0;
  std::size_t keep = left.size() > skip + dropEnd ? left.size() - skip - dropEnd : 0;
  d.pcm = Stereo(int(keep));
  for (std::size_t i = 0; i < keep; ++i) {
    d.pcm.l[i] = float(left[skip + i]) / 32768.0f;
    d.pcm.r[i] = float(right[skip + i]) / 32768.0f;
  }
  return d;
}

}  // namespace soundgen
