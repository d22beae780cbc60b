#include "platform/sdk/sim_worker.h"

#include <algorithm>

#include "platform/engine/log/log.h"

namespace sdk {
namespace {

struct Later {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
  }
};

}  // namespace

SimWorker::SimWorker(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Run(); });
}

SimWorker::~SimWorker() {
  Stop();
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
    tasks_.push_back({Clock::now() + delay, id, std::move(task)});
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
  const auto limit = Clock::now() + horizon;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return stop_ || (!running_ && (tasks_.empty() || tasks_.front().due > limit)); });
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
    if (due > Clock::now()) {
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
