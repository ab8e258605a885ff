// The event bus's hot paths: raising an event nobody listens to (movement and input do it every frame),
// dispatching to a chain of listeners, and the timer's step over pending actions.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "game/core/game_event.h"
#include "game/core/timer.h"

using namespace Common;

namespace {

class Listener : public engine::Component {
  SF_COMPONENT(Listener)
 public:
  float sum = 0;
  void OnMove(const IEventData& evt) {
    if (auto* move = evt.Get<EventData_InputMove>()) sum += move->Horizontal;
    benchmark::DoNotOptimize(sum);
  }
};

// One raise and one per-frame step that takes the event and drops it: ns per event.
void BM_RaiseAndDropWithoutListeners(benchmark::State& state) {
  engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30});
  GameEvent* bus = GameEvent::Ins();
  for (auto _ : state) {
    GameEvent::TriggerEvent(GameEventID::PlayerWalk, 1.5f);
    bus->Step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaiseAndDropWithoutListeners);

// A batch of 64 raises, then one step: the queue's cost when a frame raises many events.
void BM_RaiseBatchThenDrop(benchmark::State& state) {
  engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30});
  GameEvent* bus = GameEvent::Ins();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i)
      GameEvent::TriggerEvent(GameEventID::InputMove, EventData_InputMove{1, 0.5f, 0.5f});
    bus->Step();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_RaiseBatchThenDrop);

// One raise dispatched to N component listeners: ns per event.
void BM_DispatchToListeners(benchmark::State& state) {
  engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30});
  GameEvent* bus = GameEvent::Ins();
  for (int i = 0; i < state.range(0); ++i) {
    auto* l = engine::GameObject::Create("listener")->AddComponent<Listener>();
    GameEvent::AddListener(GameEventID::InputMove, l, &Listener::OnMove);
  }
  for (auto _ : state) {
    GameEvent::TriggerEvent(GameEventID::InputMove, EventData_InputMove{1, 0.5f, -0.5f});
    bus->Step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchToListeners)->Arg(1)->Arg(10);

// The timer's step over 100 pending actions of which none is due: ns per step.
void BM_TimerStepNothingDue(benchmark::State& state) {
  engine::App app(engine::AppOptions{.fixedDelta = 1.0 / 30});
  int ran = 0;
  for (int i = 0; i < 100; ++i)
    Timer::Delay([&] { ++ran; }, 1e6f);
  Timer* timer = Timer::Ins();
  for (auto _ : state)
    timer->Step();
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_TimerStepNothingDue);

}  // namespace

BENCHMARK_MAIN();
