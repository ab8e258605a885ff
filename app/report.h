#pragma once
// The JSON summary written at exit (--report): the engine's figures plus whatever the game adds.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/process_stats.h"

namespace engine {
class App;
class RenderSystem;
}  // namespace engine
namespace bot {
class RunStats;
}

namespace app {

// A contributor adds "key": value pairs; values are JSON text (a number, a string in quotes, an object).
using ReportField = std::pair<std::string, std::string>;
using ReportContributor = std::function<void(std::vector<ReportField>&)>;

void AddReportContributor(ReportContributor contributor);
void ClearReportContributors();

// The game's fields: games, score, level, merges, deaths, revives, unlockLevel, gold, money, mode (of the
// last game begun), kills and rivalDeaths (versus games), bestRank (the best rank held in a versus game, or
// null), head (the own snake's head position, [x, y, z]), chain (its node types from head to tail) and
// chainSettled (no merge pending; a bounded run plays on a few frames until it is), the last three null
// before there was one. `stats` must outlive the report.
void AddGameReport(const bot::RunStats& stats);

// "pipeline": the render system's per-frame figures over the run (means of draw calls, passes that did
// work, full-screen passes and triangles) and the last frame's passes by name, taken now (call it while
// the render system still lives).
void AddPipelineReport(const engine::RenderSystem& render);

// Frames, scene, frame-time statistics, the start-up moments and `memory` (read while the run still held
// everything it drew with), then the contributors' fields.
std::string BuildReport(engine::App& app, int frames, const engine::ProcessMemory& memory);
bool WriteReport(const std::string& path, const std::string& text);

}  // namespace app
