// Ordered events: listeners are called in the order they were added and can be removed by handle,
// also from inside a call (removed listeners are skipped, added ones wait for the next call).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint32_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId Add(Listener fn) {
    ListenerId id = ++nextId_;
    entries_.push_back({id, std::make_shared<Listener>(std::move(fn)), false});
    return id;
  }

  bool Remove(ListenerId id) {
    for (auto& e : entries_) {
      if (e.id == id && !e.removed) {
        e.removed = true;
        Compact();
        return true;
      }
    }
    return false;
  }

  void RemoveAll() {
    for (auto& e : entries_) e.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (entries_[i].removed) continue;
      // Hold a reference: the listener may add to the list and reallocate it.
      std::shared_ptr<Listener> fn = entries_[i].fn;
      (*fn)(args...);
    }
    --depth_;
    Compact();
  }

  std::size_t Count() const {
    std::size_t c = 0;
    for (auto& e : entries_) c += e.removed ? 0 : 1;
    return c;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> fn;
    bool removed;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> entries_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
