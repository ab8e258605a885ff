// The event bus through a real app and frame loop: order, payloads, in-dispatch raising, handed-over
// actions, threads, registration counting, pruning of destroyed owners, failing listeners and teardown.
#include "game/core/game_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "tests/support/log_capture.h"

using namespace Common;

namespace {

// Shared by the listeners and actions below, which append one line each time they run, so its
// content is the order of the calls. It has no lock, so it may be written only from the main
// thread.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Returns the lines and empties the journal, so each expectation covers just what ran since the
// previous Take().
std::vector<std::string> Take() {
  auto j = Journal();
  Journal().clear();
  return j;
}

using Lines = std::vector<std::string>;

// A scene component that listens.
class Probe : public engine::Component {
  SF_COMPONENT(Probe)
 public:
  std::string label = "probe";
  void OnEvent(const IEventData& evt) { Journal().push_back(label + ":" + GameEventIDName(evt.GetType())); }
  void OnEventThrow(const IEventData&) { throw std::runtime_error("boom"); }
};

// A plain owner, the way a page listens.
class Page : public ListenerOwner {
 public:
  explicit Page(std::string name) : label(std::move(name)) {}
  std::string label;
  void OnEvent(const IEventData& evt) { Journal().push_back(label + ":" + GameEventIDName(evt.GetType())); }
};

class GameEventTest : public ::testing::Test {
 protected:
  // The journal is static and outlives a test, so lines nobody took would otherwise show up in the
  // next one.
  void SetUp() override { Journal().clear(); }
  // The game object owns the component. Tests hold a bare pointer that goes bad when the object is
  // destroyed or the app ends.
  Probe* MakeProbe(const std::string& label) {
    auto* p = engine::GameObject::Create(label)->AddComponent<Probe>();
    p->label = label;
    return p;
  }
  // Each test has an app of its own, and nothing is dispatched until the test calls RunFrame(). A
  // probe or the bus left over at the end goes down with the app.
  engine::App app{engine::AppOptions{.fixedDelta = 0.1}};
};

}  // namespace

TEST_F(GameEventTest, EventsWaitForTheFrameAndRunInRaiseOrderThenRegistrationOrder) {
  Probe* a = MakeProbe("a");
  Probe* b = MakeProbe("b");
  Page page("page");
  GameEvent::AddListener(GameEventID::PlayerDie, a, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::PlayerDie, &page, &Page::OnEvent);
  GameEvent::AddListener(GameEventID::PlayerDie, b, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::Hurt, b, &Probe::OnEvent);

  GameEvent::TriggerEvent(GameEventID::PlayerDie, EventData_Die{7});
  GameEvent::TriggerEvent(GameEventID::Hurt);
  GameEvent::TriggerEvent(GameEventID::PlayerDie, EventData_Die{8});
  EXPECT_TRUE(Take().empty()) << "a raiser never sees its listeners run before TriggerEvent returns";

  app.RunFrame();
  // Seven calls: three for the first PlayerDie, one for Hurt, three for the second PlayerDie. The
  // page stands between the probes because it was registered between them; component and plain
  // owners share one order.
  EXPECT_EQ(Take(), (Lines{"a:PlayerDie", "page:PlayerDie", "b:PlayerDie", "b:Hurt", "a:PlayerDie",
                           "page:PlayerDie", "b:PlayerDie"}));
  // A second frame without new events shows that dispatched events have left the queue.
  app.RunFrame();
  EXPECT_TRUE(Take().empty());
  // Nobody called Ins() before; the first AddListener made the bus. It sits in the persistent
  // scene.
  EXPECT_EQ(GameEvent::Ins()->gameObject()->name(), "[GameEvent]");
  EXPECT_EQ(GameEvent::Ins()->gameObject()->scene(), &app.scenes().persistent());
}

