#pragma once
// The game version: a digest of every source that decides how a run plays out (the engine, the game, the
// program's composition in app/, the content and the content tools), made at build time. Two builds of
// the same sources replay each other's records exactly; any change to those sources gives a new version.
// A run record states the version that made it, and the leaderboard proves only records of its own.
#include <string_view>

namespace bot {

// 16 lower-case hex digits.
std::string_view GameVersion();

}  // namespace bot
