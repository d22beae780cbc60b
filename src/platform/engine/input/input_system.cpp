/*
 * Queues raw input events as they arrive and applies them once per frame, so that queries give the
 * same answers until the next latch. Latch clears the one-frame state, applies the queue in order
 * and stops at the first event that has to wait; OnInput then updates the actions from the result.
 * A button, key or finger goes down or up at most once per latch, so a tap that arrives whole
 * between two frames is still seen as a press and then a release. With mouse simulation on, one
 * finger also drives the primary pointer button. Recording and replay both work inside the latch
 * and share the frame counter sessionFrame_.
 */
#include "platform/engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"

namespace engine {
namespace {

Vec2 CurrentScreen() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Bits of one entry in keys_. Only kHeld outlives the frame. A key pressed in this frame reads 1 +
// 2 + 8 = 11 and then 1 while it stays down; its release reads 4 + 8 = 12 and then 0.
constexpr std::uint8_t kHeld = 1, kDown = 2, kUp = 4, kChanged = 8;

// A touch that has ended keeps its slot until the next BeginFrame so its last phase can be read.
// Code that wants fingers still on the screen has to test for this.
bool IsEnded(TouchPhase p) {
  return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// Guards the indexing of the button arrays. Events with an invalid button are consumed without
// effect, and queries about one answer false.
bool ValidButton(int b) {
  return b >= 0 && b < kPointerButtonCount;
}

bool ValidKey(Key k) {
  return k != Key::None && static_cast<int>(k) < kKeyCount;
}

}  // namespace

InputSystem::InputSystem() {
  // Room for a busy frame, so the queues do not grow during play.
  pending_.reserve(64);
  applied_.reserve(64);
  frameRecord_.events.reserve(64);
}

InputSystem::~InputSystem() = default;

// ---------------------------------------------------------------- injection

void InputSystem::Inject(const InputEvent& event) {
  // Nothing changes for queries until the next latch. The queue is filled without a lock, so
  // inject from the thread that latches.
  pending_.push_back(event);
}

// This and the helpers below set only the fields their event type uses; the rest keep the defaults
// of InputEvent.
void InputSystem::InjectPointerDown(Vec2 position, int button) {
  Inject({.type = InputEventType::PointerDown, .button = button, .position = position});
}
void InputSystem::InjectPointerUp(Vec2 position, int button) {
  Inject({.type = InputEventType::PointerUp, .button = button, .position = position});
}
void InputSystem::InjectPointerMove(Vec2 position) {
  Inject({.type = InputEventType::PointerMove, .position = position});
}
void InputSystem::InjectMouseDelta(Vec2 delta) {
  Inject({.type = InputEventType::MouseDelta, .delta = delta});
}
void InputSystem::InjectScroll(Vec2 delta) {
  Inject({.type = InputEventType::Scroll, .delta = delta});
}
void InputSystem::InjectKeyDown(Key key) {
  Inject({.type = InputEventType::KeyDown, .key = key});
}
void InputSystem::InjectKeyUp(Key key) {
  Inject({.type = InputEventType::KeyUp, .key = key});
}
void InputSystem::InjectTouchDown(std::int64_t finger, Vec2 position) {
  Inject({.type = InputEventType::TouchDown, .finger = finger, .position = position});
}
void InputSystem::InjectTouchMove(std::int64_t finger, Vec2 position) {
  Inject({.type = InputEventType::TouchMove, .finger = finger, .position = position});
}
void InputSystem::InjectTouchUp(std::int64_t finger, Vec2 position) {
  Inject({.type = InputEventType::TouchUp, .finger = finger, .position = position});
}
void InputSystem::InjectTouchCancel(std::int64_t finger) {
  Inject({.type = InputEventType::TouchCancel, .finger = finger});
}

void InputSystem::InjectReleaseAll() {
  // Works on the state as it will be once the queue is applied, so nothing queued is left held.
  std::array<bool, kPointerButtonCount> held = held_;
  std::array<bool, kKeyCount> keyHeld{};
  for (int k = 0; k < kKeyCount; ++k)
    keyHeld[static_cast<std::size_t>(k)] = keys_[static_cast<std::size_t>(k)] & kHeld;
  // Ignored fingers are included because a cancel is also what takes them off the ignored list.
  std::vector<std::int64_t> fingers;
  for (int i = 0; i < touchCount_; ++i)
    if (!IsEnded(touches_[static_cast<std::size_t>(i)].touch.phase))
      fingers.push_back(touches_[static_cast<std::size_t>(i)].finger);
  for (int i = 0; i < ignoredCount_; ++i) fingers.push_back(ignored_[static_cast<std::size_t>(i)]);
  // Plays the queue forward on the copies. A held key whose release is already queued ends up
  // false here and gets no second release.
  for (const InputEvent& e : pending_) {
    switch (e.type) {
      case InputEventType::PointerDown:
      case InputEventType::PointerUp:
        if (ValidButton(e.button))
          held[static_cast<std::size_t>(e.button)] = e.type == InputEventType::PointerDown;
        break;
      case InputEventType::KeyDown:
      case InputEventType::KeyUp:
        if (ValidKey(e.key)) keyHeld[static_cast<std::size_t>(e.key)] = e.type == InputEventType::KeyDown;
        break;
      case InputEventType::TouchDown:
        if (std::find(fingers.begin(), fingers.end(), e.finger) == fingers.end()) fingers.push_back(e.finger);
        break;
      case InputEventType::TouchUp:
      case InputEventType::TouchCancel:
        std::erase(fingers, e.finger);
        break;
      default:
        break;
    }
  }
  // Cancelling the primary finger also releases the primary button. A pointer release queued after
  // it finds the button already up and does no more than place the pointer.
  for (std::int64_t f : fingers) InjectTouchCancel(f);
  for (int b = 0; b < kPointerButtonCount; ++b)
    if (held[static_cast<std::size_t>(b)]) InjectPointerUp(pointer_, b);
  for (int k = 1; k < kKeyCount; ++k)
    if (keyHeld[static_cast<std::size_t>(k)]) InjectKeyUp(static_cast<Key>(k));
}

void InputSystem::InjectFocus(bool gained) {
  Inject({.type = InputEventType::Focus, .on = gained});
}
void InputSystem::InjectBackground(bool entered) {
  Inject({.type = InputEventType::Background, .on = entered});
}
void InputSystem::InjectLowMemory() {
  Inject({.type = InputEventType::LowMemory});
}
void InputSystem::InjectResize(int width, int height) {
  // ReadEvent refuses sizes below 1, so dropping them here also keeps them out of recordings.
  if (width > 0 && height > 0) Inject({.type = InputEventType::Resize, .width = width, .height = height});
}

// ---------------------------------------------------------------- latching

void InputSystem::OnLatchInput(World& world) {
  Latch(world.time().unscaledDeltaTime());
}

// Has to run after the latch of the same frame, because the actions read the state that Latch
// leaves behind. The back button's event follows the callbacks of the actions.
void InputSystem::OnInput(World& world) {
  UpdateActions(world.time().unscaledTime());
  if (backButtonDown()) backButtonPressed.Invoke();
}

// Clears what lasts a single frame and keeps what is held. It must run before any event is
// applied, since the changed marks it resets decide whether an event may apply or has to wait.
void InputSystem::BeginFrame() {
  down_ = {};
  up_ = {};
  buttonChanged_ = {};
  previousPointer_ = pointer_;
  mouseDelta_ = Vec2(0.0f);
  scroll_ = Vec2(0.0f);
  // Drops the down, up and changed bits of the last frame.
  for (auto& k : keys_) k &= kHeld;
  if (cursorLock_ != latchedLock_) {
    // Locking warps the cursor to the window's centre, unlocking lets it go where the system keeps it.
    pointerPlaced_ = false;
    latchedLock_ = cursorLock_;
  }

  // Touches that ended last frame are gone now; the others stand still until an event moves them.
  int n = 0;
  // Closes the gaps in place: n never passes i, so no slot is overwritten before it is read. The
  // order is kept, which leaves the oldest touch in slot 0.
  for (int i = 0; i < touchCount_; ++i) {
    TouchSlot& s = touches_[static_cast<std::size_t>(i)];
    if (IsEnded(s.touch.phase)) continue;
    s.touch.phase = TouchPhase::Stationary;
    s.touch.deltaPosition = Vec2(0.0f);
    touches_[static_cast<std::size_t>(n++)] = s;
  }
  touchCount_ = n;

  // Applies when multi-touch was switched off while several fingers were down. The oldest touch
  // goes on; the others show as canceled for this frame, and their fingers are ignored until they
  // lift.
  if (!multiTouch_) {
    for (int i = 1; i < touchCount_; ++i) {
      TouchSlot& s = touches_[static_cast<std::size_t>(i)];
      s.touch.phase = TouchPhase::Canceled;
      Ignore(s.finger);
    }
  }
}

// Makes one frame of input state from the queue, or from the recording during a replay. `realDt`
// goes only into the recorded frame and does not affect how events apply.
void InputSystem::Latch(float realDt) {
  BeginFrame();
  applied_.clear();

  if (replay_) {
    // The replay is the only source of input: what arrived live is dropped.
    pending_.clear();
    // The cursor only moves forward, which the growing frame numbers allow. With recorded frames 0
    // and 4, session frames 1 to 3 apply no events.
    const auto& frames = replay_->frames;
    while (replayCursor_ < frames.size() && frames[replayCursor_].frame < sessionFrame_) ++replayCursor_;
    if (replayCursor_ < frames.size() && frames[replayCursor_].frame == sessionFrame_) {
      const InputFrame& recorded = frames[replayCursor_];
      // A zero size means unchanged, so the last known size stays in use.
      if (recorded.screen.x > 0) replayScreen_ = recorded.screen;
      const Vec2 now = CurrentScreen();
      // Each event is copied because the recording is shared and const, and scaling must not alter
      // it.
      for (InputEvent e : recorded.events) {
        // Same screen: the events exactly as recorded. Another size: the same points of the screen.
        if (replayScreen_.x > 0 && replayScreen_ != now) {
          // Recorded at 1080 x 1920 and played at 540 x 960, the scale is 0.5 on both axes, so a
          // tap at (200, 600) lands at (100, 300). Scroll deltas are left as they are.
          const Vec2 scale{now.x / replayScreen_.x, now.y / replayScreen_.y};
          e.position *= scale;
          if (e.type == InputEventType::MouseDelta) e.delta *= scale;
          if (e.type == InputEventType::Resize) {
            e.width = static_cast<int>(std::lround(e.width * scale.x));
            e.height = static_cast<int>(std::lround(e.height * scale.y));
          }
        }
        pending_.push_back(e);
      }
      ++replayCursor_;
    }
  }

  std::size_t consumed = 0;
  // The first event that cannot apply yet holds back all that follow, even those of other
  // controls, so the order of arrival is kept. For a press and release of one button in the same
  // queue, the press applies now and the release in the next latch.
  for (; consumed < pending_.size(); ++consumed) {
    if (!Apply(pending_[consumed])) break;
    // Held-back events are recorded in the frame that finally applies them, so a replay meets them
    // where they can apply.
    if (recorder_) applied_.push_back(pending_[consumed]);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(consumed));
  if (replay_ && !pending_.empty()) {
    // A recording only holds events that were applied in their frame, so this means a damaged file.
    Log::Warning("Input replay: frame " + std::to_string(sessionFrame_) +
                 " holds events that cannot all apply");
    pending_.clear();
  }

  if (recorder_) {
    frameRecord_.frame = sessionFrame_;
    frameRecord_.dt = realDt;
    frameRecord_.events.assign(applied_.begin(), applied_.end());
    const Vec2 screen = CurrentScreen();
    // Written only when it changed. StartRecording zeroes recordedScreen_, so the first frame
    // carries the size.
    frameRecord_.screen = screen != recordedScreen_ ? screen : Vec2{0, 0};
    recordedScreen_ = screen;
    // Called for frames without events too, so each frame's dt is kept. The record is reused by
    // the next latch: a recorder that keeps it must copy it.
    recorder_(frameRecord_);
  }
  // Counts every latch, whether or not a recording or replay is running.
  ++sessionFrame_;
}

// False means the event must wait for the next frame, and Latch then stops. True means it is
// finished with, including events that had no effect, such as one for an invalid key. An event
// that returns false must leave the state untouched, because it is applied again in full.
bool InputSystem::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::PointerDown:
    case InputEventType::PointerUp:
      return ApplyButton(e.button, e.type == InputEventType::PointerDown, e.position);
    case InputEventType::PointerMove:
      MovePointer(e.position);
      return true;
    case InputEventType::MouseDelta:
      mouseDelta_ += e.delta;
      return true;
    case InputEventType::Scroll:
      scroll_ += e.delta;
      return true;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      return ApplyKey(e.key, e.type == InputEventType::KeyDown);
    case InputEventType::TouchDown:
      return ApplyTouchDown(e);
    case InputEventType::TouchMove:
      ApplyTouchMove(e);
      return true;
    case InputEventType::TouchUp:
      return ApplyTouchEnd(e, TouchPhase::Ended);
    case InputEventType::TouchCancel:
      return ApplyTouchEnd(e, TouchPhase::Canceled);
    case InputEventType::Focus:
      // The pointer may be somewhere else when focus returns, so the next position only places it
      // and does not count as motion.
      if (e.on) pointerPlaced_ = false;
      Application::SetFocused(e.on);
      return true;
    case InputEventType::Background:
      Application::SetInBackground(e.on);
      return true;
    case InputEventType::LowMemory:
      Application::RaiseLowMemory();
      return true;
    case InputEventType::Resize:
      Application::ReportSurfaceResized(e.width, e.height);
      return true;
  }
  return true;
}

