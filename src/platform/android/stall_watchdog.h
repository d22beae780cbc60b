// The desktop's main-thread watchdog: a thread that notices the main thread not beating for the
// configured number of seconds, writes one error line per stall (and one when the thread responds
// again) to the engine log and the event journal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/android/android_bridge.h"
#include "platform/sdk/event_journal.h"

namespace android {

class StallWatchdog final : public AnrSupervisor {
 public:
  // `stallSeconds` is read at every check, so it follows the live simulation config.
  StallWatchdog(std::function<double()> stallSeconds, std::shared_ptr<sdk::EventJournal> journal);
  ~StallWatchdog() override;

  void Create() override;
  void Start() override;
  void Stop() override;
  void GenerateAnrOnMainThreadTest() override;
  void Heartbeat() override;

  bool running() const { return running_.load(); }
  int stallCount() const { return stalls_.load(); }

 private:
  void Run();
  double Now() const;

  std::function<double()> stallSeconds_;
  std::shared_ptr<sdk::EventJournal> journal_;
  std::atomic<double> lastBeat_{0};
  std::atomic<bool> running_{false};
  std::atomic<int> stalls_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace android