TEST_F(GameEventTest, PayloadsArriveTypedAndMismatchesReadAsNull) {
  std::vector<std::string> seen;
  Probe* owner = MakeProbe("owner");
  // One callback serves five event ids and tells the payloads apart by trying Get with one type
  // after another. Get returns null when the type doesn't match or there is no payload, so its
  // result must be checked before use.
  auto record = EventCallback(owner, [&](const IEventData& evt) {
    if (auto* move = evt.Get<EventData_InputMove>())
      seen.push_back("move " + std::to_string(move->playerID) + " " + std::to_string(move->Horizontal));
    else if (auto* merge = evt.Get<EventData_MergeNode>())
      seen.push_back("merge " + std::to_string(merge->node.nodeType) + (merge->isNewUnlock ? " new" : ""));
    else if (auto* walk = evt.Get<float>())
      seen.push_back("float " + std::to_string(*walk));
    else if (auto* shown = evt.Get<bool>())
      seen.push_back(*shown ? "bool true" : "bool false");
    else
      seen.push_back(evt.HasData() ? "other" : "none");
    // None of the events below carries EventData_Die, so an extra line here would mean that a
    // payload was read as a foreign type.
    if (evt.Get<EventData_Die>()) seen.push_back("wrong type read");
  });
  for (auto id : {GameEventID::InputMove, GameEventID::MergeNode, GameEventID::PlayerWalk,
                  GameEventID::设置游戏圈按钮显示, GameEventID::EatFood})
    GameEvent::AddListener(id, record);

  GameEvent::TriggerEvent(GameEventID::InputMove, EventData_InputMove{3, 0.5f, -1.0f});
  EventData_MergeNode merge;
  merge.node.nodeType = 4;
  merge.isNewUnlock = true;
  GameEvent::TriggerEvent(GameEventID::MergeNode, merge);
  GameEvent::TriggerEvent(GameEventID::PlayerWalk, 2.0f);
  // The condition in the callback tests the pointer, not the value, so a payload of false is
  // recorded as "bool false" and not confused with a missing payload.
  GameEvent::TriggerEvent(GameEventID::设置游戏圈按钮显示, false);
  // This overload takes ownership of a ready-made event; a bare EventData has an id and no
  // payload, hence "none" at the end.
  GameEvent::TriggerEvent(std::make_unique<EventData>(GameEventID::EatFood));
  app.RunFrame();
  EXPECT_EQ(seen, (Lines{"move 3 0.500000", "merge 4 new", "float 2.000000", "bool false", "none"}));
}

TEST_F(GameEventTest, EventsRaisedByListenersRunThisFrameAfterThoseAlreadyWaiting) {
  Probe* p = MakeProbe("p");
  GameEvent::AddListener(GameEventID::EatFood, p, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::RefreshEatFood, p, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::MergeNode, p, &Probe::OnEvent);
  // Raises a new event in the middle of a dispatch. RefreshEatFood is already in the queue at that
  // moment, so MergeNode lands behind it.
  GameEvent::AddListener(GameEventID::EatFood, EventCallback(p, [](const IEventData&) {
                           GameEvent::TriggerEvent(GameEventID::MergeNode);
                         }));

  GameEvent::TriggerEvent(GameEventID::EatFood);
  GameEvent::TriggerEvent(GameEventID::RefreshEatFood);
  app.RunFrame();
  // MergeNode still runs in this same frame: the dispatch goes on until the queue is empty and
  // does not stop at the events it began with.
  EXPECT_EQ(Take(), (Lines{"p:EatFood", "p:RefreshEatFood", "p:MergeNode"}));
}

TEST_F(GameEventTest, HandedOverActionsRunFirstIncludingThoseQueuedWhileTheyRun) {
  Probe* p = MakeProbe("p");
  GameEvent::AddListener(GameEventID::UserData, p, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::GameOver, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::UserData);
  // Handed over after UserData was raised, yet it runs before it, because actions are run ahead of
  // the events.
  GameEvent::HandleToMainThread([] {
    Journal().push_back("action 1");
    GameEvent::TriggerEvent(GameEventID::GameOver);
    GameEvent::HandleToMainThread([] { Journal().push_back("action 2"); });
  });
  GameEvent::HandleToMainThread(nullptr);  // an empty action is skipped
  app.RunFrame();
  // "action 2" was queued while "action 1" was running and still comes before both events.
  // GameOver, raised inside an action, joins the event queue behind UserData.
  EXPECT_EQ(Take(), (Lines{"action 1", "action 2", "p:UserData", "p:GameOver"}));
}

