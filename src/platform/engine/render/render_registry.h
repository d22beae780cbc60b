// Live render components (enabled, on an active object), kept in lists the renderer walks each frame
// instead of searching every component of the world. Components join in OnEnable and leave in OnDisable.
#pragma once

#include <algorithm>
#include <vector>

namespace engine::detail {

template <class T>
class RenderRegistry {
 public:
  static std::vector<T*>& list() {
    static std::vector<T*> items;
    return items;
  }
  static void Add(T* item) {
    auto& l = list();
    if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
  }
  static void Remove(T* item) {
    auto& l = list();
    auto it = std::find(l.begin(), l.end(), item);
    if (it != l.end()) l.erase(it);
  }
};

}  // namespace engine::detail
