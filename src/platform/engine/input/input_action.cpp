/*
 * Turns control paths and composites into action values, and changes of those values into started,
 * performed and canceled reports. InputAction::Update reads the bindings, keeps the longest vector
 * and hands it to UpdateButton or UpdateValue by action type; a button with interactions steps a
 * small state machine for each of them. Everything reaches listeners through Report, whose
 * callbacks may disable the action, so code that would report again checks enabled_ first.
 * Composites come from a shared registry of factories and read their parts through a context
 * filled in for each read.
 */
#include "platform/engine/input/input_action.h"

#include <cmath>
#include <utility>

#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// Frame times add up in floating point; a hold of exactly the minimum must still count.
constexpr double kTimeEpsilon = 1e-6;

struct NamedControl {
  std::string_view path;
  InputControl control;
};
// Several paths may lead to one control: "mouse/left" and "pointer/press" both read PointerPress,
// while "mouse/delta" and "pointer/delta" are different controls. Paths are compared whole and
// case-sensitively.
constexpr NamedControl kControls[] = {
    {"pointer/press", InputControl::PointerPress},
    {"pointer/position", InputControl::PointerPosition},
    {"pointer/delta", InputControl::PointerDelta},
    {"mouse/left", InputControl::PointerPress},
    {"mouse/right", InputControl::PointerSecondary},
    {"mouse/middle", InputControl::PointerMiddle},
    {"mouse/position", InputControl::PointerPosition},
    {"mouse/delta", InputControl::MouseDelta},
    {"mouse/scroll", InputControl::Scroll},
    {"touch/primary/press", InputControl::PrimaryTouchPress},
    {"touch/primary/position", InputControl::PrimaryTouchPosition},
    {"touch/primary/delta", InputControl::PrimaryTouchDelta},
};
// Keys are not in the table: what follows this prefix goes to KeyFromName, so "key/space" looks up
// "space".
constexpr std::string_view kKeyPrefix = "key/";

struct CompositeEntry {
  std::string name;
  InputCompositeFactory factory;
};

// A function-local static is built on first use, so a registration made during static
// initialization still finds the built-in composites in place.
std::vector<CompositeEntry>& CompositeRegistry() {
  static std::vector<CompositeEntry> registry = [] {
    std::vector<CompositeEntry> r;
    r.push_back({"Vector2D", [] { return std::make_unique<Vector2DComposite>(); }});
    r.push_back({"Axis1D", [] { return std::make_unique<Axis1DComposite>(); }});
    return r;
  }();
  return registry;
}

// Primary means the first touch in the list at this moment, not a finger followed by its id. The
// pointer refers to what GetTouch returns by reference, so it is used at once and not kept.
const Touch* PrimaryTouch(const InputSystem& input) {
  if (input.touchCount() == 0) return nullptr;
  return &input.GetTouch(0);
}

}  // namespace

// ---------------------------------------------------------------- controls

std::optional<InputControlPath> ParseControlPath(std::string_view path, std::string* why) {
  for (const NamedControl& c : kControls)
    if (c.path == path) return InputControlPath{c.control, Key::None};
  // substr clamps its length, so a path shorter than the prefix just compares unequal.
  if (path.substr(0, kKeyPrefix.size()) == kKeyPrefix) {
    Key key = KeyFromName(path.substr(kKeyPrefix.size()));
    if (key != Key::None) return InputControlPath{InputControl::KeyButton, key};
    // `why` may be null, and it is written only on failure.
    if (why) *why = "unknown key \"" + std::string(path.substr(kKeyPrefix.size())) + "\"";
    return std::nullopt;
  }
  if (why) *why = "unknown control \"" + std::string(path) + "\"";
  return std::nullopt;
}