TEST_F(GameEventTest, EventsAndActionsFromOtherThreadsRunOnTheMainThreadInTheirOrder) {
  // The event count per thread must stay below 10000, because the value sent packs the thread and
  // its counter into one number.
  constexpr int kThreads = 4, kPerThread = 500;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> received(kThreads);
  // Atomic because a faulty dispatch would raise it from a worker thread. The plain int below it
  // is enough for actions that run on the main thread.
  std::atomic<int> wrongThread{0};
  int actionsRun = 0;
  Probe* owner = MakeProbe("owner");
  GameEvent::AddListener(GameEventID::TaskDone, EventCallback(owner, [&](const IEventData& evt) {
                           if (std::this_thread::get_id() != mainThread) ++wrongThread;
                           // For example, 20499 splits into thread 2 and counter 499.
                           int v = evt.Get<EventData_TaskDone>()->taskConfigID;
                           received[size_t(v / 10000)].push_back(v % 10000);
                         }));

  // Holds the workers until all of them have been started, so that they raise events at the same
  // time and contend for the queues.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // The thread number is captured by value, since the loop variable changes while the thread is
  // running. The rest is captured by reference and stays alive until the threads are joined.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go)
        std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        GameEvent::TriggerEvent(GameEventID::TaskDone, EventData_TaskDone{t * 10000 + i});
        // True for 0, 100, 200, 300 and 400, which makes 5 actions per thread and 20 in all.
        if (i % 100 == 0)
          GameEvent::HandleToMainThread([&] {
            if (std::this_thread::get_id() != mainThread) ++wrongThread;
            ++actionsRun;
          });
      }
    });
  go = true;
  // The main thread keeps running frames while the others raise.
  for (int frame = 0; frame < 5; ++frame)
    app.RunFrame();
  // Everything has been queued once the threads are joined, so the one frame after this must
  // deliver whatever the five frames above did not reach.
  for (auto& th : threads)
    th.join();
  app.RunFrame();

  EXPECT_EQ(wrongThread, 0);
  EXPECT_EQ(actionsRun, kThreads * kPerThread / 100);
  // Order is checked within each thread only; how the events of different threads interleave is
  // left open.
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(received[size_t(t)].size(), size_t(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i)
      ASSERT_EQ(received[size_t(t)][size_t(i)], i) << "thread " << t << " lost its order";
  }
}

TEST_F(GameEventTest, AnEventRaisedOnAnotherThreadIsDispatchedAtTheNextStep) {
  Probe* p = MakeProbe("p");
  GameEvent::AddListener(GameEventID::获取用户信息, p, &Probe::OnEvent);
  app.RunFrame();
  // join() returns after the event was raised, so the empty journal below means it is waiting in
  // the queue and has not been run by the raising thread.
  std::thread([] { GameEvent::TriggerEvent(GameEventID::获取用户信息); }).join();
  EXPECT_TRUE(Take().empty());
  app.RunFrame();
  EXPECT_EQ(Take(), (Lines{"p:获取用户信息"}));
}

TEST_F(GameEventTest, EveryRegistrationCountsAndRemoveTakesTheMostRecentOne) {
  Probe* p = MakeProbe("p");
  Probe* other = MakeProbe("other");
  GameEvent::AddListener(GameEventID::Hit, p, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::Hit, other, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::Hit, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::Hit);
  app.RunFrame();
  EXPECT_EQ(Take(), (Lines{"p:Hit", "other:Hit", "p:Hit"}));

  // A callback made afresh from the same owner and method is the same listener.
  GameEvent::RemoveListener(GameEventID::Hit, EventCallback(p, &Probe::OnEvent));
  GameEvent::TriggerEvent(GameEventID::Hit);
  app.RunFrame();
  // Had the first registration been removed, the order would be other before p.
  EXPECT_EQ(Take(), (Lines{"p:Hit", "other:Hit"})) << "the later registration goes first";

  // Never registered: another method, another owner, another id, another event: nothing changes.
  GameEvent::RemoveListener(GameEventID::Hit, p, &Probe::OnEventThrow);
  // Uses the same method as the registered listeners but another object, so the owner is part of
  // what makes two listeners equal.
  GameEvent::RemoveListener(GameEventID::Hit, MakeProbe("stranger"), &Probe::OnEvent);
  GameEvent::RemoveListener(GameEventID::Hurt, p, &Probe::OnEvent);
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::Hit), 2);
  // Removing from an id that has no listeners must not create an entry for it.
  EXPECT_FALSE(GameEvent::HasEntry(GameEventID::Hurt));

  GameEvent::RemoveListener(GameEventID::Hit, p, &Probe::OnEvent);
  GameEvent::RemoveListener(GameEventID::Hit, other, &Probe::OnEvent);
  // Two registrations were left after the first removal, and these two calls take one each.
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::Hit), 0);
  EXPECT_TRUE(GameEvent::HasEntry(GameEventID::Hit)) << "an emptied chain keeps its entry until dispatch";
  GameEvent::TriggerEvent(GameEventID::Hit);
  app.RunFrame();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(GameEvent::HasEntry(GameEventID::Hit)) << "the dispatch removes the empty entry";
}

