#pragma once
// The enabled components of one kind (cameras, lights, renderers, volumes), in the order they were
// enabled: a component adds itself in OnEnable and leaves in OnDisable and its destructor.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
 public:
  static const std::vector<T*>& items() { return Storage(); }
  static void Add(T* item) {
    Remove(item);
    Storage().push_back(item);
  }
  static void Remove(T* item) {
    auto& list = Storage();
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }

 private:
  static std::vector<T*>& Storage() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace engine
