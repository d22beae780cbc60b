// The bot's playing finger: a quick tap, or a press held until the web holds something, dragged and
// released; kept off the screen's edges and the interface.
#include <algorithm>
#include <cmath>

#include "app/autoplay.h"
#include "app/detail/autoplay_detail.h"
#include "game/game_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/ui_system.h"
#include "web/throw_and_grab.h"

namespace app {

using detail::kFinger;
using engine::Vec2;

namespace {

// The pause between a re-arming tap and the shot it makes room for.
constexpr double kReArmGap = 0.05;

Vec2 Clamp(Vec2 p, Vec2 size, float margin) {
  return {std::clamp(p.x, margin, std::max(margin, size.x - margin)),
          std::clamp(p.y, margin, std::max(margin, size.y - margin))};
}

}  // namespace

void Autoplay::StartGesture(GestureKind kind, Vec2 start, Vec2 end) {
  engine::InputSystem* input = Input();
  if (!input) return;
  gesture_ = Gesture{};
  gesture_.kind = kind;
  gesture_.down = true;
  gesture_.start = start;
  gesture_.end = end;
  gesture_.current = start;
  input->InjectTouchDown(kFinger, start);
}

void Autoplay::AdvanceGesture(float realDt) {
  engine::InputSystem* input = Input();
  if (!input) {
    gesture_ = Gesture{};
    return;
  }
  Gesture& g = gesture_;
  // The press injected in one update is latched at the start of the next frame: from then on the
  // web counts the finger's time down.
  ++g.frames;
  g.heldGame += world().time().deltaTime();

  if (g.kind != GestureKind::Grab) {
    if (g.frames < std::clamp(config.tapFrames, 1, 2)) return;
    input->InjectTouchUp(kFinger, g.current);
    const GestureKind kind = g.kind;
    gesture_ = Gesture{};
    nextShotAt_ = clock_ + (kind == GestureKind::ReArm
                                ? kReArmGap
                                : config.shotInterval + rng_.Range(0, std::max(0.0f, config.shotJitter)));
    return;
  }

  if (!g.dragging) {
    if (g.heldGame < config.grabHoldSeconds) return;
    GameManager* gm = GameManager::instance.get();
    ThrowAndGrab* shooter = gm ? FindShooter(*gm) : nullptr;
    const bool attached = shooter && shooter->grappledObject;
    // The web ended the hold (it struck something it cannot hold): nothing will come.
    const bool gaveUp = !shooter || (g.heldGame >= kHoldTouchTime + 0.05f && !shooter->isHolding);
    if (!attached && !gaveUp && g.heldGame < config.grabHoldSeconds + config.grabAttachTimeout) return;
    g.dragging = true;
  }
  if (g.atEnd) {
    // One frame resting at the end, so the release reads the same point as the last move.
    input->InjectTouchUp(kFinger, g.end);
    gesture_ = Gesture{};
    nextShotAt_ = clock_ + config.shotInterval + rng_.Range(0, std::max(0.0f, config.shotJitter));
    return;
  }
  g.dragElapsed += realDt;
  const float t = config.dragSeconds > 0 ? std::min(1.0f, g.dragElapsed / config.dragSeconds) : 1.0f;
  g.current = g.start + (g.end - g.start) * t;
  input->InjectTouchMove(kFinger, g.current);
  if (t >= 1) g.atEnd = true;
}

void Autoplay::LiftFinger() {
  if (gesture_.kind == GestureKind::None) return;
  if (gesture_.down)
    if (engine::InputSystem* input = Input()) input->InjectTouchUp(kFinger, gesture_.current);
  gesture_ = Gesture{};
  nextShotAt_ = clock_ + config.shotInterval;
}

bool Autoplay::Touchable(Vec2 point) {
  const Vec2 size = ScreenSize();
  const float margin = config.edgeMargin * std::min(size.x, size.y);
  if (point.x < margin || point.y < margin || point.x > size.x - margin || point.y > size.y - margin)
    return false;
  if (engine::UiSystem* ui = Ui())
    if (ui->IsPointerOverUi(point)) return false;
  return true;
}

Vec2 Autoplay::DragEnd(Vec2 start, bool towards, Vec2 target) {
  const Vec2 size = ScreenSize();
  const float margin = config.edgeMargin * std::min(size.x, size.y);
  Vec2 end;
  if (towards) {
    // A prop is let go over the enemy, so it flies at it along the camera ray.
    end = target;
  } else {
    // Sideways towards the middle of the screen, so the flung body lands where it can be seen again;
    // from near the middle either way.
    const float offCentre = start.x - size.x * 0.5f;
    const float side = std::abs(offCentre) > 0.15f * size.x ? (offCentre > 0 ? -1.0f : 1.0f)
                                                            : (rng_.Chance(0.5f) ? 1.0f : -1.0f);
    end = Clamp(start + Vec2(side * config.dragSide * size.x, config.dragUp * size.y), size, margin);
  }
  // Never let go over the interface: come back towards the start until the point is clear.
  for (int i = 0; i < 4 && !Touchable(end); ++i) end = start + (end - start) * 0.5f;
  return Touchable(end) ? end : start;
}

}  // namespace app
