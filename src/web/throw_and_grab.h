// The hero's web shooter. A touch fires a pooled web projectile from the attack point towards the
// touched point. When the aim locked on to something grappleable and the finger stays down for 0.1 s,
// the shot becomes a hold: the target the web strikes follows the finger and is flung along the
// camera ray through the finger when it lifts. While a web is out it keeps the grapple point that the
// web line is drawn to.
#pragma once

#include <cstdint>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "web/grapple_base.h"

namespace engine {
class Animator;
class GameObject;
class InputAction;
struct InputActionContext;
}  // namespace engine

class Grabbable;
class ObjectPoolerCustom;
class SFXController;

// Radius of the aim's sphere cast, in metres.
inline constexpr float kGrappleAimRadius = 0.3f;
// How long the finger must stay down on a locked aim before the shot becomes a hold.
inline constexpr float kHoldTouchTime = 0.1f;

class ThrowAndGrab : public GrappleBase {
 public:
  ThrowAndGrab();

  // Rest orientation of the hand; the hand is reset to its world rotation.
  engine::Ref<engine::GameObject> RotationReferece;
  bool _annoying = false;
  // isActivated: see GrappleBase.
  // Start of the drawn web line.
  engine::Ref<engine::GameObject> gunTip;
  // Layers the aim's sphere cast tests (bit per physics layer); all but "Ignore Raycast", where the
  // web itself flies.
  std::uint32_t whatIsGrappleable = ~(1u << 2);
  // Only whether they are shown is read.
  engine::Ref<engine::GameObject> _pauseMenu;
  engine::Ref<engine::GameObject> _adBreak;
  // The hero's hand model; only its transform is used.
  engine::Ref<engine::GameObject> _hand;
  // Length of the aim's sphere cast, in metres.
  float maxGrappleDistance = 40;
  // After this delay a shot's grapple ends by itself.
  float grappleDelayTime = 1;
  // World point the web line ends at.
  engine::Vec3 grapplePoint{0};
  engine::Ref<SFXController> audioManager;
  // isHolding: see GrappleBase.
  float grapplingCd = 0.25f;
  // Remaining cooldown; counts down while positive.
  float grapplingCdTimer = 0;
  // A web is out; the web line is drawn while true.
  bool grappling = false;
  // OnStartController, OnStopGrapple, grappledObject: see GrappleBase.
  // Time the finger has been down while a shot is out, since the last StartGrapple that was not refused.
  float TouchTime = 0;
  // A shot was fired and its finger has not been lifted.
  bool activate = false;
  engine::Ref<ObjectPoolerCustom> objectsPooler;
  // OnStartGrabbing: see GrappleBase.
  // Parameters of the alternate hero animator: trigger "shoot" and bool "grab".
  int shootHash = 0;
  int grabHash = 0;
  // Last value of the look action: a screen position in pixels.
  engine::Vec2 m_Look{0};
  // What the grapple point follows: first the flying projectile, then the grabbed target.
  engine::Ref<engine::GameObject> grappleTarget;
  // Where projectiles start.
  engine::Ref<engine::GameObject> attackPoint;
  // The pointer button whose press fires a shot (0: the primary pointer, left mouse or first finger).
  int throwKey = 0;
  float throwForce = 30;
  float throwUpwardForce = 1;
  int hitDamage = 5;
  // isGrabable: see GrappleBase.
  // The hero's second model, active only in the annoying variant.
  engine::Ref<engine::Animator> alternateAnimator;

  // Listener of OnStartController.
  void StartThrowingAndGrappling(ObjectPoolerCustom* Pooler, SFXController* audioContoller);
  // Run by every level preparation: hand back at rest, grapples refused for the first cooldown.
  void init();

  // Handlers of the fire and look input actions.
  void OnFire(const engine::InputActionContext& context);
  void OnLook(const engine::InputActionContext& context);
  // Subscribes OnFire and OnLook to the scene's actions (either may be null).
  void BindInput(engine::InputAction* fire, engine::InputAction* look);

  // `targetPosition` is a screen point in pixels.
  void Throw(engine::Vec2 targetPosition);
  void StartGrapple(engine::GameObject* grappleTransform);
  void StopGrapple();
  bool IsGrappling() const { return grappling; }
  engine::Vec3 GetGrapplePoint() const { return grapplePoint; }
  // Listener of OnStartGrabbing.
  void StartGrabbing(Grabbable* grabbedObject);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void ResetHand();
  void ReleaseHold(engine::Vec2 screenPoint);
  // Ends a shot or hold that is still in progress when play stops: the held target is let go where it
  // is, without a fling, and the web comes down.
  void EndHold();
  void SetGrab(bool value);
  // Holds are allowed: the level is not complete and does not forbid grabbing.
  bool CanLockOn() const;
  // Normalised direction of the main camera's ray through a screen point (zero without a camera).
  static engine::Vec3 CameraRayDirection(engine::Vec2 screenPoint);

  // isHolding at the end of the last frame, and whether the web ended this shot's hold (its first
  // contact cleared isHolding while the finger stayed down): such a hold is over for good, it must
  // not start again on the next frame just because the finger is still down.
  bool heldLastFrame_ = false;
  bool holdEndedByWeb_ = false;
};