// Moves add up within a frame: from (100, 100) to (110, 95) adds (10, -5) to the mouse delta, on
// top of any motion events.
void InputSystem::MovePointer(Vec2 position) {
  if (!pointerPlaced_) {
    pointerPlaced_ = true;
    // Both positions are set, so the first placement does not look like travel from the old
    // position.
    pointer_ = previousPointer_ = position;
    return;
  }
  // A locked cursor reports motion only as deltas; its button events still carry a stale cursor
  // position, which must not read as a jump of the mouse.
  if (cursorLock_ != CursorLockMode::Locked) mouseDelta_ += position - pointer_;
  pointer_ = position;
}

bool InputSystem::ApplyButton(int button, bool down, Vec2 position) {
  if (!ValidButton(button)) return true;
  const auto b = static_cast<std::size_t>(button);
  // A repeated press or release changes nothing on the button, but its position still counts as a
  // move.
  if (held_[b] == down) {
    MovePointer(position);
    return true;
  }
  // The button already changed in this frame. The test comes before MovePointer so that the
  // pointer does not take the position of an event that has yet to apply.
  if (buttonChanged_[b]) return false;
  MovePointer(position);
  held_[b] = down;
  (down ? down_ : up_)[b] = true;
  buttonChanged_[b] = true;
  return true;
}