TEST_F(GameEventTest, CallablesAreTheSameListenerOnlyAsCopiesOfOneCallback) {
  Page page("page");
  int calls = 0;
  auto count = [&](const IEventData&) { ++calls; };
  EventCallback kept(&page, count);
  GameEvent::AddListener(GameEventID::UseEquip, kept);
  // Wrapping the same lambda again gives a different listener. To remove a callable later, its
  // owner has to keep the EventCallback it registered, or a copy of it.
  GameEvent::AddListener(GameEventID::UseEquip, EventCallback(&page, count));
  GameEvent::RemoveListener(GameEventID::UseEquip, EventCallback(&page, count));  // a third one: no match
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UseEquip), 2);
  EventCallback copy = kept;
  // The copy matches the kept registration, so of the two only the separately wrapped one is left
  // and the counter reaches 1.
  GameEvent::RemoveListener(GameEventID::UseEquip, copy);
  GameEvent::TriggerEvent(GameEventID::UseEquip);
  app.RunFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UseEquip), 1);

  sftest::LogCapture log;
  // The cast gives the null pointer an owner type for EventCallback. Registrations with a null
  // owner or an empty handler are refused with one error each, and the count stays at 1.
  GameEvent::AddListener(GameEventID::UseEquip, EventCallback(static_cast<Page*>(nullptr), count));
  GameEvent::AddListener(GameEventID::UseEquip, EventCallback(&page, EventHandler()));
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::UseEquip), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(GameEventTest, DestroyedComponentOwnersAreNeverCalledAgainAndArePrunedAtTheNextDispatch) {
  Probe* gone = MakeProbe("gone");
  Probe* stays = MakeProbe("stays");
  Page page("page");
  GameEvent::AddListener(GameEventID::InputMove, gone, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::InputMove, &page, &Page::OnEvent);
  GameEvent::AddListener(GameEventID::InputMove, stays, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::InputJump, gone, &Probe::OnEvent);

  // Destroy only marks the object; it goes away at the end of the frame run next, in which no
  // events are waiting.
  engine::Destroy(gone->gameObject());
  app.RunFrame();  // the frame end removes it
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::InputMove), 3) << "pruning waits for the id's dispatch";

  GameEvent::TriggerEvent(GameEventID::InputMove);
  GameEvent::TriggerEvent(GameEventID::InputJump);
  app.RunFrame();
  EXPECT_EQ(Take(), (Lines{"page:InputMove", "stays:InputMove"}));
  // The dispatch dropped the dead component's registration and kept the other two in their order.
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::InputMove), 2) << "the page's listener is kept";
  // Its only listener was pruned, but the empty entry stays until InputJump is dispatched once
  // more, as the last lines of this test show.
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::InputJump), 0);
  EXPECT_TRUE(GameEvent::HasEntry(GameEventID::InputJump));

  GameEvent::TriggerEvent(GameEventID::InputJump);
  app.RunFrame();
  EXPECT_FALSE(GameEvent::HasEntry(GameEventID::InputJump));
}

