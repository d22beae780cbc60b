#include "platform/android/stall_watchdog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/engine/log/log.h"
#include "platform/sdk/sim_worker.h"

namespace android {
namespace {

std::string Seconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", s);
  return buffer;
}

}  // namespace

StallWatchdog::StallWatchdog(std::function<double()> stallSeconds, std::shared_ptr<sdk::EventJournal> journal)
    : stallSeconds_(std::move(stallSeconds)), journal_(std::move(journal)) {}

StallWatchdog::~StallWatchdog() {
  Stop();
}

double StallWatchdog::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void StallWatchdog::Create() {
  if (journal_) journal_->Append("anr_supervisor", "create");
}

void StallWatchdog::Start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stop_ = false;
  lastBeat_.store(Now());
  running_.store(true);
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] { Run(); });
#else
  // A page without cross-origin isolation has no threads: the browser's own hang detection stands in.
  engine::Log::Info("stall watchdog: no thread in this build; not watching");
#endif
  if (journal_) journal_->Append("anr_supervisor", "start");
}

void StallWatchdog::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  running_.store(false);
}

void StallWatchdog::Heartbeat() {
  lastBeat_.store(Now());
}

void StallWatchdog::GenerateAnrOnMainThreadTest() {
  const double seconds = stallSeconds_ ? stallSeconds_() : 5.0;
  if (journal_)
    journal_->Append("anr_supervisor", "generate_anr_on_main_thread_test", {{"seconds", seconds + 1}});
  // Deliberately blocks the caller (the main thread): that is what the hook is for.
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 1));
}

void StallWatchdog::Run() {
  bool stalled = false;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const double limit = std::max(0.01, stallSeconds_ ? stallSeconds_() : 5.0);
    const double period = std::clamp(limit / 4, 0.005, 0.25);
    wake_.wait_for(lock, std::chrono::duration<double>(period), [this] { return stop_; });
    if (stop_) break;
    const double silent = Now() - lastBeat_.load();
    if (!stalled && silent >= limit) {
      stalled = true;
      stalls_.fetch_add(1);
      const std::string line =
          "ANRSupervisor : the main thread has not responded for " + Seconds(silent) + " s";
      engine::Log::Error(line);
      // A stall times the machine, not the game: in a run on frame time it stays out of the journal,
      // which then holds the same lines, numbered alike, however busy the machine was.
      if (journal_ && !sdk::SimClock::frameTime())
        journal_->Append("anr_supervisor", "stall", {{"seconds", silent}});
    } else if (stalled && silent < limit) {
      stalled = false;
      engine::Log::Info("ANRSupervisor : the main thread responds again");
      if (journal_ && !sdk::SimClock::frameTime()) journal_->Append("anr_supervisor", "recovered");
    }
  }
}

}  // namespace android
