// The event bus: its shared queues and listener table, the holder's per-frame step, and pruning.
#include "game/core/game_event.h"

#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace Common {

namespace {

// Chains are replaced whole on every change, so a dispatch holds its chain without copying it and a
// listener may add or remove listeners while it runs.
using Chain = std::vector<EventCallback>;
using ChainPtr = std::shared_ptr<const Chain>;

// What raisers on any thread reach; the holder component only drives it. Everything here is guarded by
// `mutex`; no user code runs while it is held.
struct BusState {
  std::mutex mutex;
  std::deque<std::unique_ptr<IEventData>> EventQuene;
  std::deque<Action> HandleQuene;
  std::unordered_map<GameEventID, ChainPtr> eventCallBack;
  bool destroyed = false;
  // Alive exactly as long as the app in which the holder was made; a teardown flag from an app that has
  // ended means nothing to the next one.
  std::weak_ptr<void> appToken;
  std::thread::id mainThread;
};

// The thread that ran static start-up: the main thread until a holder is made somewhere.
const std::thread::id kStartThread = std::this_thread::get_id();

BusState& State() {
  static BusState* state = new BusState;  // never destroyed: other threads may raise during exit
  return *state;
}

// The holder; read and written on the main thread only.
engine::WeakPtr<GameEvent>& Holder() {
  static engine::WeakPtr<GameEvent> ins;
  return ins;
}

bool DestroyedLocked(BusState& s) {
  if (s.destroyed && s.appToken.expired()) s.destroyed = false;
  return s.destroyed;
}

bool OnMainThreadLocked(const BusState& s) {
  std::thread::id main = s.mainThread == std::thread::id() ? kStartThread : s.mainThread;
  return std::this_thread::get_id() == main;
}

// Drops the listeners whose owners are gone (and an empty entry) before the id is dispatched. Returns
// the chain it replaced, for the caller to release once the lock is off.
ChainPtr FilterActionLocked(BusState& s, GameEventID EventType) {
  auto it = s.eventCallBack.find(EventType);
  if (it == s.eventCallBack.end()) return nullptr;
  if (it->second->empty()) {
    ChainPtr old = std::move(it->second);
    s.eventCallBack.erase(it);
    return old;
  }
  const Chain& chain = *it->second;
  bool anyGone = false;
  for (const EventCallback& cb : chain)
    anyGone = anyGone || !cb.ownerAlive();
  if (!anyGone) return nullptr;
  auto kept = std::make_shared<Chain>();
  kept->reserve(chain.size());
  for (const EventCallback& cb : chain)
    if (cb.ownerAlive()) kept->push_back(cb);
  ChainPtr old = std::move(it->second);
  it->second = std::move(kept);
  return old;
}

// Runs user code; false (after logging "GameEvent: <what> failed: <reason>") when it threw. The text is
// only built on failure: dispatch stays cheap.
template <class F, class What>
bool RunGuarded(F&& f, What&& what) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(engine::Cat("GameEvent: ", what(), " failed: ", e.what()));
  } catch (...) {
    engine::Log::Error(engine::Cat("GameEvent: ", what(), " failed"));
  }
  return false;
}

}  // namespace

// ---- EventCallback -------------------------------------------------------------------------------------

bool EventCallback::operator==(const EventCallback& other) const {
  if (owner_ != other.owner_) return false;
  if (methodClass_ || other.methodClass_)
    return methodClass_ && other.methodClass_ && *methodClass_ == *other.methodClass_ &&
           method_ == other.method_;
  return handler_ == other.handler_;
}

// ---- GameEvent -----------------------------------------------------------------------------------------

GameEvent* GameEvent::Ins() {
  if (GameEvent* existing = Holder().get()) return existing;
  engine::GameObject* holder = engine::GameObject::Create("[GameEvent]");
  engine::DontDestroyOnLoad(holder);
  GameEvent* bus = holder->AddComponent<GameEvent>();
  Holder() = bus;

  std::shared_ptr<char> token;
  BusState& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.destroyed = false;
    s.mainThread = std::this_thread::get_id();
    if (s.appToken.expired() && engine::App::TryCurrent()) {
      token = std::make_shared<char>(0);
      s.appToken = token;
    }
  }
  // The app keeps the token in a do-nothing hook, so it lives exactly as long as the app.
  if (token) engine::App::Current().AddHook(engine::FramePhase::EndOfFrame, [token] {});
  return bus;
}

bool GameEvent::isDestroy() {
  BusState& s = State();
  std::lock_guard lock(s.mutex);
  return DestroyedLocked(s);
}

