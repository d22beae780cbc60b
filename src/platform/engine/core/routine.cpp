/*
 * Turns each co_await in a routine into a wait record on its promise: a kind, the current frame
 * number and, where needed, a deadline, condition or child id. Condition and child waits that are
 * already over let the coroutine run straight on, while time and frame waits suspend even for zero
 * seconds. Finished coroutine frames go back to a shared pool for later routines.
 */
#include "platform/engine/core/routine.h"

#include <array>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// Free lists of coroutine frames by 64-byte size class, up to 2 KiB; larger frames use the heap.
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = 32;

struct FramePool {
  std::array<std::vector<void*>, kClasses> free;
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

// Rounds up: a 100-byte frame is class 2 and gets 128 bytes, which a later frame of 65 to 128
// bytes can reuse.
std::size_t ClassOf(std::size_t size) {
  return (size + kClassSize - 1) / kClassSize;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  auto& list = Pool().free[c];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  return ::operator new(c* kClassSize);
}

// The size is the one operator new was given, so the same class test tells pooled blocks from heap
// ones.
void Routine::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  Pool().free[c].push_back(p);
}

// Rethrows the exception in flight to learn its type. Returning normally then takes the coroutine
// to its final suspend point, so the exception does not reach whoever resumed it.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
}

namespace {
Routine::Awaiter Suspend(Routine::promise_type& p, detail::WaitKind kind) {
  p.kind = kind;
  p.frame = World::Current().time().frameCount();
  return {false};
}
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  until = World::Current().time().time() + w.seconds;
  return Suspend(*this, detail::WaitKind::GameSeconds);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  until = World::Current().time().unscaledTime() + w.seconds;
  return Suspend(*this, detail::WaitKind::RealSeconds);
}
Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
  return Suspend(*this, detail::WaitKind::Frame);
}
Routine::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
  return Suspend(*this, detail::WaitKind::EndOfFrame);
}
Routine::Awaiter Routine::promise_type::await_transform(const WaitUntil& w) {
  // Owning the pointer before the test frees the condition on the early return too. An empty
  // function counts as met.
  std::unique_ptr<std::function<bool()>> owned(w.condition);
  if (!owned || !*owned || (*owned)()) return {true};
  condition = std::move(owned);
  return Suspend(*this, detail::WaitKind::Until);
}
Routine::Awaiter Routine::promise_type::await_transform(const WaitWhile& w) {
  std::unique_ptr<std::function<bool()>> owned(w.condition);
  if (!owned || !*owned || !(*owned)()) return {true};
  condition = std::move(owned);
  return Suspend(*this, detail::WaitKind::While);
}
Routine::Awaiter Routine::promise_type::await_transform(Routine childRoutine) {
  RoutineHandle h = owner->world().StartRoutine(*owner, std::move(childRoutine));
  // The child may have ended during its start, and then there is nothing to wait for.
  if (!owner->world().IsRoutineRunning(h)) return {true};
  child = h.id;
  return Suspend(*this, detail::WaitKind::Child);
}
Routine::Awaiter Routine::promise_type::await_transform(RoutineHandle started) {
  if (!World::Current().IsRoutineRunning(started)) return {true};
  child = started.id;
  return Suspend(*this, detail::WaitKind::Child);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  // Release() empties h_, so a frame handed over that way is not destroyed here.
  if (h_) h_.destroy();
}

}  // namespace engine