bool InputSystem::ApplyKey(Key key, bool down) {
  if (!ValidKey(key)) return true;
  std::uint8_t& k = keys_[static_cast<std::size_t>(key)];
  // Key repeats end here, so holding a key does not report another press.
  if (static_cast<bool>(k & kHeld) == down) return true;
  if (k & kChanged) return false;
  // Overwriting the whole byte is enough: a release clears kHeld by leaving it out, and the
  // one-frame bits were still clear because kChanged was.
  k = static_cast<std::uint8_t>((down ? (kHeld | kDown) : kUp) | kChanged);
  return true;
}

// Searches by the finger number the events carry, not by the small fingerId given to callers. It
// also finds touches that ended in this frame, so callers check the phase.
int InputSystem::FindTouch(std::int64_t finger) const {
  for (int i = 0; i < touchCount_; ++i)
    if (touches_[static_cast<std::size_t>(i)].finger == finger) return i;
  return -1;
}

bool InputSystem::HasLiveTouch() const {
  for (int i = 0; i < touchCount_; ++i)
    if (!IsEnded(touches_[static_cast<std::size_t>(i)].touch.phase)) return true;
  return false;
}

bool InputSystem::IsIgnored(std::int64_t finger) const {
  for (int i = 0; i < ignoredCount_; ++i)
    if (ignored_[static_cast<std::size_t>(i)] == finger) return true;
  return false;
}