// Every control is widened to a Vec2 so that different kinds can be compared by length. A button
// reads (1, 0) or (0, 0), which puts a held one above the 0.5 press threshold of UpdateButton.
Vec2 ReadControl(const InputControlPath& path, const InputSystem& input) {
  auto button = [](bool b) { return Vec2(b ? 1.0f : 0.0f, 0.0f); };
  switch (path.control) {
    case InputControl::None:
      return Vec2(0.0f);
    case InputControl::PointerPress:
      return button(input.GetPointerButton(kPrimaryButton));
    case InputControl::PointerSecondary:
      return button(input.GetPointerButton(kSecondaryButton));
    case InputControl::PointerMiddle:
      return button(input.GetPointerButton(kMiddleButton));
    case InputControl::PointerPosition:
      return input.pointerPosition();
    case InputControl::PointerDelta:
      return input.pointerDelta();
    case InputControl::MouseDelta:
      return input.mouseDelta();
    case InputControl::Scroll:
      return input.scrollDelta();
    case InputControl::KeyButton:
      return button(input.GetKey(path.key));
    case InputControl::PrimaryTouchPress: {
      const Touch* t = PrimaryTouch(input);
      // A listed touch can already be in its Ended or Canceled phase, and it must then read as
      // released.
      return button(t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled);
    }
    case InputControl::PrimaryTouchPosition: {
      const Touch* t = PrimaryTouch(input);
      return t ? t->position : Vec2(0.0f);
    }
    case InputControl::PrimaryTouchDelta: {
      const Touch* t = PrimaryTouch(input);
      return t ? t->deltaPosition : Vec2(0.0f);
    }
  }
  return Vec2(0.0f);
}

// ---------------------------------------------------------------- composites

void InputCompositeParts::Declare(std::string_view name, int& partId) {
  // The id is the position counted from 1, taken after the append: Vector2D gets up 1, down 2,
  // left 3, right 4. Zero stays free as the "no such part" answer of IdOf.
  names_.emplace_back(name);
  partId = static_cast<int>(names_.size());
}

