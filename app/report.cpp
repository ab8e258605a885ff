#include "app/report.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "game/bot/run_stats.h"
#include "game/data/user_data.h"

namespace app {

namespace {
std::vector<ReportContributor>& Contributors() {
  static std::vector<ReportContributor> list;
  return list;
}

}  // namespace

void AddReportContributor(ReportContributor contributor) {
  Contributors().push_back(std::move(contributor));
}
void ClearReportContributors() {
  Contributors().clear();
}

void AddGameReport(const bot::RunStats& stats) {
  AddReportContributor([&stats](std::vector<ReportField>& fields) {
    auto number = [](double v) { return nlohmann::json(v).dump(); };
    fields.emplace_back("games", std::to_string(stats.games));
    fields.emplace_back("score", number(stats.score));
    fields.emplace_back("level", number(stats.level));
    fields.emplace_back("merges", std::to_string(stats.merges));
    fields.emplace_back("deaths", std::to_string(stats.deaths));
    fields.emplace_back("revives", std::to_string(stats.revives));
    UserData& data = UserData::Instance();
    fields.emplace_back("unlockLevel", std::to_string(data.isInit() ? data.GetUnlockLevel() : 0));
    fields.emplace_back("gold", std::to_string(data.isInit() ? data.GetGold() : 0));
    fields.emplace_back("money", std::to_string(data.isInit() ? data.GetMoney() : 0));
    fields.emplace_back("mode", nlohmann::json(stats.mode).dump());
    fields.emplace_back("kills", std::to_string(stats.totalKills()));
    fields.emplace_back("rivalDeaths", std::to_string(stats.totalRivalDeaths()));
    fields.emplace_back("bestRank",
                        stats.bestRank > 0 ? std::to_string(stats.bestRank) : std::string("null"));
    fields.emplace_back("head", stats.haveHead
                                    ? nlohmann::json::array({stats.head.x, stats.head.y, stats.head.z}).dump()
                                    : std::string("null"));
    fields.emplace_back("chain", stats.seen ? nlohmann::json(stats.chain).dump() : std::string("null"));
    fields.emplace_back("chainSettled",
                        stats.seen ? nlohmann::json(stats.chainSettled).dump() : std::string("null"));
  });
}

void AddPipelineReport(const engine::RenderSystem& render) {
  const engine::RenderSystem::PipelineTotals& totals = render.pipelineTotals();
  const double frames = double(std::max<int64_t>(totals.frames, 1));
  nlohmann::ordered_json figures = {{"framesRendered", totals.frames},
                                    {"drawCalls", double(totals.drawCalls) / frames},
                                    {"passes", double(totals.passes) / frames},
                                    {"fullScreenPasses", double(totals.fullScreenPasses) / frames},
                                    {"triangles", double(totals.triangles) / frames}};
  nlohmann::ordered_json last = nlohmann::ordered_json::array();
  for (const engine::PassStats& pass : render.passStats())
    last.push_back({{"name", pass.name},
                    {"size", {pass.width, pass.height}},
                    {"drawCalls", pass.drawCalls},
                    {"triangles", pass.triangles},
                    {"fullScreen", pass.fullScreen}});
  figures["lastFrame"] = std::move(last);
  AddReportContributor(
      [text = figures.dump()](std::vector<ReportField>& fields) { fields.emplace_back("pipeline", text); });
}

std::string BuildReport(engine::App& app, int frames, const engine::ProcessMemory& memory) {
  nlohmann::ordered_json doc;
  doc["frames"] = frames;
  doc["scene"] = app.scenes().active().name();
  doc["gameTime"] = app.clock().time;
  const engine::FrameTimeStats& times = app.frameTimes();
  doc["frameTimeMs"] = {{"mean", times.mean()},
                        {"p50", times.Percentile(0.5)},
                        {"p95", times.Percentile(0.95)},
                        {"p99", times.Percentile(0.99)},
                        {"max", times.max()}};
  // Milliseconds from the process's start; null for a moment the run never reached (a run without the menu).
  auto moment = [&](const char* name) {
    double ms = app.startupMs(name);
    return ms < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(ms);
  };
  doc["startup"] = {{"firstFrameMs", moment("firstFrame")}, {"firstMenuFrameMs", moment("firstMenuFrame")}};
  doc["memory"] = {
      {"rssMiB", memory.rssMiB}, {"peakRssMiB", memory.peakRssMiB}, {"anonymousMiB", memory.anonymousMiB}};
  std::vector<ReportField> fields;
  for (auto& c : Contributors())
    c(fields);
  for (auto& [key, value] : fields) {
    auto parsed = nlohmann::ordered_json::parse(value, nullptr, false);
    doc[key] = parsed.is_discarded() ? nlohmann::ordered_json(value) : parsed;
  }
  return doc.dump(2) + "\n";
}

bool WriteReport(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open already leaves the stream in a failed state, so this one test covers it as well.
  if (!out) {
    engine::Log::Error("cannot write the report to " + path);
    return false;
  }
  return true;
}

}  // namespace app
