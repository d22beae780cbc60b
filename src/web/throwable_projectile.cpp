/*
 * Carries one web from launch to its return to the pool. Reset must come before Init, which turns
 * the ball, launches it and starts a time limit on the flight. The first contact with anything but
 * another web settles the shot: it reports to the shooter through isHolding and the shooter's
 * events, freezes the ball and starts OnHitEffect. targetHit divides the two endings: while it is
 * false the time limit switches the object off, once it is true OnHitEffect does. The template
 * builder at the end assembles the object these methods work on.
 */
#include "web/throwable_projectile.h"

#include <memory>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/tween/tween.h"
#include "ui/sfx_controller.h"
#include "web/grabbable.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/grapple_base.h"

namespace {

// A shot that touched nothing goes back to the pool after this long.
constexpr float kFlightLifetime = 1.5f;
constexpr float kGrowSeconds = 0.5f;
// A web stuck on a surface stays this long, then shrinks for as long again.
constexpr float kStickSeconds = 0.5f;
constexpr float kShrinkSeconds = 0.5f;
// Stuck webs sit this far off the surface so they do not flicker into it.
constexpr float kStickOffset = 0.1f;

}  // namespace

void ThrowableProjectile::OnStart() {
  if (!rb) rb = gameObject().GetComponent<engine::Rigidbody>();
}

void ThrowableProjectile::Reset(engine::Vec3 newPosition) {
  // Looked up here as well, so a reset does not depend on OnStart having run.
  if (!rb) rb = gameObject().GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rb.get()) {
    // The last contact left the body kinematic; it must be dynamic again before StartProjectile
    // applies its impulse.
    body->SetKinematic(false);
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
  }
  // Re-arms OnContactEnter, which ignores contacts while this is set.
  targetHit = false;
  if (engine::GameObject* mesh = projectileMesh.get()) {
    // A tween left over from the previous shot would fight the new one.
    engine::KillTweensOf(mesh->transform());
    // Zero scale is the start of the growth in StartProjectile.
    mesh->transform().SetLocalScale(engine::Vec3(0));
  }
  transform().SetPosition(newPosition);
  // The body gets the position too, so physics does not go on from where the last shot ended.
  if (engine::Rigidbody* body = rb.get()) body->SetPosition(newPosition);
  if (engine::GameObject* trail = projectileTrail.get()) trail->SetActive(true);
}

void ThrowableProjectile::Init(GrappleBase* grappleBase, engine::Vec3 newRotation,
                               engine::Vec3 projectileForce, int damage, SFXController* audioManager) {
  audioController = audioManager;
  grapplingController = grappleBase;
  const engine::Vec3 facing = engine::Normalize(newRotation);
  // A zero direction has no facing. The test counts on Normalize returning zero for a zero vector.
  const engine::Quat rotation = facing == engine::Vec3(0) ? engine::Identity() : engine::LookRotation(facing);
  transform().SetRotation(rotation);
  if (engine::Rigidbody* body = rb.get()) body->SetRotation(rotation);
  HitDamage = damage;
  StartProjectile(projectileForce);
}

void ThrowableProjectile::StartProjectile(engine::Vec3 force) {
  // An impulse changes velocity by force * speed / mass: a force of 35 with speed 1 and mass 1
  // gives 35 m/s, about 52 m of travel within the flight lifetime.
  if (engine::Rigidbody* body = rb.get()) body->AddForce(force * speed, engine::ForceMode::Impulse);
  if (engine::GameObject* mesh = projectileMesh.get())
    engine::TweenScale(mesh->transform(), 1.0f, kGrowSeconds).SetEase(engine::Ease::OutQuart);
  StartRoutine(TurnOffAfterDelay(kFlightLifetime));
}

engine::Routine ThrowableProjectile::TurnOffAfterDelay(float delay) {
  co_await engine::WaitSeconds{delay};
  // A web that struck something at 1.4 s must not vanish at 1.5 s; its end belongs to OnHitEffect.
  if (!targetHit) gameObject().SetActive(false);
}

engine::Routine ThrowableProjectile::OnHitEffect(float delay, float turnOffDuration) {
  // Never in the frame of the contact itself.
  if (delay > 0)
    co_await engine::WaitSeconds{delay};
  else
    co_await engine::NextFrame{};
  engine::GameObject* mesh = projectileMesh.get();
  // Without a ball there is nothing to shrink, but the object must still be switched off or it
  // would not return to the pool.
  if (!mesh) {
    gameObject().SetActive(false);
    co_return;
  }
  // The tween can finish after this routine has returned, so its callback keeps a Ref and checks
  // it rather than using `this`.
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::TweenScale(mesh->transform(), 0.0f, turnOffDuration)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self] {
        if (engine::GameObject* o = self.get()) o->SetActive(false);
      });
}

