// A component that outside services call back from their own threads. The services keep their
// listeners until they are removed, and may be inside one while the component goes away, so listeners
// never hold the component itself: they hold this guard, which the component clears when it dies. A
// listener that finds the guard cleared does nothing. Listeners only set flags or queue work here, so
// holding the guard's lock for the length of one is short.
#pragma once

#include <memory>
#include <mutex>

template <class T>
class SdkThreadGuard {
 public:
  explicit SdkThreadGuard(T* target) : state_(std::make_shared<State>()) { state_->target = target; }
  ~SdkThreadGuard() { Clear(); }
  SdkThreadGuard(const SdkThreadGuard&) = delete;
  SdkThreadGuard& operator=(const SdkThreadGuard&) = delete;

  // Waits for a listener that is running now, then lets no more through.
  void Clear() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->target = nullptr;
  }

 private:
  // Declared before Handle, which names it (clang insists on the order).
  struct State {
    std::mutex mutex;
    T* target = nullptr;
  };

 public:
  // A copyable handle for listeners.
  class Handle {
   public:
    // Runs f(T&) while the target is alive; false when it is gone.
    template <class F>
    bool With(F&& f) const {
      std::lock_guard lock(state_->mutex);
      if (!state_->target) return false;
      f(*state_->target);
      return true;
    }

   private:
    friend class SdkThreadGuard;
    explicit Handle(std::shared_ptr<typename SdkThreadGuard::State> s) : state_(std::move(s)) {}
    std::shared_ptr<typename SdkThreadGuard::State> state_;
  };
  Handle handle() const { return Handle(state_); }

 private:
  std::shared_ptr<State> state_;
};
