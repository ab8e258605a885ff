#pragma once
// The event bus. Any part raises an event (an id and an optional payload) from any thread; once per frame,
// on the main thread, the bus first runs the actions other threads handed over and then calls every
// listener of each queued event, in the order the listeners were registered.
//
// A listener belongs to an owner: a scene component (dropped from its chain once the component is
// destroyed, so components register in their start-up code and never remove) or a plain object deriving
// from ListenerOwner, such as a page, which removes its listeners itself when it is disposed.
//
//   GameEvent::AddListener(GameEventID::InputMove, this, &PlayerMove::OnInputMove);
//   GameEvent::TriggerEvent(GameEventID::InputMove, EventData_InputMove{id, h, v});
//   void PlayerMove::OnInputMove(const IEventData& evt) {
//     if (auto* move = evt.Get<EventData_InputMove>()) ...
//   }
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/action.h"
#include "game/core/event_data.h"

namespace Common {

using EventHandler = std::function<void(const IEventData&)>;

// A plain (non-scene) object that owns listeners. The bus reads its destroyed state through a lifeline
// that outlives it, so it never calls into an owner that is gone. A copy is a new owner.
class ListenerOwner {
 public:
  ListenerOwner() : life_(std::make_shared<engine::Lifeline>()) {}
  ListenerOwner(const ListenerOwner&) : ListenerOwner() {}
  ListenerOwner& operator=(const ListenerOwner&) { return *this; }
  virtual ~ListenerOwner() { life_->alive = false; }

  bool listenerOwnerDestroyed() const { return !life_->alive; }
  const std::shared_ptr<engine::Lifeline>& listenerLifeline() const { return life_; }

 private:
  std::shared_ptr<engine::Lifeline> life_;
};

// A listener: what to call and whose it is. Two callbacks are the same listener (for RemoveListener) when
// they were made from the same owner and member function, or when one is a copy of the other.
class EventCallback {
 public:
  EventCallback() = default;

  // A member function of the owner (or of one of its bases).
  template <class T, class M, class = std::enable_if_t<std::is_base_of_v<M, T>>>
  EventCallback(T* owner, void (M::*method)(const IEventData&)) {
    if (!owner || !method) return;
    Bind(owner);
    handler_ =
        std::make_shared<const EventHandler>([owner, method](const IEventData& e) { (owner->*method)(e); });
    methodClass_ = &typeid(M);
    static_assert(sizeof(method) <= sizeof(method_), "member function pointer larger than expected");
    std::memcpy(method_.data(), &method, sizeof(method));
  }

  // Any callable taking the event. Keep the callback to remove it later: each one made this way is a
  // listener of its own.
  template <class T, class F,
            class = std::enable_if_t<std::is_invocable_v<F&, const IEventData&> &&
                                     !std::is_member_function_pointer_v<std::decay_t<F>>>>
  EventCallback(T* owner, F&& handler) {
    if (!owner) return;
    Bind(owner);
    handler_ = std::make_shared<const EventHandler>(std::forward<F>(handler));
    if (!*handler_) handler_.reset();
  }

  // False for a callback without an owner or without anything to call.
  bool valid() const { return handler_ && life_; }
  // True when the owner is a scene component, which the bus drops once the component is destroyed.
  bool sceneOwned() const { return sceneOwned_; }
  bool ownerAlive() const { return life_ && life_->alive; }
  void operator()(const IEventData& evt) const { (*handler_)(evt); }

  bool operator==(const EventCallback& other) const;

 private:
  void Bind(const engine::Component* owner) {
    life_ = owner->lifeline();
    sceneOwned_ = true;
    owner_ = owner;
  }
  void Bind(const ListenerOwner* owner) {
    life_ = owner->listenerLifeline();
    sceneOwned_ = false;
    owner_ = owner;
  }

  std::shared_ptr<const EventHandler> handler_;
  std::shared_ptr<engine::Lifeline> life_;
  const void* owner_ = nullptr;
  const std::type_info* methodClass_ = nullptr;  // set for member functions
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  bool sceneOwned_ = false;
};

// The bus itself: a component on the object "[GameEvent]", which survives scene loads. Everything but the
// per-frame step is static. Raising and handing over actions are safe from any thread; so are adding and
// removing listeners. Listeners and handed-over actions run on the main thread only.
class GameEvent final : public engine::Component {
  SF_COMPONENT(GameEvent)
 public:
  // The instance, made on first use (on the main thread) when there is none or the old one was destroyed.
  static GameEvent* Ins();
  // True once the bus has been torn down (its object destroyed); from then on adding and removing
  // listeners and raising events do nothing, until Ins() makes a new bus or a new app starts.
  static bool isDestroy();

  // Every registration counts: a callback added twice is called twice per event.
  static void AddListener(GameEventID EventType, EventCallback callback);
  template <class T, class M>
  static void AddListener(GameEventID EventType, T* owner, void (M::*method)(const IEventData&)) {
    AddListener(EventType, EventCallback(owner, method));
  }
  // Removes the most recent registration of the callback; the id's entry stays, even with no listeners.
  static void RemoveListener(GameEventID EventType, const EventCallback& callback);
  template <class T, class M>
  static void RemoveListener(GameEventID EventType, T* owner, void (M::*method)(const IEventData&)) {
    RemoveListener(EventType, EventCallback(owner, method));
  }

  // Queues the event; nothing is called before this returns.
  static void TriggerEvent(std::unique_ptr<IEventData> evt);
  static void TriggerEvent(GameEventID EventType, EventPayload Data = {});
  // Queues an action for the main thread's next per-frame step.
  static void HandleToMainThread(Action action);

  // The per-frame step: handed-over actions (also those queued while they run), then queued events (also
  // those raised by listeners, after the ones already waiting). A listener or action that throws ends this
  // frame's step; what is still queued runs next frame.
  void Step();

  // Inspection for tools and tests: registrations of an id, whether the id has an entry, queued events.
  static int ListenerCount(GameEventID EventType);
  static bool HasEntry(GameEventID EventType);
  static size_t QueuedEventCount();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool stepping_ = false;
};

}  // namespace Common
