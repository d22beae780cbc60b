// The bot's presses on interface buttons: down on the button's middle, up at the next update, through
// the input system, after checking that nothing covers the button there.
#include "app/autoplay.h"
#include "app/detail/autoplay_detail.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"

namespace app {

using detail::kButtonFinger;
using detail::Usable;
using engine::GameObject;
using engine::Vec2;

namespace {

// How long a covered button is waited for before it is clicked all the same (real seconds).
constexpr double kCoveredPatience = 10;

}  // namespace

bool Autoplay::ClickWhenReady(engine::Button* button) {
  if (!Usable(button)) return false;
  if (lastClick_ >= 0 && clock_ - lastClick_ < config.retryDelay) return false;
  // A button under something else (the expanded part of a banner, say) is waited for, as a person
  // waits for it to fold; for a while only.
  Vec2 at;
  const TapReach reach = TapPoint(*button, at);
  if (reach == TapReach::Covered) {
    if (coveredSince_ < 0) coveredSince_ = clock_;
    if (clock_ - coveredSince_ < kCoveredPatience) return false;
  }
  coveredSince_ = -1;
  lastClick_ = clock_;
  ++stats_.clicks;
  if (reach == TapReach::Open) {
    PressAt(at);
  } else {
    button->Click();
  }
  return true;
}

void Autoplay::Press(engine::Button& button) {
  Vec2 at;
  if (TapPoint(button, at) == TapReach::Open) {
    PressAt(at);
  } else {
    button.Click();
  }
}

void Autoplay::PressAt(Vec2 at) {
  engine::InputSystem* input = Input();
  if (!input) return;
  LiftFinger();
  input->InjectTouchDown(kButtonFinger, at);
  pressDown_ = true;
  pressAt_ = at;
}

Autoplay::TapReach Autoplay::TapPoint(const engine::Button& button, Vec2& at) {
  engine::UiSystem* ui = Ui();
  const engine::UiRect* rect = button.gameObject().GetComponent<engine::UiRect>();
  if (!ui || !Input() || !rect || !rect->laidOut()) return TapReach::Unknown;
  at = rect->screenRect().center();
  // The topmost thing under that point must be the button or a part of it (its label, say).
  GameObject* hit = ui->Raycast(at);
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &button.gameObject()) return TapReach::Open;
  return TapReach::Covered;
}

bool Autoplay::AdvancePress() {
  if (!pressDown_) return false;
  pressDown_ = false;
  if (engine::InputSystem* input = Input()) input->InjectTouchUp(kButtonFinger, pressAt_);
  return true;
}

engine::Button* Autoplay::FindButtonNamed(GameObject& root, std::string_view name) {
  buttonScratch_.clear();
  root.GetComponentsInChildren(buttonScratch_);
  for (engine::Button* b : buttonScratch_)
    if (b->gameObject().name() == name) return b;
  return nullptr;
}

}  // namespace app