void GameEvent::AddListener(GameEventID EventType, EventCallback callback) {
  if (!callback.valid()) {
    engine::Log::Error(engine::Cat("GameEvent: a listener of ", GameEventIDName(EventType),
                                   " has no owner or nothing to call; not added"));
    return;
  }
  BusState& s = State();
  ChainPtr old;
  bool onMain;
  {
    std::lock_guard lock(s.mutex);
    if (DestroyedLocked(s)) return;
    ChainPtr& slot = s.eventCallBack[EventType];
    // The copy leaves out listeners whose owners are gone, so an event that is never raised doesn't keep
    // one dead entry per destroyed owner.
    auto next = std::make_shared<Chain>();
    if (slot) {
      next->reserve(slot->size() + 1);
      for (const EventCallback& cb : *slot)
        if (cb.ownerAlive()) next->push_back(cb);
    }
    next->push_back(std::move(callback));
    old = std::exchange(slot, std::move(next));
    onMain = OnMainThreadLocked(s);
  }
  if (onMain && !Holder().get()) Ins();
}

void GameEvent::RemoveListener(GameEventID EventType, const EventCallback& callback) {
  BusState& s = State();
  ChainPtr old;
  std::lock_guard lock(s.mutex);
  if (DestroyedLocked(s)) return;
  auto it = s.eventCallBack.find(EventType);
  if (it == s.eventCallBack.end()) return;
  const Chain& chain = *it->second;
  for (size_t i = chain.size(); i-- > 0;) {
    if (!(chain[i] == callback)) continue;
    auto next = std::make_shared<Chain>(chain);
    next->erase(next->begin() + std::ptrdiff_t(i));
    old = std::exchange(it->second, std::move(next));
    break;
  }
  // `old` is released after the lock: a listener's captures may reach the bus when they are freed. The
  // lock_guard is declared after `old`, so it unlocks first.
}

void GameEvent::TriggerEvent(std::unique_ptr<IEventData> evt) {
  if (!evt) return;
  BusState& s = State();
  bool onMain;
  {
    std::lock_guard lock(s.mutex);
    if (DestroyedLocked(s)) return;  // torn down: nobody is left to dispatch it
    s.EventQuene.push_back(std::move(evt));
    onMain = OnMainThreadLocked(s);
  }
  if (onMain && !Holder().get()) Ins();
}

void GameEvent::TriggerEvent(GameEventID EventType, EventPayload Data) {
  TriggerEvent(std::make_unique<EventData>(EventType, std::move(Data)));
}

void GameEvent::HandleToMainThread(Action action) {
  BusState& s = State();
  bool onMain;
  {
    std::lock_guard lock(s.mutex);
    if (DestroyedLocked(s)) return;
    s.HandleQuene.push_back(std::move(action));
    onMain = OnMainThreadLocked(s);
  }
  if (onMain && !Holder().get()) Ins();
}

void GameEvent::Update() {
  if (Holder().get() == this) Step();
}

void GameEvent::Step() {
  if (stepping_) return;  // a listener that steps the bus itself would dispatch out of order
  stepping_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{stepping_};

  BusState& s = State();
  // 1. Actions handed to the main thread, including those queued while this loop runs.
  for (;;) {
    Action action;
    {
      std::lock_guard lock(s.mutex);
      if (s.HandleQuene.empty()) break;
      action = std::move(s.HandleQuene.front());
      s.HandleQuene.pop_front();
    }
    if (!action) continue;
    if (!RunGuarded(action, [] { return "an action handed to the main thread"; })) return;
  }

  // 2. Queued events, including those raised by listeners during this loop.
  for (;;) {
    std::unique_ptr<IEventData> evt;
    ChainPtr chain, replaced;
    {
      std::lock_guard lock(s.mutex);
      if (s.EventQuene.empty()) break;
      evt = std::move(s.EventQuene.front());
      s.EventQuene.pop_front();
      replaced = FilterActionLocked(s, evt->GetType());
      auto it = s.eventCallBack.find(evt->GetType());
      if (it != s.eventCallBack.end()) chain = it->second;
    }
    if (!chain) continue;  // no listeners: dropped
    for (const EventCallback& listener : *chain) {
      // A plain owner deleted by an earlier listener of this event is not called.
      if (!listener.ownerAlive()) continue;
      bool ok = RunGuarded([&] { listener(*evt); },
                           [&] { return "a listener of " + GameEventIDName(evt->GetType()); });
      if (!ok) return;  // the rest of this event's chain is skipped; queued events wait for next frame
    }
  }
}

void GameEvent::OnDestroy() {
  if (Holder().get() != this) return;
  Holder().reset();
  BusState& s = State();
  std::unordered_map<GameEventID, ChainPtr> listeners;
  std::deque<std::unique_ptr<IEventData>> events;
  std::deque<Action> actions;
  {
    std::lock_guard lock(s.mutex);
    s.destroyed = true;
    listeners.swap(s.eventCallBack);
    events.swap(s.EventQuene);
    actions.swap(s.HandleQuene);
  }
}

int GameEvent::ListenerCount(GameEventID EventType) {
  BusState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.eventCallBack.find(EventType);
  return it == s.eventCallBack.end() ? 0 : int(it->second->size());
}

bool GameEvent::HasEntry(GameEventID EventType) {
  BusState& s = State();
  std::lock_guard lock(s.mutex);
  return s.eventCallBack.count(EventType) != 0;
}

size_t GameEvent::QueuedEventCount() {
  BusState& s = State();
  std::lock_guard lock(s.mutex);
  return s.EventQuene.size();
}

}  // namespace Common