// Takes a finger out of play until it lifts: further touch-downs from it are swallowed, and its
// end event removes it from the list.
void InputSystem::Ignore(std::int64_t finger) {
  if (IsIgnored(finger)) return;
  if (ignoredCount_ == static_cast<int>(ignored_.size())) {
    // Full: forget the oldest (its finger has almost certainly lifted long ago).
    std::move(ignored_.begin() + 1, ignored_.end(), ignored_.begin());
    --ignoredCount_;
  }
  ignored_[static_cast<std::size_t>(ignoredCount_++)] = finger;
}

void InputSystem::Unignore(std::int64_t finger) {
  for (int i = 0; i < ignoredCount_; ++i) {
    if (ignored_[static_cast<std::size_t>(i)] != finger) continue;
    // Shifts the rest down by one and keeps their order, because Ignore drops the front entry as
    // the oldest.
    std::move(ignored_.begin() + i + 1, ignored_.begin() + ignoredCount_, ignored_.begin() + i);
    --ignoredCount_;
    return;
  }
}

// Ids 0 and 2 in use give 1. Touches that ended in this frame still count, so their ids are not
// reused while they can be read. The search ends by touchCount_ at the latest, as no more ids than
// that are taken.
int InputSystem::LowestFreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < touchCount_ && !used; ++i)
      used = touches_[static_cast<std::size_t>(i)].touch.fingerId == id;
    if (!used) return id;
  }
}

