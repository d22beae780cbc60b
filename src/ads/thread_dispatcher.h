// Moves work from the outside services' threads to the main thread. Any thread may Enqueue an
// action; a hidden component drains the queue completely once per frame, after all frame updates.
// An action that throws is reported (plug-in log when logs are on, otherwise the error reporter of
// the analytics service) and the pass goes on. An action queued by an action during a pass runs in the
// same pass; one queued from another thread during a pass waits for the next.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/core/component.h"

class ThreadDispatcher final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "Thread Dispatcher";

  // Creates the hidden dispatcher object once, in the current world; it survives scene loads.
  static void Initialize();
  static void Enqueue(std::function<void()> action);
  static bool isInitialized();
  static std::size_t pendingCount();

 protected:
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  static void RunQueuedActions();
  static void Report(std::exception_ptr error);
};
