#pragma once
// UIEvent<Args...>: the listener list of a widget notice (a button's click, a slider's value change).
// Listeners run in the order added; one added or removed while the notice runs takes effect next time.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener; a null listener is not added (0).
  int AddListener(Listener listener) {
    if (!listener) return 0;
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return int(listeners_.size()); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& e : snapshot)
      e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
