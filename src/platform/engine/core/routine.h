// Timed routines: C++20 coroutines owned by a component. Inside one, `co_await` waits for game
// seconds, real seconds, the next frame, the end of the frame, a condition, or another routine.
// A routine stops for good when its component is destroyed or its object deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;

struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
// The condition waits are trivially destructible on purpose: g++ 12 destroys temporaries of a
// co_await expression twice. The routine takes ownership of the condition when it awaits it. For the
// same reason a condition lambda that captures owning values (strings, shared pointers) must be a
// named local, not a temporary written inside the co_await:
//   auto ready = [name] { return Find(name); };
//   co_await WaitUntil{ready};
struct WaitUntil {
  template <class F>
  WaitUntil(F f) : condition(new std::function<bool()>(std::move(f))) {}
  std::function<bool()>* condition;
};
struct WaitWhile {
  template <class F>
  WaitWhile(F f) : condition(new std::function<bool()>(std::move(f))) {}
  std::function<bool()>* condition;
};

struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
enum class WaitKind : std::uint8_t { None, Frame, GameSeconds, RealSeconds, EndOfFrame, Until, While, Child };
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Awaiter {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::WaitKind kind = detail::WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;
    std::unique_ptr<std::function<bool()>> condition;
    std::uint32_t child = 0;
    std::uint32_t id = 0;
    Component* owner = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    // By reference: g++ 12 destroys a by-value awaitable argument twice when it owns heap data.
    Awaiter await_transform(const WaitUntil& w);
    Awaiter await_transform(const WaitWhile& w);
    Awaiter await_transform(Routine child);
    Awaiter await_transform(RoutineHandle started);

    // Coroutine frames come from a small free list so starting routines in play costs no heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_{};
};

}  // namespace engine
