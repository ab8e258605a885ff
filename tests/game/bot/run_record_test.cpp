// The run record's text form and the game commands' lines.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/run_record.h"

namespace {

using bot::GameCommand;
using bot::RunRecord;

// Covers the two text forms that carry a run: a game command as a single line, and a whole
// RunRecord as header lines followed by entries stamped with their frame. Text is written by
// Encode or Format and read back by Decode or Parse, and the result is compared with the value it
// came from, so writer and reader have to change together. Parse gives an empty result on refusal
// and explains it through its string argument, whose line number the refusal table pins down.
TEST(GameCommandText, EncodesAndDecodesEveryCommand) {
  for (GameCommand c :
       {GameCommand::Play(), GameCommand::Revive(), GameCommand::Home(), GameCommand::UseGoods(10003)}) {
    auto back = GameCommand::Decode(c.Encode());
    ASSERT_TRUE(back) << c.Encode();
    EXPECT_EQ(*back, c);
  }
  EXPECT_EQ(GameCommand::UseGoods(10000).Encode(), "UseGoods 10000");
  // Decode takes the whole line and minds case: a missing, non-numeric or second argument gives no
  // command, and neither does a word trailing after GamePlay.
  for (const char* bad : {"", "GamePlay now", "UseGoods", "UseGoods x", "UseGoods 1 2", "gameplay", "Jump"})
    EXPECT_FALSE(GameCommand::Decode(bad)) << bad;
}

TEST(RunRecordText, RoundTripsHeaderAndEntries) {
  RunRecord r;
  r.seed = 42;
  r.fixedDelta = 1.0 / 30.0;
  r.scene = "Boot";
  r.clock = 1757160000;
  r.userData = R"({"dataBase":{"gold":5,"nickname":"a \"b\"\nc"}})";
  r.language = 1;
  r.inputMapping = R"({"version": 1, "axes": {}})";
  r.entries.push_back({0, engine::InputEvent::Key(engine::KeyCode::Space, true)});
  // Entries are compared exactly below, so the text must carry enough digits to restore the same
  // float. This entry and the next share frame 12, which also tests that order within one frame
  // survives.
  r.entries.push_back(
      {12, engine::InputEvent::Axis(engine::GamepadAxis::LeftX, 0.1f)});  // not exact in decimal
  r.entries.push_back({12, GameCommand::UseGoods(10003)});
  r.entries.push_back({30, engine::InputEvent::Pointer(-1, engine::PointerPhase::Moved, {120.5f, 3})});
  r.frames = 31;

  std::string error;
  auto back = RunRecord::Parse(r.Format(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->fixedDelta, r.fixedDelta);
  EXPECT_EQ(back->scene, r.scene);
  EXPECT_EQ(back->clock, r.clock);
  EXPECT_EQ(back->userData, r.userData);
  EXPECT_EQ(back->language, r.language);
  EXPECT_EQ(back->entries, r.entries);
  EXPECT_EQ(back->frames, 31);

  // A new player and an unset language stay absent; a record cut short has no end.
  RunRecord bare;
  bare.entries.push_back({3, GameCommand::Play()});
  auto again = RunRecord::Parse(bare.Format(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->userData);
  EXPECT_FALSE(again->language);
  EXPECT_EQ(again->frames, -1);
  EXPECT_EQ(again->entries, bare.entries);
}

TEST(RunRecordText, KeepsTheVersionTheScreenTheLeaderboardAndTheRealClock) {
  RunRecord r;
  r.gameVersion = "0123456789abcdef";
  r.screenWidth = 1080;
  r.screenHeight = 1920;
  r.leaderboard = "http://127.0.0.1:8787";
  r.entries.push_back({1, engine::InputEvent::Key(engine::KeyCode::Space, true)});
  r.entries.push_back({2, GameCommand::Play()});
  r.frameDeltas = {0, 0.016667, 0.1, 0.033334};
  r.frames = 4;
  std::string text = r.Format();
  EXPECT_NE(text.find("\ngame 0123456789abcdef\n"), std::string::npos);
  EXPECT_NE(text.find("\n1 key Space 1\n1 dt 0.016667\n2 call GamePlay\n2 dt 0.1\n"), std::string::npos)
      << "each frame's length after its entries: " << text;
  std::string error;
  auto back = RunRecord::Parse(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->gameVersion, r.gameVersion);
  EXPECT_EQ(back->screenWidth, 1080);
  EXPECT_EQ(back->screenHeight, 1920);
  EXPECT_EQ(back->leaderboard, r.leaderboard);
  EXPECT_EQ(back->frameDeltas, r.frameDeltas);
  EXPECT_EQ(back->entries, r.entries);
  // Older records state none of them.
  auto bare = RunRecord::Parse("serpentforge-record 1\nseed 2\n", error);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->gameVersion.empty());
  EXPECT_FALSE(bare->leaderboard);
  EXPECT_EQ(bare->screenWidth, 0);
}

TEST(RunRecordText, RefusesWhatIsNotARecordWithTheLine) {
  const std::string head = "serpentforge-record 1\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "empty"},
      {"hello\n", "line 1: not a run record"},
      {head + "seed -1\n", "line 2: bad seed"},
      {head + "fixed-dt 2\n", "line 2: bad fixed-dt"},
      {head + "userdata {\"a\":1}\n", "line 2: userdata is not a JSON string"},
      {head + "mapping [1]\n", "line 2: mapping is not a JSON object"},
      {head + "5 key Space 1\n4 key Space 0\n", "line 3: frame 4 comes after frame 5"},
      {head + "5 key Nope 1\n", "line 2: not an input event"},
      {head + "5 call Dance\n", "line 2: unknown game command"},
      {head + "wobble 3\n", "line 2: unknown line"},
      {head + "9 call GamePlay\nend 8\n", "line 3: the run ends before its last entry"},
      {head + "end 8\n9 call GamePlay\n", "line 3: nothing may follow the end line"},
      {head + "game a b\n", "line 2: bad game version"},
      {head + "screen 0 960\n", "line 2: bad screen size"},
      {head + "screen 540\n", "line 2: bad screen size"},
      {head + "leaderboard http://x\n", "line 2: leaderboard is not a JSON string"},
      {head + "0 dt 0\n2 dt 0.1\n", "line 3: the length of frame 1 is missing"},
      {head + "0 dt -1\n", "line 2: bad frame length"},
      {head + "0 dt 0\n1 dt 0\n2 dt 0\nend 2\n", "line 5: the run ends before its last entry"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RunRecord::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  // Comments, blank lines and Windows line ends are fine.
  std::string error;
  auto ok = RunRecord::Parse(head + "# a comment\r\n\r\nseed 7\r\n  3 call GameOver\r\nend 3\r\n", error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->seed, 7u);
  ASSERT_EQ(ok->entries.size(), 1u);
  EXPECT_EQ(ok->frames, 3);
}

}  // namespace
