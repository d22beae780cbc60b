/*
 * Keeps a process-wide queue of messages whose front entry is the one on screen. Show appends,
 * Tick ages the front and removes it when its time is up, and Current and CurrentText return
 * copies of its state. Each of these takes the queue's mutex, so no reference into the deque
 * leaves the lock.
 */
#include "platform/engine/ui/toasts.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/engine/log/log.h"

namespace engine {
namespace {

struct Toast {
  std::string text;
  float duration = 0;
  float elapsed = 0;
  std::uint64_t serial = 0;
};

struct ToastQueue {
  std::mutex mutex;
  std::deque<Toast> toasts;
  std::uint64_t nextSerial = 1;
};

// Built on first use, so Show works even during static initialisation.
ToastQueue& Queue() {
  static ToastQueue q;
  return q;
}

}  // namespace

void Toasts::Show(std::string_view text, bool isLong) {
  Log::Info(std::string("Toast: ").append(text));
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  // Serials start at 1 and Clear does not reset them, so a later toast never repeats an earlier
  // one's number.
  q.toasts.push_back({std::string(text), isLong ? kLongSeconds : kShortSeconds, 0, q.nextSerial++});
}

void Toasts::Tick(float realSeconds) {
  if (realSeconds <= 0) return;
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  float left = realSeconds;
  while (!q.toasts.empty() && left > 0) {
    Toast& t = q.toasts.front();
    // Time left over passes to the next toast: with 0.1 s remaining and a 0.5 s tick, the next one
    // starts 0.4 s in.
    const float step = std::min(left, t.duration - t.elapsed);
    t.elapsed += step;
    left -= step;
    if (t.elapsed >= t.duration - 1e-6f)
      q.toasts.pop_front();
    else
      break;
  }
}

void Toasts::Clear() {
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.toasts.clear();
}

Toasts::View Toasts::Current() {
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  View v;
  if (q.toasts.empty()) return v;
  const Toast& t = q.toasts.front();
  v.visible = true;
  v.serial = t.serial;
  // Appears at once (the first frame must show it) and fades out at the end.
  v.alpha = std::clamp((t.duration - t.elapsed) / kFadeSeconds, 0.0f, 1.0f);
  return v;
}

std::string Toasts::CurrentText() {
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.toasts.empty() ? std::string() : q.toasts.front().text;
}

std::size_t Toasts::queued() {
  ToastQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.toasts.size();
}

}  // namespace engine