// Order matters here: the target is dealt with while the web still faces along its flight, then
// the web is frozen, the shooter told, and last the web is turned onto the surface.
void ThrowableProjectile::OnContactEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  // Tested before targetHit is set, so brushing another web does not use up the shot.
  if (other->GetComponent<ThrowableProjectile>()) {
    engine::Log::Info("Hit itself!");
    return;
  }
  if (targetHit) return;

  GrappleBase* owner = grapplingController.get();
  if (Grabbable* target = other->GetComponent<Grabbable>()) {
    // On a target the web does not linger: with both times zero it waits one frame and then
    // shrinks at once.
    StartRoutine(OnHitEffect(0, 0));
    auto* part = dynamic_cast<GrabbableRagdollPart*>(target);
    if (owner && owner->isHolding) {
      if (part) {
        // A held part can be grabbed in the annoying variant, or while its enemy is both alive and
        // activated. Otherwise the hold is cancelled, though the finger may still be down.
        if (part->Annoying() || (!part->ifEnemyDead() && part->ifEnemyActivated()))
          owner->OnStartGrabbing.Invoke(part->GetGrabbableObject(HitDamage));
        else
          owner->isHolding = false;
        part->ShowParticels();
      } else {
        owner->OnStartGrabbing.Invoke(target->GetGrabbableObject(HitDamage));
      }
    } else if (part) {
      engine::Log::Info("Flow : Throwable Projectile : On Collision Enter");
      // A tap pushes the part along the web's facing, so this has to run before the web is turned
      // to the surface below.
      part->ApplyForce(transform().forward(), HitDamage, true);
    } else if (auto* prop = dynamic_cast<GrabbableObject*>(target); prop && prop->isExplosive) {
      prop->Explode();
    }
  } else if (owner) {
    // Anything that is not a Grabbable cannot be held, so the hold ends here.
    owner->isHolding = false;
  }

  if (SFXController* audio = audioController.get()) audio->PlaySound(SoundClip::onWebHit, 0.5f);
  if (engine::GameObject* trail = projectileTrail.get()) trail->SetActive(false);
  targetHit = true;
  engine::Rigidbody* body = rb.get();
  if (body) body->SetKinematic(true);
  // Raised after the branches above, so a grab has already been announced and isHolding already
  // cleared where the target refused it.
  if (owner) owner->OnStopGrapple.Invoke();

  // A contact without points gives no surface to align to; the web then freezes where it is.
  if (collision.contactCount() > 0) {
    const engine::ContactPoint& contact = collision.GetContact(0);
    const engine::Vec3 n = contact.normal;
    const engine::Quat current = transform().rotation();
    // Turns the web by the smallest rotation that makes it face into the surface. Against a wall
    // with normal (0, 0, -1) touched at z = 10, it ends up facing +z at z = 9.9.
    const engine::Quat stuck = engine::FromToRotation(transform().forward(), -n) * current;
    const engine::Vec3 at = contact.point + n * kStickOffset;
    transform().SetPositionAndRotation(at, stuck);
    if (body) {
      body->SetPosition(at);
      body->SetRotation(stuck);
    }
  }
  // The handlers above may have switched the object off, hence the check. On a plain surface the
  // web is gone about one second after contact: 0.5 s stuck and 0.5 s shrinking.
  if (gameObject().activeInHierarchy()) StartRoutine(OnHitEffect(kStickSeconds, kShrinkSeconds));
}

engine::Template MakeThrowableProjectileTemplate(const ThrowableProjectileDef& def) {
  engine::Template t;
  t.name = kThrowableProjectilePool;
  t.tag = def.tag;
  // One material for every instance, so the balls draw together.
  auto material = std::make_shared<engine::Material>(engine::ShaderKind::Lit, def.color);
  // def and the material are captured by value because build runs after this function has
  // returned; the shared pointer keeps the one material alive for all instances.
  t.build = [def, material](engine::GameObject& root) {
    root.SetLayer(def.layer);
    // At 35 m/s the ball covers about 0.58 m in a sixtieth of a second, more than its 0.3 m
    // diameter, so stepwise collision tests could miss thin objects.
    auto& body = root.AddComponent<engine::Rigidbody>(
        engine::RigidbodyDef{.mass = def.mass, .useGravity = def.useGravity, .continuousCollision = true});
    root.AddComponent<engine::SphereCollider>(def.radius);

    engine::World& world = root.world();
    // The outer object carries the animated scale from 0 to 1 and the inner one the real diameter,
    // so the tweens need not know the radius.
    engine::GameObject& mesh = world.CreateObject("WebBall", &root.transform());
    mesh.SetLayer(def.layer);
    engine::GameObject& ball = world.CreateObject("Ball", &mesh.transform());
    ball.SetLayer(def.layer);
    ball.transform().SetLocalScale(engine::Vec3(def.radius * 2));
    ball.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere, material);

    engine::GameObject& trail = world.CreateObject("Trail", &root.transform());
    trail.SetLayer(def.layer);
    auto& particles = trail.AddComponent<engine::ParticleSystem>();
    particles.looping = true;
    particles.rateOverTime = 60;
    particles.startSpeed = engine::FloatRange(0);
    particles.startLifetime = engine::FloatRange(0.25f);
    particles.startSize = engine::FloatRange(def.radius * 1.2f);
    particles.startColor = def.color;
    particles.shape = engine::ParticleShape::Point;
    // Particles stay where they were emitted while the ball moves on, which draws the trail even
    // though their own speed is zero. At 60 per second living 0.25 s, about 15 exist at once.
    particles.simulationSpace = engine::ParticleSpace::World;
    particles.colorOverLifetime = true;
    particles.lifetimeStartColor = def.color;
    particles.lifetimeEndColor = engine::Color{def.color.r, def.color.g, def.color.b, 0};
    particles.endSizeMultiplier = 0.2f;

    auto& projectile = root.AddComponent<ThrowableProjectile>();
    projectile.rb = &body;
    projectile.projectileMesh = &mesh;
    projectile.projectileTrail = &trail;
    projectile.speed = def.speed;
    // Hidden until the first launch grows it.
    mesh.transform().SetLocalScale(engine::Vec3(0));
  };
  return t;
}
