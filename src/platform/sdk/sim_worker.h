// The thread a desktop simulator answers on. Real service SDKs call back from their own threads after
// network round trips; a simulator posts each answer here with the configured latency, so the game's
// main-thread hand-over is exercised exactly as on a phone. Tasks due at the same moment run in the
// order they were posted. Any thread may post; tasks never run on the poster's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

using TaskId = std::uint64_t;

// The simulators' clock. Normally the wall clock. A run stepped at a fixed frame time (headless, a
// recording or a replay) switches to frame time: it then stands still between Advance calls, and each
// Advance lets every simulator, one after another in the order they were made, deliver what has come
// due, before it returns. The services then answer on the same frame and in the same order every run,
// which is what makes a replay play out the same.
class SimClock {
 public:
  using Clock = std::chrono::steady_clock;
  // Switch before any simulator has posted work; frame time starts where the wall clock is.
  static void UseFrameTime(bool on);
  static bool frameTime();
  static Clock::time_point Now();
  // Frame time only: how far the clock has moved since UseFrameTime(true).
  static Clock::duration Elapsed();
  // Frame time only: moves the clock on by `seconds` and waits for what is due to be delivered.
  static void Advance(double seconds);
  // False where the platform gives the simulators no threads of their own (a page without
  // cross-origin isolation): each worker then runs its tasks on the thread that advances frame time,
  // so such a build must keep to frame time.
  static bool threads();
};

class SimWorker {
 public:
  using Clock = SimClock::Clock;

  explicit SimWorker(std::string name);
  ~SimWorker();  // drops what is still pending and joins the thread
  SimWorker(const SimWorker&) = delete;
  SimWorker& operator=(const SimWorker&) = delete;

  TaskId Post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // False when the task already ran or is running.
  bool Cancel(TaskId id);
  // Finishes the running task, drops the pending ones and joins the thread; later posts are dropped.
  // Must not be called from the worker itself.
  void Stop();

  // Blocks until every task due by now + `horizon` (on frame time: by now) (and everything those post
  // meanwhile that is due within the same horizon) has run. Tests use it instead of sleeping.
  void WaitIdle(std::chrono::milliseconds horizon = std::chrono::milliseconds(0));
  bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  std::thread::id threadId() const { return thread_.get_id(); }
  const std::string& name() const { return name_; }
  std::size_t pending() const;

 private:
  friend class SimClock;
  struct Task {
    Clock::time_point due;
    TaskId id;
    std::function<void()> fn;
  };
  void Run();
  // Without threads: runs, on the caller, the tasks due by `now` and those they post that are due too.
  void RunDueHere(Clock::time_point now);
  // Frame time: lets the worker run what is due by `now` and waits until it has.
  void Release(Clock::time_point now);
  bool DueBy(Clock::time_point now) const;

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Task> tasks_;  // kept as a heap on (due, id)
  TaskId nextId_ = 1;
  bool running_ = false;
  bool stop_ = false;
  // Frame time: the worker runs only tasks due by this point, which Release moves on.
  Clock::time_point released_{};
  bool releasing_ = false;
  std::thread thread_;
};

}  // namespace sdk