TEST_F(GameEventTest, APlainOwnerThatIsGoneIsNeitherCalledNorKept) {
  auto page = std::make_unique<Page>("page");
  Probe* p = MakeProbe("p");
  // An earlier listener disposes of the page during the dispatch, without removing its listener.
  GameEvent::AddListener(GameEventID::TaskUpdate, EventCallback(p, [&](const IEventData&) {
                           Journal().push_back("dispose");
                           // The page dies while its own listener is still to come in the same
                           // dispatch, so the bus has to check the owner right before each call
                           // and not just once at the start.
                           page.reset();
                         }));
  GameEvent::AddListener(GameEventID::TaskUpdate, page.get(), &Page::OnEvent);
  GameEvent::TriggerEvent(GameEventID::TaskUpdate);
  app.RunFrame();
  EXPECT_EQ(Take(), (Lines{"dispose"}));
  // The owner died after this dispatch had begun, so its registration is still counted; the next
  // dispatch of the id removes it.
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::TaskUpdate), 2);
  GameEvent::TriggerEvent(GameEventID::TaskUpdate);
  app.RunFrame();
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::TaskUpdate), 1);
}

TEST_F(GameEventTest, AnEventNeverRaisedKeepsNoDeadListeners) {
  // Owners come and go (one per game, say) while their event is never raised.
  for (int i = 0; i < 50; ++i) {
    // Each page is destroyed at the end of its loop pass without removing its listener.
    auto page = std::make_unique<Page>("page");
    GameEvent::AddListener(GameEventID::InputFire, page.get(), &Page::OnEvent);
  }
  auto kept = std::make_unique<Page>("kept");
  GameEvent::AddListener(GameEventID::InputFire, kept.get(), &Page::OnEvent);
  // No frame runs in this test and ListenerCount itself does not prune, so it is AddListener that
  // clears out the dead owners. Without that, 51 registrations would have piled up.
  EXPECT_EQ(GameEvent::ListenerCount(GameEventID::InputFire), 1);
}

