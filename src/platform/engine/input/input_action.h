// Input actions: named inputs bound to one or more controls (or composites of controls) that report
// their progress through started / performed / canceled callbacks. The input system evaluates every
// enabled action once per frame, after the physics steps and before the per-frame hooks, so gameplay
// sees an action's callbacks before its own update of the same frame.
//
// Control paths:
//   pointer/press  pointer/position  pointer/delta        primary pointer (left mouse or first finger)
//   mouse/left  mouse/right  mouse/middle  mouse/position  mouse/delta  mouse/scroll
//   key/<name>                                           e.g. key/space, key/w, key/left shift
//   touch/primary/press  touch/primary/position  touch/primary/delta
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/input/input_types.h"

namespace engine {

class InputSystem;
class InputAction;

enum class InputActionType : std::uint8_t {
  Button,       // pressed / released; interactions shape the phases
  Value,        // started when it leaves zero, performed on every change, canceled back at zero
  PassThrough,  // performed on every change, nothing else
};

enum class InputActionPhase : std::uint8_t { Disabled, Waiting, Started, Performed, Canceled };

enum class InteractionKind : std::uint8_t {
  Default,  // a plain press: started and performed on press, canceled on release (also without interactions)
  SlowTap,  // started on press; performed on a release after `duration`; canceled on an earlier release
  Hold,     // started on press; performed once held for `duration`; canceled on release (before or after)
  Tap,      // started on press; performed on a release within `duration`; canceled once held longer
};

struct InputInteraction {
  InteractionKind kind = InteractionKind::Default;
  float duration = 0;
  // Actuation at which a control counts as pressed (buttons read 0 or 1).
  float pressPoint = 0.5f;

  static InputInteraction SlowTap(float minSeconds) { return {InteractionKind::SlowTap, minSeconds}; }
  static InputInteraction Hold(float seconds) { return {InteractionKind::Hold, seconds}; }
  static InputInteraction Tap(float maxSeconds) { return {InteractionKind::Tap, maxSeconds}; }
};

struct InputActionContext {
  const InputAction* action = nullptr;
  InputActionPhase phase = InputActionPhase::Waiting;
  // The interaction that reported this phase.
  InteractionKind interaction = InteractionKind::Default;
  // Real (unscaled) seconds: input keeps working while the game is paused.
  double time = 0;
  double startTime = 0;
  // The primary pointer in pixels, origin bottom-left.
  Vec2 pointerPosition{0.0f};
  // The action's value (buttons: 0 or 1 in x; one-axis values in x).
  Vec2 value{0.0f};

  bool started() const { return phase == InputActionPhase::Started; }
  bool performed() const { return phase == InputActionPhase::Performed; }
  bool canceled() const { return phase == InputActionPhase::Canceled; }
  double duration() const { return time - startTime; }
  Vec2 ReadValueVec2() const { return value; }
  float ReadValueFloat() const { return value.x; }
  bool ReadValueAsButton() const { return glm::length(value) >= 0.5f; }
};

// ---- controls ------------------------------------------------------------------------------------

enum class InputControl : std::uint8_t {
  None,
  PointerPress,
  PointerSecondary,
  PointerMiddle,
  PointerPosition,
  PointerDelta,
  MouseDelta,
  Scroll,
  KeyButton,
  PrimaryTouchPress,
  PrimaryTouchPosition,
  PrimaryTouchDelta,
};

struct InputControlPath {
  InputControl control = InputControl::None;
  Key key = Key::None;
};

// Nothing (and the reason in `why`) for a path that names no control.
std::optional<InputControlPath> ParseControlPath(std::string_view path, std::string* why = nullptr);
// The control's current latched value: buttons 0 or 1 in x, positions and deltas in pixels.
Vec2 ReadControl(const InputControlPath& path, const InputSystem& input);

// ---- composites ----------------------------------------------------------------------------------

// Handed to a composite when it is bound: the composite names its parts and receives their ids.
class InputCompositeParts {
 public:
  void Declare(std::string_view name, int& partId);
  int IdOf(std::string_view name) const;

 private:
  friend class InputAction;
  std::vector<std::string> names_;  // id = index + 1
};

// What a composite reads its parts through while it computes its value.
class InputBindingCompositeContext {
 public:
  // When several controls are bound to one part, the one with the largest magnitude wins.
  Vec2 ReadValueVec2(int partId) const;
  float ReadValueFloat(int partId) const;
  bool ReadValueAsButton(int partId) const { return ReadValueFloat(partId) >= 0.5f; }

