// The cost of a tip that keeps itself off the page below: one frame of the composed program on the null
// device with the store open over the menu, without a tip and with one (whose every frame checks what it
// covers), and a full placement of a tip over that store. The closing line gives the frame with a tip as a
// multiple of the frame without, measured in the same run on the same cores.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdio>
#include <string>

#include "bench/program/program_bench_support.h"
#include "bench/support/median_reporter.h"
#include "engine/app/app.h"
#include "engine/scene/scene.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"

namespace {

using Common::UIPage;

const std::string kTip = "完成任务:今日在线60分钟，获得2个能量瓶、1个清屏炸弹和50点卷";

// The menu with the store over it, every boot tip gone.
bool StoreOverMenu(engine::App& app) {
  if (!app.scenes().LoadSceneNow("Boot")) return false;
  for (int i = 0; i < 900; ++i) {
    app.RunFrame();
    UIMain* menu = UIPage::Instance()->getView<UIMain>(false);
    UITipBox* tip = UIPage::Instance()->getView<UITipBox>(false);
    if (menu && menu->shown() && !(tip && tip->shown())) break;
  }
  if (!UIPage::Instance()->Open<UIStore>()) return false;
  app.RunFrames(3);
  return true;
}

// range(0): 1 with a tip up, 0 without.
void BM_StoreFrame(benchmark::State& state) {
  const bool withTip = state.range(0) != 0;
  programbench::LogTally tally;
  programbench::Program program({.noGpu = true});
  engine::App& app = program.app();
  if (!StoreOverMenu(app)) {
    state.SkipWithError("the menu and the store did not open");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    // A tip is up for 2 s (60 frames here): a new one before that keeps one up, placed anew.
    if (withTip && frame++ % 50 == 0) UIPage::Instance()->Open<UITipBox>(std::any(kTip));
    app.RunFrame();
  }
}

void BM_TipPlacement(benchmark::State& state) {
  programbench::LogTally tally;
  programbench::Program program({.noGpu = true});
  engine::App& app = program.app();
  if (!StoreOverMenu(app)) {
    state.SkipWithError("the menu and the store did not open");
    return;
  }
  UITipBox* tip = UIPage::Instance()->Open<UITipBox>(std::any(kTip));
  for (auto _ : state)
    tip->Place();
}

}  // namespace

BENCHMARK(BM_StoreFrame)
    ->ArgName("tip")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_TipPlacement)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double without = reporter.Median("BM_StoreFrame/tip:0"), with = reporter.Median("BM_StoreFrame/tip:1");
  if (without > 0 && with > 0)
    std::printf("store frame with a tip up: %.2fx the frame without\n", with / without);
  benchmark::Shutdown();
  return 0;
}
