// The versus standings and their pay: who stands where, the own snake's rank, and the gold for a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/versus_match.h"

namespace {

using versus::Standing;

Standing Line(const std::string& name, float score, bool self = false) {
  Standing s;
  s.name = name;
  s.score = score;
  s.self = self;
  return s;
}

std::string Order(const std::vector<Standing>& standings) {
  std::string out;
  for (const Standing& s : standings)
    out += (out.empty() ? "" : " ") + s.name;
  return out;
}

TEST(VersusStandings, HigherScoresFirstAndTheOwnSnakeMustPassEqualScores) {
  struct Case {
    const char* what;
    std::vector<Standing> lines;
    std::string order;
    int ownRank;
  } cases[] = {
      {"a fresh game: everybody at 0, the own snake behind them all",
       {Line("you", 0, true), Line("a", 0), Line("b", 0), Line("c", 0), Line("d", 0)},
       "a b c d you",
       5},
      {"ahead of all", {Line("you", 9, true), Line("a", 3), Line("b", 8)}, "you b a", 1},
      {"level with the leader is not leading",
       {Line("a", 6), Line("you", 6, true), Line("b", 2)},
       "a you b",
       2},
      {"rivals on equal scores keep their order",
       {Line("b", 4), Line("a", 4), Line("you", 1, true)},
       "b a you",
       3},
      {"alone on the island", {Line("you", 0, true)}, "you", 1},
      {"no own snake", {Line("a", 1), Line("b", 2)}, "b a", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    versus::SortStandings(c.lines);
    EXPECT_EQ(Order(c.lines), c.order);
    EXPECT_EQ(versus::OwnRank(c.lines), c.ownRank);
  }
}

TEST(VersusStandings, AGamePaysForItsKillsAndForEverySnakeTheBestRankStoodAbove) {
  struct Case {
    int kills, bestRank, snakes, gold;
  } cases[] = {
      {0, 5, 5, 0},    // last of five, nobody killed
      {0, 1, 5, 40},   // first of five: four snakes below
      {2, 3, 5, 60},   // two kills and two snakes below
      {1, 1, 9, 100},  // first of nine
      {3, 0, 5, 60},   // no rank held (no rivals came): only the kills
      {0, 1, 1, 0},    // alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(versus::BonusGold(c.kills, c.bestRank, c.snakes), c.gold)
        << c.kills << " kills, best rank " << c.bestRank << " of " << c.snakes;
}

}  // namespace