int InputCompositeParts::IdOf(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

// A part may have several controls, and the longest vector wins, the earlier one on a tie. A part
// without controls reads zero.
Vec2 InputBindingCompositeContext::ReadValueVec2(int partId) const {
  Vec2 best(0.0f);
  float bestLength = -1;
  for (const Part& p : *parts_) {
    if (p.id != partId) continue;
    Vec2 v = ReadControl(p.control, *input_);
    float l = glm::length(v);
    if (l > bestLength) best = v, bestLength = l;
  }
  return best;
}

// Compares by magnitude but keeps the sign: of 0.3 and -0.8 the result is -0.8. Only x is read,
// which is where buttons put their value.
float InputBindingCompositeContext::ReadValueFloat(int partId) const {
  float best = 0;
  for (const Part& p : *parts_) {
    if (p.id != partId) continue;
    float v = ReadControl(p.control, *input_).x;
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

// Registering a known name replaces its factory in place. Composites already added to actions are
// not rebuilt; only later AddCompositeBinding calls use the new factory.
void RegisterInputComposite(std::string name, InputCompositeFactory factory) {
  auto& registry = CompositeRegistry();
  for (auto& e : registry) {
    if (e.name == name) {
      e.factory = std::move(factory);
      return;
    }
  }
  registry.push_back({std::move(name), std::move(factory)});
}

bool IsInputCompositeRegistered(std::string_view name) {
  for (auto& e : CompositeRegistry())
    if (e.name == name) return true;
  return false;
}

void Vector2DComposite::DeclareParts(InputCompositeParts& parts) {
  parts.Declare("up", up);
  parts.Declare("down", down);
  parts.Declare("left", left);
  parts.Declare("right", right);
}

// Opposite parts cancel out, so left and right together give x = 0. Up and right together give (1,
// 1), about 1.41 long, before `normalize` is applied.
Vec2 Vector2DComposite::ReadValue(const InputBindingCompositeContext& context) {
  Vec2 v(context.ReadValueFloat(right) - context.ReadValueFloat(left),
         context.ReadValueFloat(up) - context.ReadValueFloat(down));
  return normalize ? Normalize(v) : v;
}

void Axis1DComposite::DeclareParts(InputCompositeParts& parts) {
  parts.Declare("negative", negative);
  parts.Declare("positive", positive);
}

// The axis lies in x: -1 for negative, 1 for positive, 0 when both or neither are held.
Vec2 Axis1DComposite::ReadValue(const InputBindingCompositeContext& context) {
  return Vec2(context.ReadValueFloat(positive) - context.ReadValueFloat(negative), 0.0f);
}

InputCompositeBuilder& InputCompositeBuilder::With(std::string_view part, std::string_view path) {
  // A builder from a failed AddCompositeBinding has no action; ignoring the call lets a chain run
  // on after the one logged error.
  if (!action_) return *this;
  // Looked up by index each time, because adding another composite may reallocate composites_ and
  // would leave a stored reference dangling.
  auto& c = action_->composites_[index_];
  const int id = c.names.IdOf(part);
  if (id == 0) {
    Log::Error("Input: action \"" + action_->name() + "\": composite has no part \"" + std::string(part) +
               "\"");
    return *this;
  }
  std::string why;
  auto control = ParseControlPath(path, &why);
  if (!control) {
    Log::Error("Input: action \"" + action_->name() + "\", part \"" + std::string(part) + "\": " + why);
    return *this;
  }
  // Giving the same part again adds a further control instead of replacing the first.
  c.parts.push_back({id, *control});
  return *this;
}

InputBindingComposite* InputCompositeBuilder::composite() const {
  return action_ ? action_->composites_[index_].composite.get() : nullptr;
}

// ---------------------------------------------------------------- actions

InputAction::InputAction(std::string name, InputActionType type) : name_(std::move(name)), type_(type) {}

// A path that does not parse is logged and skipped; the action keeps its other bindings and the
// chain goes on.
InputAction& InputAction::AddBinding(std::string_view path) {
  std::string why;
  auto control = ParseControlPath(path, &why);
  if (!control) {
    Log::Error("Input: action \"" + name_ + "\": " + why);
    return *this;
  }
  bindings_.push_back({*control});
  return *this;
}

InputCompositeBuilder InputAction::AddCompositeBinding(std::string_view compositeName) {
  InputCompositeBuilder builder;
  for (auto& e : CompositeRegistry()) {
    if (e.name != compositeName) continue;
    Composite c;
    c.composite = e.factory();
    // A factory that returns null ends in the same error as an unknown name.
    if (!c.composite) break;
    // The parts must be declared before the builder is handed out, since With resolves part names
    // through c.names.
    c.composite->DeclareParts(c.names);
    composites_.push_back(std::move(c));
    builder.action_ = this;
    builder.index_ = composites_.size() - 1;
    return builder;
  }
  Log::Error("Input: action \"" + name_ + "\": unknown composite \"" + std::string(compositeName) + "\"");
  return builder;
}

InputAction& InputAction::AddInteraction(InputInteraction interaction) {
  if (type_ != InputActionType::Button) {
    Log::Warning("Input: action \"" + name_ + "\": interactions apply to button actions only");
    return *this;
  }
  // From the first interaction on, default_ is no longer stepped, and UpdateButton reports through
  // the interactions alone.
  interactions_.push_back({interaction});
  return *this;
}

// Reports nothing itself. After a Disable the pressed flags are clear, so a button still held when
// the action is enabled again counts as a new press at the next Update.
void InputAction::Enable() {
  if (enabled_) return;
  enabled_ = true;
  default_.phase = InputActionPhase::Waiting;
  for (auto& s : interactions_) s.phase = InputActionPhase::Waiting;
}

// Cancels what is under way, so listeners that saw a start also see an end. The reports go out
// before the fields are reset and so carry the last value, stamped with the time of the last
// Update because no clock is passed in. A pass-through action has no start and gets no cancel.
void InputAction::Disable() {
  if (!enabled_) return;
  // Performed counts as in progress because a default press or a completed hold keeps that phase
  // until release.
  auto inProgress = [](InputActionPhase p) {
    return p == InputActionPhase::Started || p == InputActionPhase::Performed;
  };
  if (type_ == InputActionType::Button) {
    if (interactions_.empty()) {
      if (inProgress(default_.phase))
        Report(InputActionPhase::Canceled, InteractionKind::Default, lastTime_, default_.startTime);
    }
    for (auto& s : interactions_) {
      if (inProgress(s.phase)) Report(InputActionPhase::Canceled, s.config.kind, lastTime_, s.startTime);
      s.phase = InputActionPhase::Waiting;
      s.pressed = false;
    }
  } else if (type_ == InputActionType::Value && valueActive_) {
    Report(InputActionPhase::Canceled, InteractionKind::Default, lastTime_, default_.startTime);
  }
  enabled_ = false;
  default_.phase = InputActionPhase::Waiting;
  default_.pressed = false;
  pressed_ = false;
  valueActive_ = false;
  // With lastValue_ back at zero, a pass-through action that is enabled again while its control is
  // away from zero reports at the next Update.
  value_ = lastValue_ = Vec2(0.0f);
  pressedThisFrame_ = releasedThisFrame_ = performedThisFrame_ = false;
}

// With several interactions, the first one added that is not waiting decides. A pass-through
// action keeps no lasting phase and reads Waiting while enabled.
InputActionPhase InputAction::phase() const {
  if (!enabled_) return InputActionPhase::Disabled;
  if (type_ == InputActionType::Button) {
    if (interactions_.empty()) return default_.phase;
    for (auto& s : interactions_)
      if (s.phase != InputActionPhase::Waiting) return s.phase;
    return InputActionPhase::Waiting;
  }
  if (type_ == InputActionType::Value)
    return valueActive_ ? InputActionPhase::Performed : InputActionPhase::Waiting;
  return InputActionPhase::Waiting;
}

// The longest vector wins instead of a sum, so two bindings held together do not add up: (0.5, 0)
// and (0, -1) give (0, -1). On a tie the earlier one stays, with plain bindings ahead of
// composites.
Vec2 InputAction::ReadBindings(const InputSystem& input) {
  Vec2 best(0.0f);
  float bestLength = -1;
  auto consider = [&](Vec2 v) {
    float l = glm::length(v);
    if (l > bestLength) best = v, bestLength = l;
  };
  for (const Binding& b : bindings_) consider(ReadControl(b.control, input));
  for (Composite& c : composites_) {
    InputBindingCompositeContext ctx;
    ctx.parts_ = &c.parts;
    ctx.input_ = &input;
    consider(c.composite->ReadValue(ctx));
  }
  return best;
}

// The this-frame flags last until the next call, so this must run once per frame to keep them true
// to their names. A disabled action still records time and pointer position but reads no bindings.
void InputAction::Update(const InputSystem& input, double now) {
  lastTime_ = now;
  pointer_ = input.pointerPosition();
  pressedThisFrame_ = releasedThisFrame_ = performedThisFrame_ = false;
  if (!enabled_) return;
  value_ = ReadBindings(input);
  if (type_ == InputActionType::Button)
    UpdateButton(now);
  else
    UpdateValue(now);
}

void InputAction::UpdateButton(double now) {
  const float magnitude = glm::length(value_);
  // This fixed threshold drives pressed_ and the default behavior; each interaction has its own
  // pressPoint. With a pressPoint of 0.7, a magnitude of 0.6 sets pressed_ yet starts no
  // interaction.
  const bool pressed = magnitude >= 0.5f;
  pressedThisFrame_ = pressed && !pressed_;
  releasedThisFrame_ = !pressed && pressed_;
  pressed_ = pressed;

  if (interactions_.empty()) {
    InteractionState& s = default_;
    if (pressedThisFrame_) {
      s.startTime = now;
      // Set before the reports, so a started callback that disables the action finds a press in
      // progress and cancels it; the enabled_ check then holds back performed.
      s.phase = InputActionPhase::Performed;
      Report(InputActionPhase::Started, InteractionKind::Default, now, now);
      if (enabled_) Report(InputActionPhase::Performed, InteractionKind::Default, now, now);
    } else if (releasedThisFrame_ && s.phase != InputActionPhase::Waiting) {
      // Back to Waiting before the report, so a Disable from the canceled callback does not cancel
      // a second time.
      s.phase = InputActionPhase::Waiting;
      Report(InputActionPhase::Canceled, InteractionKind::Default, now, s.startTime);
    }
    return;
  }
  // Index loop: a callback may disable the action, which resets the states.
  for (std::size_t i = 0; i < interactions_.size() && enabled_; ++i) StepInteraction(i, magnitude, now);
}

// Advances one interaction by one update. Edges come from its own pressed flag and press point, so
// interactions on the same action can start and end at different times.
void InputAction::StepInteraction(std::size_t index, float magnitude, double now) {
  InteractionState& s = interactions_[index];
  const bool pressed = magnitude >= s.config.pressPoint;
  const bool pressEdge = pressed && !s.pressed;
  const bool releaseEdge = !pressed && s.pressed;
  s.pressed = pressed;
  const InteractionKind kind = s.config.kind;
  // Measured from the start time held before this step, which suits a release. With a duration of
  // 0.1 a measured 0.0999995 still passes thanks to the epsilon. Hold may restart the clock below
  // and therefore measures again.
  const bool heldLongEnough = now - s.startTime + kTimeEpsilon >= s.config.duration;

  // Reports may run callbacks that disable the action; `s` stays valid (the vector does not change size).
  switch (kind) {
    case InteractionKind::Default:
      if (pressEdge) {
        s.startTime = now;
        s.phase = InputActionPhase::Performed;
        Report(InputActionPhase::Started, kind, now, now);
        if (enabled_) Report(InputActionPhase::Performed, kind, now, now);
      } else if (releaseEdge && s.phase != InputActionPhase::Waiting) {
        s.phase = InputActionPhase::Waiting;
        Report(InputActionPhase::Canceled, kind, now, s.startTime);
      }
      break;
    // The outcome is decided only at release: with a duration of 0.1, letting go after 0.15
    // performs and after 0.05 cancels. The phase is Waiting again by then, so a performed slow tap
    // shows in performedThisFrame_ and not in phase().
    case InteractionKind::SlowTap:
      if (pressEdge) {
        s.startTime = now;
        s.phase = InputActionPhase::Started;
        Report(InputActionPhase::Started, kind, now, now);
      } else if (releaseEdge && s.phase == InputActionPhase::Started) {
        s.phase = InputActionPhase::Waiting;
        Report(heldLongEnough ? InputActionPhase::Performed : InputActionPhase::Canceled, kind, now,
               s.startTime);
      }
      break;
    // Performs while the button is still down. The release then reports canceled too, so a
    // completed hold gives started, performed, canceled.
    case InteractionKind::Hold:
      if (pressEdge) {
        s.startTime = now;
        s.phase = InputActionPhase::Started;
        Report(InputActionPhase::Started, kind, now, now);
        if (!enabled_) break;
      }
      // Not chained to the press branch, so a duration of 0 performs in the same step as the
      // press. Leaving the Started phase keeps performed to one report per press.
      if (pressed && s.phase == InputActionPhase::Started &&
          now - s.startTime + kTimeEpsilon >= s.config.duration) {
        s.phase = InputActionPhase::Performed;
        Report(InputActionPhase::Performed, kind, now, s.startTime);
      } else if (releaseEdge && s.phase != InputActionPhase::Waiting) {
        s.phase = InputActionPhase::Waiting;
        Report(InputActionPhase::Canceled, kind, now, s.startTime);
      }
      break;
    // Fails as soon as the duration has passed, without waiting for the release, which then finds
    // Waiting and reports nothing. With a duration of 0.2, letting go at 0.15 performs, while
    // still holding at 0.25 cancels.
    case InteractionKind::Tap:
      if (pressEdge) {
        s.startTime = now;
        s.phase = InputActionPhase::Started;
        Report(InputActionPhase::Started, kind, now, now);
      } else if (s.phase == InputActionPhase::Started) {
        // The epsilon works in the player's favor here as well: a tap of exactly the duration
        // still counts.
        const bool tooLong = now - s.startTime > s.config.duration + kTimeEpsilon;
        if (releaseEdge || tooLong) {
          s.phase = InputActionPhase::Waiting;
          Report(releaseEdge && !tooLong ? InputActionPhase::Performed : InputActionPhase::Canceled, kind,
                 now, s.startTime);
        }
      }
      break;
  }
}

// Any length above zero is active. The values 0, (1, 0), (1, 0), (2, 0), 0 give nothing, then
// started and performed, nothing, performed, and canceled.
void InputAction::UpdateValue(double now) {
  const bool active = glm::length(value_) > 0.0f;
  const bool changed = value_ != lastValue_;
  // Stored before any report, so that a callback disabling the action leaves lastValue_ at zero.
  lastValue_ = value_;
  // Pass-through reports every change as performed, the return to zero included, with no started
  // or canceled around it.
  if (type_ == InputActionType::PassThrough) {
    if (changed) Report(InputActionPhase::Performed, InteractionKind::Default, now, now);
    return;
  }
  if (active && !valueActive_) {
    valueActive_ = true;
    default_.startTime = now;
    Report(InputActionPhase::Started, InteractionKind::Default, now, now);
    if (enabled_) Report(InputActionPhase::Performed, InteractionKind::Default, now, now);
  } else if (active && changed) {
    Report(InputActionPhase::Performed, InteractionKind::Default, now, default_.startTime);
  } else if (!active && valueActive_) {
    // Cleared first, so a Disable from the canceled callback does not report the end twice.
    valueActive_ = false;
    Report(InputActionPhase::Canceled, InteractionKind::Default, now, default_.startTime);
  }
}

// Invokes the event of the phase first and then the component subscriptions, which receive all
// three phases through one handler and tell them apart by ctx.phase.
void InputAction::Report(InputActionPhase phase, InteractionKind kind, double now, double startTime) {
  InputActionContext ctx;
  ctx.action = this;
  ctx.phase = phase;
  ctx.interaction = kind;
  ctx.time = now;
  ctx.startTime = startTime;
  ctx.pointerPosition = pointer_;
  ctx.value = value_;
  switch (phase) {
    case InputActionPhase::Started:
      started.Invoke(ctx);
      break;
    case InputActionPhase::Performed:
      // Set before the event, so a callback that asks already sees it.
      performedThisFrame_ = true;
      performed.Invoke(ctx);
      break;
    case InputActionPhase::Canceled:
      canceled.Invoke(ctx);
      break;
    default:
      return;
  }
  // Above zero, Unsubscribe only marks entries, which keeps the indexes valid and the running
  // handler alive even in nested reports. The outermost report erases the marked ones.
  ++reportDepth_;
  // Index loop: handlers may subscribe (they join from the next report) or unsubscribe.
  const std::size_t n = subscriptions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Refers to the heap object, not the vector slot, so it survives a handler whose Subscribe
    // reallocates the vector.
    Subscription& s = *subscriptions_[i];
    if (s.removed) continue;
    Component* owner = s.owner.get();
    if (!owner) {
      s.removed = true;
      continue;
    }
    // A disabled or inactive owner misses this report but stays subscribed; only a destroyed one
    // is dropped.
    if (owner->isActiveAndEnabled()) s.handler(ctx);
  }
  if (--reportDepth_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return s->removed; });
}

// An owner may subscribe more than once, and each of its handlers is then called in order of
// subscription.
void InputAction::Subscribe(Component& owner, std::function<void(const InputActionContext&)> handler) {
  subscriptions_.push_back(
      std::make_unique<Subscription>(Subscription{Ref<Component>(owner), std::move(handler)}));
}

// Drops all handlers of the owner. During a report the mark alone is enough to stop those not yet
// reached.
void InputAction::Unsubscribe(const Component& owner) {
  for (auto& s : subscriptions_)
    if (s->owner.handle() == owner.handle()) s->removed = true;
  if (reportDepth_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return s->removed; });
}

// Entries whose owner is gone are left out, although they stay in the vector until a report comes
// across them.
std::size_t InputAction::subscriptionCount() const {
  std::size_t n = 0;
  for (auto& s : subscriptions_) n += !s->removed && s->owner ? 1 : 0;
  return n;
}

}  // namespace engine
