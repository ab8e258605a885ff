// Frame-header reading: exact lengths from the LAME tag, tags and junk around the frames, and refusals.
#include "engine/audio/mp3_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "tests/engine/audio/audio_test_support.h"

namespace {

using engine::ReadMp3Info;

// Hands ReadMp3Info shipped sounds that are whole, wrapped in tags, cut short or altered, and then
// bytes that hold no usable stream. Most expectations come from reading the untouched file first
// and comparing, so they do not depend on its exact size. Id3v2Tag builds a ten-byte header and
// filler; the size goes in as four groups of seven bits, high group first, so 100 becomes 0, 0, 0,
// 100 and 200 would become 0, 0, 1, 72.
std::vector<std::uint8_t> Id3v2Tag(std::size_t payload) {
  std::vector<std::uint8_t> tag = {'I', 'D', '3', 4, 0, 0};
  for (int shift : {21, 14, 7, 0})
    tag.push_back(std::uint8_t((payload >> shift) & 0x7F));
  tag.resize(10 + payload, 'x');
  return tag;
}

TEST(Mp3Info, ShippedSoundsReportTheirExactLengthFromTheLameTag) {
  struct Case {
    const char* file;
    std::int64_t samples;
  };
  // The generator renders these lengths exactly (BGM2: 16 bars at 120 bpm; Click: 0.1 s).
  for (Case c : {Case{"BGM2.mp3", 32 * 44100}, Case{"Click.mp3", 4410}}) {
    SCOPED_TRACE(c.file);
    auto info = ReadMp3Info(sftest::ShippedSound(c.file));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 2);
    EXPECT_TRUE(info->hasInfoFrame);
    EXPECT_TRUE(info->hasLameTag);
    EXPECT_EQ(info->encoderDelay, 576);
    // For BGM2, 16 bars of four beats at 0.5 s each make 32 s, hence 32 * 44100 samples.
    EXPECT_EQ(info->samples, c.samples);
    // Frames hold 1152 samples each, so delay and padding must fill the sound up to a multiple of
    // that. Click needs 4410 + 576 = 4986 samples, which takes at least five frames, or 5760.
    EXPECT_EQ(info->frames * 1152, c.samples + info->encoderDelay + info->encoderPadding);
  }
}

TEST(Mp3Info, FindsTheFramesBehindTagsAndJunk) {
  auto mp3 = sftest::ShippedSound("Eat.mp3");
  auto plain = ReadMp3Info(mp3);
  ASSERT_TRUE(plain);

  std::vector<std::uint8_t> wrapped = Id3v2Tag(100);
  // A frame header starts with eleven set bits; 0xFF followed by 0x00 has only eight, so the
  // search must go on.
  wrapped.insert(wrapped.end(), {0, 0, 0xFF, 0x00, 0x13});  // junk, with a stray sync byte
  wrapped.insert(wrapped.end(), mp3.begin(), mp3.end());
  // An ID3v1 tag is the last 128 bytes of a file and starts with "TAG". It must not be counted
  // into dataSize.
  std::vector<std::uint8_t> id3v1(128, ' ');
  std::memcpy(id3v1.data(), "TAG", 3);
  wrapped.insert(wrapped.end(), id3v1.begin(), id3v1.end());

  auto info = ReadMp3Info(wrapped);
  ASSERT_TRUE(info);
  // Ten header bytes and 100 of payload, then the five junk bytes.
  EXPECT_EQ(info->dataOffset, 110u + 5u);
  EXPECT_EQ(info->dataSize, plain->dataSize);
  EXPECT_EQ(info->samples, plain->samples);
}

TEST(Mp3Info, ATruncatedStreamCountsOnlyTheWholeFramesItHas) {
  auto mp3 = sftest::ShippedSound("Score.mp3");
  auto full = ReadMp3Info(mp3);
  ASSERT_TRUE(full);
  // The Info frame at the start still describes the whole sound, so the count has to come from the
  // frames really present.
  mp3.resize(mp3.size() / 2);
  auto half = ReadMp3Info(mp3);
  ASSERT_TRUE(half);
  EXPECT_LT(half->frames, full->frames);
  // A loose lower bound, so that a reader giving up early is noticed as well.
  EXPECT_GT(half->frames, full->frames / 3);
  EXPECT_LE(half->dataSize, mp3.size());
}

TEST(Mp3Info, WithoutAnInfoFrameEveryFrameIsAudio) {
  auto mp3 = sftest::ShippedSound("Click.mp3");
  auto tagged = ReadMp3Info(mp3);
  ASSERT_TRUE(tagged);
  // Blank the "Info" marker: the first frame becomes an ordinary (silent) frame.
  auto at = std::search(mp3.begin(), mp3.end(), std::begin("Info"), std::begin("Info") + 4);
  ASSERT_NE(at, mp3.end());
  // Overwritten in place, so the frame keeps its header and length and the frames after it stay
  // where they were.
  std::fill(at, at + 4, 0);
  auto info = ReadMp3Info(mp3);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->hasInfoFrame);
  EXPECT_FALSE(info->hasLameTag);
  // The former tag frame now counts too, and with no delay or padding known, nothing is trimmed
  // from the samples.
  EXPECT_EQ(info->frames, tagged->frames + 1);
  EXPECT_EQ(info->samples, info->frames * 1152);
}

TEST(Mp3Info, RefusesWhatIsNotALayer3Stream) {
  // A fixed seed gives the same noise on each run.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> noise(4000);
  for (auto& b : noise)
    b = std::uint8_t(rng());
  std::vector<std::uint8_t> loneHeader = {0xFF, 0xFB, 0x90, 0x64};  // a valid header, but nothing follows it
  loneHeader.resize(2000, 0x55);
  std::vector<std::uint8_t> hugeTag = Id3v2Tag(0);
  // Byte 6 is the highest size group: 127 * 2^21 is 266,338,304 bytes, far beyond the ten that are
  // there.
  hugeTag[6] = 0x7F;  // claims 256 MB
  auto click = sftest::ShippedSound("Click.mp3");
  auto clickInfo = ReadMp3Info(click);
  ASSERT_TRUE(clickInfo);
  // The tag frame alone, with no audio after it.
  std::size_t firstFrame = std::size_t(144000 * clickInfo->bitrateKbps / 44100 + ((click[2] >> 1) & 1));
  // A frame is 144000 * kbps / rate bytes, rounded down, plus one if the padding bit is set: at
  // 128 kbps that is 417 or 418. Reading that bit from click[2] relies on the file starting
  // directly with a frame header.
  std::vector<std::uint8_t> infoFrameOnly(click.begin(), click.begin() + std::ptrdiff_t(firstFrame));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : {Case{"empty", {}}, Case{"text", {'h', 'e', 'l', 'l', 'o'}}, Case{"noise", noise},
                        Case{"lone header", loneHeader}, Case{"huge ID3 tag", hugeTag},
                        Case{"Info frame only", infoFrameOnly}}) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(ReadMp3Info(c.bytes, &why));
    // Each refusal must also give a reason, not just an empty result.
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
