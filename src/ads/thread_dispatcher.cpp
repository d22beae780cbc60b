#include "ads/thread_dispatcher.h"

#include "ads/ad_constants.h"
#include "ads/monetization_logger.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/sdk/redactor.h"
#include "platform/sdk/services.h"

namespace {

// One queue per process, alive from first use to the end: services may queue before the dispatcher
// object exists.
struct DispatcherState {
  // Re-entrant: an action running under the lock may queue another, which runs in the same pass.
  std::recursive_mutex adEventsQueueLock;
  std::deque<std::function<void()>> adEventsQueue;
  std::atomic<bool> adEventsQueueEmpty{true};
  bool isInitialized = false;
};

DispatcherState& State() {
  static DispatcherState state;
  return state;
}

}  // namespace

void ThreadDispatcher::Initialize() {
  DispatcherState& s = State();
  if (s.isInitialized) return;
  s.isInitialized = true;
  engine::World& world = engine::World::Current();
  engine::GameObject& object = world.CreateObject(kObjectName);
  object.AddComponent<ThreadDispatcher>();
  world.DontDestroyOnLoad(object);
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
  DispatcherState& s = State();
  std::lock_guard lock(s.adEventsQueueLock);
  s.adEventsQueue.push_back(std::move(action));
  s.adEventsQueueEmpty.store(false, std::memory_order_seq_cst);
}

bool ThreadDispatcher::isInitialized() {
  return State().isInitialized;
}

std::size_t ThreadDispatcher::pendingCount() {
  DispatcherState& s = State();
  std::lock_guard lock(s.adEventsQueueLock);
  return s.adEventsQueue.size();
}

void ThreadDispatcher::OnLateUpdate() {
  RunQueuedActions();
}

void ThreadDispatcher::OnDisable() {
  State().isInitialized = false;
}

void ThreadDispatcher::RunQueuedActions() {
  DispatcherState& s = State();
  // With nothing queued a frame costs one fenced read, no lock.
  if (s.adEventsQueueEmpty.load(std::memory_order_seq_cst)) return;
  std::lock_guard lock(s.adEventsQueueLock);
  while (!s.adEventsQueue.empty()) {
    std::function<void()> action = std::move(s.adEventsQueue.front());
    s.adEventsQueue.pop_front();
    if (action) {
      try {
        action();
      } catch (...) {
        Report(std::current_exception());
      }
    }
    s.adEventsQueueEmpty.store(true, std::memory_order_seq_cst);
  }
}

void ThreadDispatcher::Report(std::exception_ptr error) {
  // Reporting must not end the pass either.
  try {
    std::string message = "unknown exception";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    if (AdConstants::UseLogs()) {
      MonetizationLogger::LogException("Dispatcher : Message = " + message, error);
    } else if (sdk::AppMetrica* metrica = sdk::Services::Metrica()) {
      metrica->ReportError("Dispatcher", sdk::Redactor::Redact(message),
                           sdk::Redactor::Redact(MonetizationLogger::Describe(error)));
    }
  } catch (...) {
  }
}