bool InputSystem::ApplyTouchDown(const InputEvent& e) {
  if (IsIgnored(e.finger)) return true;
  const int existing = FindTouch(e.finger);
  if (existing >= 0) {
    // The same finger lifted and went down again between two frames: the new touch waits a frame.
    if (IsEnded(touches_[static_cast<std::size_t>(existing)].touch.phase)) return false;
    // A second touch-down from a finger that is already down is treated as a move.
    ApplyTouchMove(e);
    return true;
  }
  if (!multiTouch_ && touchCount_ > 0) {
    if (HasLiveTouch()) {
      Ignore(e.finger);
      return true;
    }
    // Only a touch that ended this frame: the new one is the only touch of the next frame.
    return false;
  }
  // Slots of touches that ended in this frame count as taken. A finger that finds no slot is
  // ignored for the rest of its contact.
  if (touchCount_ == kMaxTouches) {
    Ignore(e.finger);
    return true;
  }
  // Decided only when a finger lands. If the primary finger lifts while others stay down, none of
  // them takes over; the next primary is a finger that lands when no live touch is left.
  const bool becomesPrimary = simulateMouse_ && !hasPrimaryFinger_ && !HasLiveTouch();
  if (becomesPrimary) {
    // The primary button was released in this frame and cannot go down again yet. Waiting here,
    // before a slot is filled, lets the whole touch start in the next frame.
    if (!held_[kPrimaryButton] && buttonChanged_[kPrimaryButton]) return false;
    ApplyButton(kPrimaryButton, true, e.position);
    hasPrimaryFinger_ = true;
    primaryFinger_ = e.finger;
  }
  TouchSlot& s = touches_[static_cast<std::size_t>(touchCount_)];
  s.finger = e.finger;
  s.touch = Touch{};
  s.touch.fingerId = LowestFreeFingerId();
  s.touch.phase = TouchPhase::Began;
  s.touch.position = e.position;
  s.touch.startPosition = e.position;
  // Raised only after the id is chosen, or LowestFreeFingerId would count the unfinished slot as
  // well.
  ++touchCount_;
  return true;
}