 private:
  friend class InputAction;
  struct Part {
    int id;
    InputControlPath control;
  };
  const std::vector<Part>* parts_ = nullptr;
  const InputSystem* input_ = nullptr;
};

class InputBindingComposite {
 public:
  virtual ~InputBindingComposite() = default;
  virtual void DeclareParts(InputCompositeParts& parts) = 0;
  // One-axis composites return their value in x.
  virtual Vec2 ReadValue(const InputBindingCompositeContext& context) = 0;
};

using InputCompositeFactory = std::function<std::unique_ptr<InputBindingComposite>()>;

// Composites are found by name when a binding is added. Built in: "Vector2D" (parts up, down, left,
// right; `normalize` on by default) and "Axis1D" (parts negative, positive).
void RegisterInputComposite(std::string name, InputCompositeFactory factory);
template <class T>
void RegisterInputComposite(std::string name) {
  RegisterInputComposite(std::move(name), [] { return std::make_unique<T>(); });
}
bool IsInputCompositeRegistered(std::string_view name);

class Vector2DComposite : public InputBindingComposite {
 public:
  int up = 0, down = 0, left = 0, right = 0;
  // Diagonals have length 1 instead of sqrt(2).
  bool normalize = true;
  void DeclareParts(InputCompositeParts& parts) override;
  Vec2 ReadValue(const InputBindingCompositeContext& context) override;
};

class Axis1DComposite : public InputBindingComposite {
 public:
  int negative = 0, positive = 0;
  void DeclareParts(InputCompositeParts& parts) override;
  Vec2 ReadValue(const InputBindingCompositeContext& context) override;
};

// Returned by InputAction::AddCompositeBinding to attach the composite's parts.
class InputCompositeBuilder {
 public:
  // Binds a control path to a named part; unknown parts and paths are logged and skipped.
  InputCompositeBuilder& With(std::string_view part, std::string_view path);
  bool ok() const { return action_ != nullptr; }
  InputBindingComposite* composite() const;
  // The composite as its own type, to set its parameters (null for another type or a failed binding).
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(composite());
  }

 private:
  friend class InputAction;
  InputAction* action_ = nullptr;
  std::size_t index_ = 0;
};

// ---- actions -------------------------------------------------------------------------------------

class InputAction {
 public:
  InputAction(std::string name, InputActionType type);
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  InputActionType type() const { return type_; }

  // A direct binding; an unknown path is logged and ignored.
  InputAction& AddBinding(std::string_view path);
  // A composite binding by registered name; an unknown name is logged and gives a builder that is not ok.
  InputCompositeBuilder AddCompositeBinding(std::string_view compositeName);
  // Interactions shape the phases of button actions. Each interaction reports its own phases, tagged
  // with its kind in the context.
  InputAction& AddInteraction(InputInteraction interaction);

  // Actions start enabled. Disabling cancels what is in progress.
  void Enable();
  void Disable();
  bool enabled() const { return enabled_; }

  // Waiting, Started or Performed (Disabled when off); with interactions, the first one in progress.
  InputActionPhase phase() const;
  Vec2 ReadValueVec2() const { return value_; }
  float ReadValueFloat() const { return value_.x; }
  bool isPressed() const { return pressed_; }
  bool WasPressedThisFrame() const { return pressedThisFrame_; }
  bool WasReleasedThisFrame() const { return releasedThisFrame_; }
  bool WasPerformedThisFrame() const { return performedThisFrame_; }

  Event<const InputActionContext&> started;
  Event<const InputActionContext&> performed;
  Event<const InputActionContext&> canceled;

  // A component's handler of every phase (started, performed, canceled), called after the three events
  // and only while the component is active and enabled. Actions outlive scenes, so the subscription
  // ends by itself when the component is destroyed.
  void Subscribe(Component& owner, std::function<void(const InputActionContext&)> handler);
  void Unsubscribe(const Component& owner);
  std::size_t subscriptionCount() const;

 private:
  friend class InputSystem;
  friend class InputCompositeBuilder;

  struct Binding {
    InputControlPath control;
  };
  struct Composite {
    std::unique_ptr<InputBindingComposite> composite;
    InputCompositeParts names;
    std::vector<InputBindingCompositeContext::Part> parts;
  };
  struct Subscription {
    Ref<Component> owner;
    std::function<void(const InputActionContext&)> handler;
    bool removed = false;
  };
  struct InteractionState {
    InputInteraction config;
    InputActionPhase phase = InputActionPhase::Waiting;
    double startTime = 0;
    bool pressed = false;
  };

  Vec2 ReadBindings(const InputSystem& input);
  void Update(const InputSystem& input, double now);
  void UpdateButton(double now);
  void UpdateValue(double now);
  void StepInteraction(std::size_t index, float magnitude, double now);
  void Report(InputActionPhase phase, InteractionKind kind, double now, double startTime);

  std::string name_;
  InputActionType type_;
  bool enabled_ = true;
  std::vector<Binding> bindings_;
  std::vector<Composite> composites_;
  std::vector<InteractionState> interactions_;
  // Pointers keep a running handler in place when another subscribes from inside it.
  std::vector<std::unique_ptr<Subscription>> subscriptions_;
  int reportDepth_ = 0;
  InteractionState default_;
  Vec2 value_{0.0f};
  Vec2 lastValue_{0.0f};
  Vec2 pointer_{0.0f};
  bool valueActive_ = false;
  double lastTime_ = 0;
  bool pressed_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool performedThisFrame_ = false;
};

}  // namespace engine
