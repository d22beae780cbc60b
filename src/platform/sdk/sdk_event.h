// A listener list that outside services raise from their own threads. Subscribing and unsubscribing
// happen on the main thread while a worker may be raising the event, so the list is locked; listeners
// are copied out and called without the lock held, so a listener may subscribe, unsubscribe or call
// back into the service without deadlocking.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

using SubscriptionId = std::uint32_t;

template <class... Args>
class SdkEvent {
 public:
  using Listener = std::function<void(Args...)>;

  SubscriptionId Add(Listener fn) {
    std::lock_guard lock(mutex_);
    SubscriptionId id = ++nextId_;
    entries_.push_back({id, std::move(fn)});
    return id;
  }
  bool Remove(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  void RemoveAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  void Invoke(Args... args) const {
    std::vector<Entry> copy;
    {
      std::lock_guard lock(mutex_);
      if (entries_.empty()) return;
      copy = entries_;
    }
    for (auto& e : copy) {
      // A listener removed by an earlier one during this call is skipped.
      if (!Contains(e.id)) continue;
      e.fn(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    Listener fn;
  };
  bool Contains(SubscriptionId id) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
      if (e.id == id) return true;
    return false;
  }

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  SubscriptionId nextId_ = 0;
};

}  // namespace sdk
