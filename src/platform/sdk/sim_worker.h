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

class SimWorker {
 public:
  using Clock = std::chrono::steady_clock;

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

  // Blocks until every task due by now + `horizon` (and everything those post meanwhile that is due
  // within the same horizon) has run. Tests use it instead of sleeping.
  void WaitIdle(std::chrono::milliseconds horizon = std::chrono::milliseconds(0));
  bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  std::thread::id threadId() const { return thread_.get_id(); }
  const std::string& name() const { return name_; }
  std::size_t pending() const;

 private:
  struct Task {
    Clock::time_point due;
    TaskId id;
    std::function<void()> fn;
  };
  void Run();

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Task> tasks_;  // kept as a heap on (due, id)
  TaskId nextId_ = 1;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sdk
