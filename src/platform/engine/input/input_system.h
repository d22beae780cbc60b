// The input system: raw events from the platform backend or from Inject* calls (tests, replays, the
// bot) queue up and are latched once per frame, at the start of the frame, into the state gameplay
// reads (pointer buttons down / up this frame / held, pointer position, touches, keys, mouse motion).
// Input actions are evaluated and their callbacks fired later in the same frame (OnInput).
//
// Latching rule: within one frame a button, key or finger changes at most once. An event that would
// change it again (a press and release that arrived between two frames) waits for the next frame, so
// a tap is always seen as "down" in one frame and "up" in a later one. The queue keeps its order.
//
// The primary pointer (button 0, the pointer position) follows the left mouse button and the first
// finger. With multi-touch off only the first finger is reported; fingers that go down while it is
// held are ignored for their whole life.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/system.h"
#include "platform/engine/input/input_action.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_types.h"

namespace engine {

class InputSystem final : public System {
 public:
  static constexpr int kMaxTouches = 10;

  InputSystem();
  ~InputSystem() override;

  // ---- Injection: applied at the next latch, in call order ----
  void Inject(const InputEvent& event);
  void InjectPointerDown(Vec2 position, int button = kPrimaryButton);
  void InjectPointerUp(Vec2 position, int button = kPrimaryButton);
  void InjectPointerMove(Vec2 position);
  void InjectMouseDelta(Vec2 delta);
  void InjectScroll(Vec2 delta);
  void InjectKeyDown(Key key);
  void InjectKeyUp(Key key);
  void InjectTouchDown(std::int64_t finger, Vec2 position);
  void InjectTouchMove(std::int64_t finger, Vec2 position);
  void InjectTouchUp(std::int64_t finger, Vec2 position);
  void InjectTouchCancel(std::int64_t finger);
  // Releases every held button and key and cancels every touch (the window lost focus, the app went
  // to the background), so nothing stays stuck down.
  void InjectReleaseAll();
  // What happens to the application (see Application), in order with the input around it.
  void InjectFocus(bool gained);
  void InjectBackground(bool entered);
  void InjectLowMemory();
  void InjectResize(int width, int height);
  std::size_t pendingEventCount() const { return pending_.size(); }

  // ---- Latched state of this frame ----
  bool GetPointerButton(int button) const;
  bool GetPointerButtonDown(int button) const;
  bool GetPointerButtonUp(int button) const;
  // Pixels, origin bottom-left.
  Vec2 pointerPosition() const { return pointer_; }
  // Change of the pointer position since the previous frame. The first position after the start, a
  // change of the cursor lock or a return of the focus only places the pointer: where the cursor
  // happens to enter the window is no motion of the player's.
  Vec2 pointerDelta() const { return pointer_ - previousPointer_; }
  // Mouse motion this frame in pixels (y up), including motion while the cursor is locked.
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 scrollDelta() const { return scroll_; }

  int touchCount() const { return touchCount_; }
  // Touches in the order their fingers went down; an index out of range logs an error and gives a
  // canceled touch with id -1.
  const Touch& GetTouch(int index) const;

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  // Escape on the desktop, the back button on Android.
  bool backButtonDown() const { return GetKeyDown(kBackKey); }

  // Named axes: "Mouse X", "Mouse Y" (mouse motion times mouseAxisScale), "Mouse ScrollWheel" (scroll y),
  // "Horizontal", "Vertical" (-1, 0 or 1 from a/d/left/right and s/w/down/up). Unknown names log an
  // error once and read 0.
  float GetAxis(std::string_view name) const;

  // ---- Switches ----
  bool multiTouchEnabled() const { return multiTouch_; }
  // Turning it off cancels every touch but the first at the next latch.
  void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }
  // The first finger also drives the primary pointer (on by default).
  bool simulateMouseWithTouches() const { return simulateMouse_; }
  void SetSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
  // The state only; the platform backend applies it (relative mouse mode, hidden cursor).
  CursorLockMode cursorLockState() const { return cursorLock_; }
  void SetCursorLockState(CursorLockMode mode) { cursorLock_ = mode; }
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Pixels of motion to one unit of the "Mouse X" / "Mouse Y" axes.
  float mouseAxisScale() const { return mouseAxisScale_; }
  void SetMouseAxisScale(float scale) { mouseAxisScale_ = scale; }

