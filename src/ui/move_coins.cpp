#include "ui/move_coins.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/tween/ease.h"

using engine::Vec3;

void MoveCoins::OnCreate() {
  if (!RT) RT = gameObject().GetComponent<engine::UiRect>();
  if (!behavior) behavior = [](float t) { return engine::EaseValue(engine::Ease::InOutQuad, t); };
}

void MoveCoins::OnStart() {
  if (!_camera) _camera = engine::Camera::main();
}

void MoveCoins::OnDisable() {
  // A coin stopped half-way must go back to the pool, which counts hidden coins as free.
  gameObject().SetActive(false);
}

void MoveCoins::Move(Vec3 pos) {
  if (RT) RT->anchoredPosition = {pos.x, pos.y};
  transform().SetLocalPosition(pos);
  transform().SetLocalScale({1, 1, 1});
  startMove = false;
  if (flight_) StopRoutine(flight_);
  flight_ = StartRoutine(Flight());
}

Vec3 MoveCoins::CurrentPosition() const {
  if (RT && RT->laidOut()) {
    const engine::Vec2 p = RT->screenPivot();
    return {p.x, p.y, 0};
  }
  return transform().position();
}

void MoveCoins::SetCurrentPosition(Vec3 p) {
  if (RT && RT->laidOut()) {
    RT->SetScreenPosition({p.x, p.y});
    return;
  }
  transform().SetPosition(p);
}

Vec3 MoveCoins::TargetPoint() const {
  if (!target) return CurrentPosition();
  if (IsWordPosition) {
    const Vec3 world = target->transform().position();
    // The coin may fly before its first frame has taken the camera.
    const engine::Camera* camera = _camera ? _camera.get() : engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(world) : world;
  }
  if (auto* rect = target->GetComponent<engine::UiRect>(); rect && rect->laidOut()) {
    const engine::Vec2 p = rect->screenPivot();
    return {p.x, p.y, 0};
  }
  return target->transform().position();
}

engine::Routine MoveCoins::Flight() {
  // Pop in (about 0.1 s).
  float t = 0;
  Vec3 s = transform().localScale();
  while (t < 1) {
    t += world().time().deltaTime() * 10.0f;
    transform().SetLocalScale(s * std::clamp(t, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }

  co_await engine::WaitSeconds{Delay};

  // Fly; the curve may overshoot, so the way covered is not clamped.
  t = 0;
  const Vec3 p0 = CurrentPosition();
  while (t < 1) {
    t += world().time().deltaTime() * speed;
    if (target) {
      const Vec3 d = TargetPoint();
      SetCurrentPosition(p0 + (d - p0) * behavior(t));
    }
    co_await engine::NextFrame{};
  }

  // Shrink away (about 0.5 s), following a moving world target.
  t = 0;
  s = transform().localScale();
  while (t < 1) {
    t += world().time().deltaTime() * 2.0f;
    if (IsWordPosition && target) SetCurrentPosition(TargetPoint());
    transform().SetLocalScale(s * (1.0f - std::clamp(t, 0.0f, 1.0f)));
    co_await engine::NextFrame{};
  }

  startMove = true;
  flight_ = {};
  gameObject().SetActive(false);
}