void InputSystem::ApplyTouchMove(const InputEvent& e) {
  const int i = FindTouch(e.finger);
  if (i < 0) return;
  Touch& t = touches_[static_cast<std::size_t>(i)].touch;
  if (IsEnded(t.phase)) return;
  // Added up, since several moves of one finger can arrive in a frame.
  t.deltaPosition += e.position - t.position;
  t.position = e.position;
  // Began is kept, so a finger that lands and moves within one frame is still reported as a new
  // touch.
  if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
  if (hasPrimaryFinger_ && primaryFinger_ == e.finger) MovePointer(e.position);
}

bool InputSystem::ApplyTouchEnd(const InputEvent& e, TouchPhase endPhase) {
  // Once it has lifted, the same finger number may start a touch again.
  if (IsIgnored(e.finger)) {
    Unignore(e.finger);
    return true;
  }
  const int i = FindTouch(e.finger);
  if (i < 0) return true;
  Touch& t = touches_[static_cast<std::size_t>(i)].touch;
  if (IsEnded(t.phase)) return true;
  // A touch that began this frame is reported for one frame before it ends.
  if (t.phase == TouchPhase::Began) return false;
  const bool primary = hasPrimaryFinger_ && primaryFinger_ == e.finger;
  // A cancel carries no position, so the touch ends where it last was.
  const Vec2 at = endPhase == TouchPhase::Ended ? e.position : t.position;
  if (primary) {
    // The button went down in this frame, so its release has to wait. Returning before anything is
    // changed keeps the finger primary for the next try.
    if (held_[kPrimaryButton] && buttonChanged_[kPrimaryButton]) return false;
    ApplyButton(kPrimaryButton, false, at);
    hasPrimaryFinger_ = false;
  }
  t.deltaPosition += at - t.position;
  t.position = at;
  t.phase = endPhase;
  return true;
}

// ---------------------------------------------------------------- queries

bool InputSystem::GetPointerButton(int button) const {
  return ValidButton(button) && held_[static_cast<std::size_t>(button)];
}
bool InputSystem::GetPointerButtonDown(int button) const {
  return ValidButton(button) && down_[static_cast<std::size_t>(button)];
}
bool InputSystem::GetPointerButtonUp(int button) const {
  return ValidButton(button) && up_[static_cast<std::size_t>(button)];
}

// A bad index is logged and answered with a static default touch, so the reference is valid either
// way. BeginFrame moves slots around, so copy a touch that is needed past this frame.
const Touch& InputSystem::GetTouch(int index) const {
  static const Touch kNone{};
  if (index < 0 || index >= touchCount_) {
    Log::Error("Input: touch index " + std::to_string(index) + " out of range (" +
               std::to_string(touchCount_) + " touches)");
    return kNone;
  }
  return touches_[static_cast<std::size_t>(index)].touch;
}