  // ---- Actions ----
  // Names are unique: adding an existing name returns the existing action (and logs a warning when
  // the type differs).
  InputAction& AddAction(std::string name, InputActionType type);
  InputAction* FindAction(std::string_view name) const;
  std::size_t actionCount() const { return actions_.size(); }

  // Fired in the input-callback phase of a frame in which the back key went down.
  Event<> backButtonPressed;

  // ---- Record and replay ----
  // Every latched frame (its real frame time and the events applied in it) goes to the recorder.
  void StartRecording(std::function<void(const InputFrame&)> recorder);
  void StopRecording();
  bool recording() const { return static_cast<bool>(recorder_); }
  // Feeds the recording's frames back, frame index 0 at the next latch. Live and injected events are
  // dropped while a replay runs, so the frames see exactly the recorded input.
  void StartReplay(std::shared_ptr<const InputRecording> recording);
  void StopReplay();
  bool replaying() const { return replay_ != nullptr; }
  // All recorded frames have been fed.
  bool replayFinished() const;
  // Frames latched since the recording or replay started.
  std::int64_t sessionFrame() const { return sessionFrame_; }

  // ---- System hooks ----
  void OnLatchInput(World& world) override;
  void OnInput(World& world) override;
  // Latches without a world (tests of the state alone); `realDt` is recorded as the frame time.
  void Latch(float realDt = 0);
  // Evaluates actions at a real time (tests of actions without a world).
  void UpdateActions(double realTime);

 private:
  struct TouchSlot {
    std::int64_t finger = 0;
    Touch touch;
  };

  void BeginFrame();
  bool Apply(const InputEvent& e);
  bool ApplyButton(int button, bool down, Vec2 position);
  bool ApplyKey(Key key, bool down);
  bool ApplyTouchDown(const InputEvent& e);
  bool ApplyTouchEnd(const InputEvent& e, TouchPhase endPhase);
  void ApplyTouchMove(const InputEvent& e);
  void MovePointer(Vec2 position);
  int FindTouch(std::int64_t finger) const;
  bool IsIgnored(std::int64_t finger) const;
  void Ignore(std::int64_t finger);
  void Unignore(std::int64_t finger);
  int LowestFreeFingerId() const;
  bool HasLiveTouch() const;

  std::vector<InputEvent> pending_;
  std::vector<InputEvent> applied_;

  std::array<bool, kPointerButtonCount> held_{};
  std::array<bool, kPointerButtonCount> down_{};
  std::array<bool, kPointerButtonCount> up_{};
  std::array<bool, kPointerButtonCount> buttonChanged_{};
  Vec2 pointer_{0.0f};
  Vec2 previousPointer_{0.0f};
  Vec2 mouseDelta_{0.0f};
  Vec2 scroll_{0.0f};
  bool pointerPlaced_ = false;
  CursorLockMode latchedLock_ = CursorLockMode::None;

  std::array<std::uint8_t, kKeyCount> keys_{};  // bits: held, down, up, changed

  std::array<TouchSlot, kMaxTouches> touches_{};
  int touchCount_ = 0;
  std::array<std::int64_t, kMaxTouches * 2> ignored_{};
  int ignoredCount_ = 0;
  bool hasPrimaryFinger_ = false;
  std::int64_t primaryFinger_ = 0;

  bool multiTouch_ = true;
  bool simulateMouse_ = true;
  CursorLockMode cursorLock_ = CursorLockMode::None;
  bool cursorVisible_ = true;
  float mouseAxisScale_ = 0.1f;

  std::vector<std::unique_ptr<InputAction>> actions_;

  std::function<void(const InputFrame&)> recorder_;
  std::shared_ptr<const InputRecording> replay_;
  std::size_t replayCursor_ = 0;
  // The screen size the replayed events were recorded on (zero: unknown, played as they stand), and
  // the size last written to the recording.
  Vec2 replayScreen_{0, 0};
  Vec2 recordedScreen_{0, 0};
  std::int64_t sessionFrame_ = 0;
  InputFrame frameRecord_;

  mutable std::vector<std::string> reportedAxes_;
};

}  // namespace engine
