#include "platform/sdk/sim_worker.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/log/log.h"

namespace sdk {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

std::atomic<bool> gFrameTime{false};
// Frame time, in steady-clock ticks; read lock-free, since a delivery posting its next step reads it
// while Advance waits for that delivery.
std::atomic<SimClock::Clock::rep> gFrameNow{0};
std::atomic<SimClock::Clock::rep> gFrameStart{0};
std::mutex gWorkersMutex;
std::vector<SimWorker*> gWorkers;  // in the order they were made

SimClock::Clock::time_point FrameNow() {
  return SimClock::Clock::time_point(SimClock::Clock::duration(gFrameNow.load()));
}

struct Later {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
  }
};

}  // namespace

void SimClock::UseFrameTime(bool on) {
  gFrameNow = Clock::now().time_since_epoch().count();
  gFrameStart = gFrameNow.load();
  gFrameTime = on;
}

bool SimClock::threads() {
  return kThreads;
}

SimClock::Clock::duration SimClock::Elapsed() {
  return Clock::duration(gFrameNow.load() - gFrameStart.load());
}

bool SimClock::frameTime() {
  return gFrameTime;
}

SimClock::Clock::time_point SimClock::Now() {
  return gFrameTime ? FrameNow() : Clock::now();
}

void SimClock::Advance(double seconds) {
  if (!gFrameTime) return;
  if (seconds > 0)
    gFrameNow += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)).count();
  const Clock::time_point now = FrameNow();
  static std::vector<SimWorker*> workers;  // Advance runs on the main thread only
  {
    std::lock_guard lock(gWorkersMutex);
    workers.assign(gWorkers.begin(), gWorkers.end());
  }
  // A delivery may post to another simulator with no delay: go round until nothing due is left.
  for (bool again = true; again;) {
    again = false;
    for (SimWorker* w : workers) {
      if (!w->DueBy(now)) continue;
      w->Release(now);
      again = true;
    }
  }
}

SimWorker::SimWorker(std::string name) : name_(std::move(name)) {
  {
    std::lock_guard lock(gWorkersMutex);
    gWorkers.push_back(this);
  }
  if (kThreads) thread_ = std::thread([this] { Run(); });
}

SimWorker::~SimWorker() {
  {
    std::lock_guard lock(gWorkersMutex);
    std::erase(gWorkers, this);
  }
  Stop();
}

bool SimWorker::DueBy(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  return !stop_ && !tasks_.empty() && tasks_.front().due <= now;
}

void SimWorker::Release(Clock::time_point now) {
  if (!kThreads) return RunDueHere(now);
  std::unique_lock lock(mutex_);
  released_ = now;
  releasing_ = true;
  wake_.notify_all();
  idle_.wait(lock, [&] { return stop_ || (!running_ && (tasks_.empty() || tasks_.front().due > now)); });
  releasing_ = false;
}

void SimWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  tasks_.clear();
}

TaskId SimWorker::Post(std::function<void()> task, std::chrono::milliseconds delay) {
  if (delay.count() < 0) delay = std::chrono::milliseconds(0);
  TaskId id;
  {
    std::lock_guard lock(mutex_);
    if (stop_) return 0;
    id = nextId_++;
    tasks_.push_back({SimClock::Now() + delay, id, std::move(task)});
    std::push_heap(tasks_.begin(), tasks_.end(), Later{});
  }
  wake_.notify_all();
  return id;
}

bool SimWorker::Cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(tasks_.begin(), tasks_.end(), [id](const Task& t) { return t.id == id; });
  if (it == tasks_.end()) return false;
  tasks_.erase(it);
  std::make_heap(tasks_.begin(), tasks_.end(), Later{});
  idle_.notify_all();
  return true;
}

std::size_t SimWorker::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void SimWorker::WaitIdle(std::chrono::milliseconds horizon) {
  // On frame time nothing beyond the clock comes due, and what is due runs only when released.
  if (SimClock::frameTime()) {
    Release(SimClock::Now());
    return;
  }
  const auto limit = Clock::now() + horizon;
  if (!kThreads) return RunDueHere(limit);
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return stop_ || (!running_ && (tasks_.empty() || tasks_.front().due > limit)); });
}

void SimWorker::RunDueHere(Clock::time_point now) {
  if (running_) return;  // a task waiting for its own worker: the loop below delivers the rest
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (stop_ || tasks_.empty() || tasks_.front().due > now) return;
      std::pop_heap(tasks_.begin(), tasks_.end(), Later{});
      task = std::move(tasks_.back());
      tasks_.pop_back();
      running_ = true;
    }
    try {
      task.fn();
    } catch (const std::exception& e) {
      engine::Log::Error(name_ + ": a simulated callback threw: " + e.what());
    } catch (...) {
      engine::Log::Error(name_ + ": a simulated callback threw");
    }
    task.fn = nullptr;
    std::lock_guard lock(mutex_);
    running_ = false;
  }
}

void SimWorker::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (tasks_.empty()) {
      idle_.notify_all();
      wake_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
      continue;
    }
    const auto due = tasks_.front().due;
    if (gFrameTime) {
      // Only while Advance waits: work posted in between runs at the next frame, not in the middle
      // of this one.
      if (!releasing_ || due > released_) {
        idle_.notify_all();
        wake_.wait(lock);
        continue;
      }
    } else if (due > Clock::now()) {
      idle_.notify_all();
      wake_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(tasks_.begin(), tasks_.end(), Later{});
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    running_ = true;
    lock.unlock();
    try {
      task.fn();
    } catch (const std::exception& e) {
      engine::Log::Error(name_ + ": a simulated callback threw: " + e.what());
    } catch (...) {
      engine::Log::Error(name_ + ": a simulated callback threw");
    }
    // Destroy the task's captures before reporting idle, so a waiter sees their side effects done.
    task.fn = nullptr;
    lock.lock();
    running_ = false;
    idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace sdk