bool InputSystem::GetKey(Key key) const {
  return ValidKey(key) && (keys_[static_cast<std::size_t>(key)] & kHeld);
}
bool InputSystem::GetKeyDown(Key key) const {
  return ValidKey(key) && (keys_[static_cast<std::size_t>(key)] & kDown);
}
bool InputSystem::GetKeyUp(Key key) const {
  return ValidKey(key) && (keys_[static_cast<std::size_t>(key)] & kUp);
}

// Pointer buttons count as keys here. Fingers count only through the primary button that they
// simulate.
bool InputSystem::anyKey() const {
  for (auto k : keys_)
    if (k & kHeld) return true;
  return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}

bool InputSystem::anyKeyDown() const {
  for (auto k : keys_)
    if (k & kDown) return true;
  return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

float InputSystem::GetAxis(std::string_view name) const {
  // Two keys for the same direction do not add up, and opposite ones cancel: A with Left gives -1,
  // A with D gives 0.
  auto keyAxis = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    float v = 0;
    if (GetKey(pos1) || GetKey(pos2)) v += 1;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1;
    return v;
  };
  if (name == "Mouse X") return mouseDelta_.x * mouseAxisScale_;
  if (name == "Mouse Y") return mouseDelta_.y * mouseAxisScale_;
  if (name == "Mouse ScrollWheel") return scroll_.y;
  if (name == "Horizontal") return keyAxis(Key::A, Key::Left, Key::D, Key::Right);
  if (name == "Vertical") return keyAxis(Key::S, Key::Down, Key::W, Key::Up);
  // Each unknown name is logged once, as axes tend to be read every frame.
  if (std::find(reportedAxes_.begin(), reportedAxes_.end(), name) == reportedAxes_.end()) {
    reportedAxes_.emplace_back(name);
    Log::Error("Input: unknown axis \"" + std::string(name) + "\"");
  }
  return 0;
}

// ---------------------------------------------------------------- actions

InputAction& InputSystem::AddAction(std::string name, InputActionType type) {
  // Names are unique. Asking for an existing name returns that action with its first type, even if
  // another type was requested.
  if (InputAction* existing = FindAction(name)) {
    if (existing->type() != type)
      Log::Warning("Input: action \"" + name + "\" already exists with another type");
    return *existing;
  }
  // Each action has its own allocation, so references handed out stay valid when the list grows,
  // also in the middle of UpdateActions.
  actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
  return *actions_.back();
}

InputAction* InputSystem::FindAction(std::string_view name) const {
  for (auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

// Actions run in the order they were added. The size is read again on each turn, so one added by a
// callback is updated in the same pass.
void InputSystem::UpdateActions(double realTime) {
  // Index loop: a callback may add actions.
  for (std::size_t i = 0; i < actions_.size(); ++i) actions_[i]->Update(*this, realTime);
}

// ---------------------------------------------------------------- record and replay

void InputSystem::StartRecording(std::function<void(const InputFrame&)> recorder) {
  recorder_ = std::move(recorder);
  // The recording starts at frame 0. A replay uses the same counter, so to run both, start them
  // before the next latch.
  sessionFrame_ = 0;
  recordedScreen_ = {0, 0};
}

void InputSystem::StopRecording() {
  recorder_ = nullptr;
}

// Live events still queued are dropped, but state already latched, such as a held key, carries
// over into the first replayed frame.
void InputSystem::StartReplay(std::shared_ptr<const InputRecording> recording) {
  replay_ = std::move(recording);
  replayCursor_ = 0;
  replayScreen_ = {0, 0};
  sessionFrame_ = 0;
  pending_.clear();
}

void InputSystem::StopReplay() {
  replay_.reset();
  replayCursor_ = 0;
}

// sessionFrame_ is the number of the next frame. If the last recorded frame is 9, frameCount() is
// 10, and this turns true once the latch of frame 9 has run. It is false without a replay and true
// at once for an empty recording.
bool InputSystem::replayFinished() const {
  return replay_ && sessionFrame_ >= replay_->frameCount();
}

}  // namespace engine
