#include "web/throw_and_grab.h"

ThrowAndGrab::ThrowAndGrab() {}
void ThrowAndGrab::StartThrowingAndGrappling(ObjectPoolerCustom*, SFXController*) { isActivated = true; }
void ThrowAndGrab::init() { grapplingCdTimer = grapplingCd; }
void ThrowAndGrab::OnFire(const engine::InputActionContext&) {}
void ThrowAndGrab::OnLook(const engine::InputActionContext&) {}
void ThrowAndGrab::BindInput(engine::InputAction*, engine::InputAction*) {}
void ThrowAndGrab::Throw(engine::Vec2) {}
void ThrowAndGrab::StartGrapple(engine::GameObject*) {}
void ThrowAndGrab::StopGrapple() {}
void ThrowAndGrab::StartGrabbing(Grabbable*) {}
void ThrowAndGrab::OnCreate() {}
void ThrowAndGrab::OnStart() {}
void ThrowAndGrab::OnUpdate() {}
void ThrowAndGrab::ResetHand() {}
void ThrowAndGrab::ReleaseHold(engine::Vec2) {}
void ThrowAndGrab::SetGrab(bool) {}
engine::Vec3 ThrowAndGrab::CameraRayDirection(engine::Vec2) { return engine::Vec3(0); }
bool ThrowAndGrab::CanLockOn() const { return true; }