TEST_F(GameEventTest, AThrowingListenerEndsThisFramesDispatchAndTheRestWaitsForTheNext) {
  sftest::LogCapture log;
  Probe* a = MakeProbe("a");
  Probe* b = MakeProbe("b");
  GameEvent::AddListener(GameEventID::InputFire, a, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::InputFire, b, &Probe::OnEventThrow);
  GameEvent::AddListener(GameEventID::InputFire, b, &Probe::OnEvent);
  GameEvent::AddListener(GameEventID::InputPause, a, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::InputFire, EventData_Fire{0, 1});
  GameEvent::TriggerEvent(GameEventID::InputPause);

  app.RunFrame();
  // The exception also skips the third listener of the same event. The event had already left the
  // queue, so b's OnEvent never gets to see it.
  EXPECT_EQ(Take(), (Lines{"a:InputFire"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameEvent: a listener of InputFire failed: boom"));
  // InputPause is still waiting; the exception is logged and does not reach the caller of
  // RunFrame().
  EXPECT_EQ(GameEvent::QueuedEventCount(), 1u);

  app.RunFrame();
  EXPECT_EQ(Take(), (Lines{"a:InputPause"})) << "the failed event is not dispatched again";
}

TEST_F(GameEventTest, AThrowingActionEndsThisFramesStepAndTheRestRunsNextFrame) {
  sftest::LogCapture log;
  Probe* p = MakeProbe("p");
  GameEvent::AddListener(GameEventID::InputSubmit, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::InputSubmit);
  GameEvent::HandleToMainThread([] { throw std::runtime_error("no network"); });
  GameEvent::HandleToMainThread([] { Journal().push_back("action"); });

  app.RunFrame();
  // The throwing action held back both the second action and the event raised before it.
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no network"));
  app.RunFrame();
  // The failed action is not repeated. The rest keeps the usual order, remaining actions first and
  // then events.
  EXPECT_EQ(Take(), (Lines{"action", "p:InputSubmit"}));
}

TEST_F(GameEventTest, ATornDownBusIgnoresListenersAndEventsUntilANewOneIsMade) {
  Probe* p = MakeProbe("p");
  GameEvent::AddListener(GameEventID::Hurt, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  engine::Destroy(GameEvent::Ins()->gameObject());
  app.RunFrame();
  // Hurt was raised before the bus was marked, but the frame that removes the bus no longer
  // delivers it.
  EXPECT_TRUE(Take().empty()) << "a holder marked for destruction does not dispatch";
  EXPECT_TRUE(GameEvent::isDestroy());
  EXPECT_FALSE(GameEvent::HasEntry(GameEventID::Hurt)) << "teardown clears the listener table";

  // Once the bus is gone these static calls do nothing, unlike the first AddListener of an app,
  // which creates the bus. Code that runs during teardown can therefore call them without bringing
  // the bus back.
  GameEvent::AddListener(GameEventID::Hurt, p, &Probe::OnEvent);
  GameEvent::RemoveListener(GameEventID::Hurt, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  EXPECT_FALSE(GameEvent::HasEntry(GameEventID::Hurt));
  EXPECT_EQ(GameEvent::QueuedEventCount(), 0u);
  app.RunFrame();
  EXPECT_EQ(app.scenes().persistent().Find("[GameEvent]"), nullptr) << "nothing brought the bus back";

  // An explicit Ins() makes a new bus and resets isDestroy(). The old listener table is gone, so p
  // must register again although the probe itself is still alive.
  GameEvent* bus = GameEvent::Ins();
  EXPECT_FALSE(GameEvent::isDestroy());
  GameEvent::AddListener(GameEventID::Hurt, p, &Probe::OnEvent);
  GameEvent::TriggerEvent(GameEventID::Hurt);
  app.RunFrame();
  // One line only: neither the Hurt raised before the teardown nor the one raised while there was
  // no bus is delivered late.
  EXPECT_EQ(Take(), (Lines{"p:Hurt"}));
  EXPECT_EQ(GameEvent::Ins(), bus);
}

namespace {
// A persistent component torn down after the bus, the way a page root or a service holder is.
class LateListener : public engine::Component {
  SF_COMPONENT(LateListener)
 public:
  // Points to a variable of the test, because the component no longer exists when the result is
  // checked.
  bool* sawDestroyedOut = nullptr;

 protected:
  void OnDestroy() override {
    // Read before the three bus calls below, to show that the bus was already gone when they were
    // made.
    if (sawDestroyedOut) *sawDestroyedOut = GameEvent::isDestroy();
    GameEvent::AddListener(GameEventID::Hurt, this, &LateListener::OnHurt);
    GameEvent::RemoveListener(GameEventID::Hurt, this, &LateListener::OnHurt);
    GameEvent::TriggerEvent(GameEventID::Hurt);
  }
  void OnHurt(const IEventData&) {}
};
}  // namespace

TEST(GameEventAppTeardown, TeardownStopsRegistrationWithoutRemakingTheBusAndTheNextAppStartsFresh) {
  bool sawDestroyed = false;
  // Starts at a value the test doesn't expect, so it also fails if the teardown callback never
  // runs.
  size_t objectsAfterTeardown = 99;
  {
    engine::App app(engine::AppOptions{.fixedDelta = 0.1});
    // Makes the bus before the late object, so that the bus is torn down first and LateListener's
    // OnDestroy finds it gone.
    GameEvent::Ins();
    engine::GameObject* late = engine::GameObject::Create("late");
    engine::DontDestroyOnLoad(late);
    late->AddComponent<LateListener>()->sawDestroyedOut = &sawDestroyed;
    // Counts the persistent objects while the app is being torn down and its scenes can still be
    // reached. A bus remade by LateListener's calls would make the count 1.
    app.OnTeardown([&] { objectsAfterTeardown = app.scenes().persistent().objectCount(); });
    app.RunFrame();
  }
  EXPECT_TRUE(sawDestroyed);
  EXPECT_EQ(objectsAfterTeardown, 0u) << "no new [GameEvent] was made during teardown";

  // Made only after the first app has ended with the block above. The new app clears the destroyed
  // state, with no need to call Ins() first.
  engine::App next(engine::AppOptions{.fixedDelta = 0.1});
  EXPECT_FALSE(GameEvent::isDestroy());
  // This test doesn't use the fixture, so it has to empty the shared journal itself.
  Journal().clear();
  auto* p = engine::GameObject::Create("p")->AddComponent<Probe>();
  GameEvent::AddListener(GameEventID::Hurt, p, &Probe::OnEvent);
  EXPECT_EQ(GameEvent::QueuedEventCount(), 0u) << "nothing of the old app is left in the queue";
  GameEvent::TriggerEvent(GameEventID::Hurt);
  next.RunFrame();
  EXPECT_EQ(Take(), (Lines{"probe:Hurt"}));
}
