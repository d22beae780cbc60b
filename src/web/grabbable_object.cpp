/*
 * Adds ground tracking, throw damage and a single explosion to the basic hold. A grab arms an
 * explosive prop, and from then on the contact handlers decide what happens: touching ground ends
 * a throw, a matching layer sets off the blast, and a living enemy part takes the hit. isGrounded,
 * hasBeenGrabbed and targetHit together describe whether the prop is in a harmful flight.
 */
#include "web/grabbable_object.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/particle_system.h"
#include "web/grabbable_ragdoll_part.h"

namespace {

// The blast seems to come from this far below the prop, so what it throws also flies up.
constexpr float kExplosionUpwards = 1.0f;

// Layer 3 matches mask 8, since 1 << 3 is 8. The range test comes first because shifting by a
// negative count or by 32 and more is undefined.
bool InMask(std::uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// The collider's own object is asked first, as it may be a child on another layer than the body. A
// result of -1 matches no mask.
int LayerOf(const engine::Collision& collision) {
  if (collision.collider) return collision.collider->gameObject().layer();
  return collision.gameObject ? collision.gameObject->layer() : -1;
}

engine::Rigidbody* BodyOf(Grabbable& target) {
  if (engine::Rigidbody* body = target.grabbleBody.get()) return body;
  return target.gameObject().GetComponent<engine::Rigidbody>();
}

// The grabbable a collider belongs to: on the collider's object, else on its body's object.
template <class T>
T* Owning(engine::Collider& collider) {
  if (T* t = collider.gameObject().GetComponent<T>()) return t;
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject().GetComponent<T>();
  return nullptr;
}

}  // namespace

void GrabbableObject::OnCreate() {
  Grabbable::OnCreate();
  found_.reserve(32);
}

void GrabbableObject::GotGrabbed(engine::Vec3 origin) {
  Grabbable::GotGrabbed(origin);
  // Arming outlasts the release, so a thrown prop can still go off.
  if (isExplosive) explosiveActivated = true;
}

void GrabbableObject::OnContactEnter(const engine::Collision& collision) {
  if (isExplosive && isExploded) return;
  const int layer = LayerOf(collision);
  // isGrounded is tested as it was before this contact, so the contact that lands the prop can
  // also detonate it. While it rests on the ground, further contacts do not set it off.
  if (!isGrounded) {
    if (InMask(groundLayer, layer)) {
      isGrounded = true;
      hasBeenGrabbed = false;
    }
    if (InMask(explosionLayers, layer) && isExplosive && explosiveActivated) Explode();
  }
  // Only a released prop still in its first flight goes on. The base handler is not called, so
  // unlike a held body part, a held prop hurts nobody.
  if (isGrabbed || targetHit || isGrounded || !hasBeenGrabbed) return;
  engine::GameObject* other = collision.gameObject;
  if (!other || !other->GetComponent<Grabbable>()) return;
  auto* part = other->GetComponent<GrabbableRagdollPart>();
  if (part && !part->ifEnemyDead()) {
    part->ApplyForce(transform().forward(), hitDamage, false);
    // Set only after a living part was hit; striking a dead enemy does not use up the throw.
    targetHit = true;
  }
}

void GrabbableObject::OnContactExit(const engine::Collision& collision) {
  if (isGrounded && InMask(groundLayer, LayerOf(collision))) isGrounded = false;
}

void GrabbableObject::Explode() {
  if (isExploded) return;
  _onExplode.Invoke();
  isExploded = true;

  if (engine::GameObject* effect = explosionParticle.get()) {
    // Detached first, so the effect no longer follows the prop or its active state.
    effect->transform().SetParent(nullptr, true);
    effect->SetActive(true);
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }

  const engine::Vec3 center = transform().position();
  found_.clear();
  engine::Physics::OverlapSphere(center, explosionRadius, found_, engine::LayerMask(explodingObjectsLayer));
  // A head is drawn bigger than its capsule and carries a second collider; it is blasted once.
  std::vector<const GrabbableRagdollPart*> heads;
  for (engine::Collider* collider : found_) {
    if (!collider) continue;
    if (auto* part = Owning<GrabbableRagdollPart>(*collider)) {
      // Only heads count: an enemy whose legs are within the radius but whose head is outside it
      // is unharmed.
      if (!part->IfIsHead() || std::find(heads.begin(), heads.end(), part) != heads.end()) continue;
      heads.push_back(part);
      part->DeathCall();
      if (engine::Rigidbody* body = BodyOf(*part))
        body->AddExplosionForce(explosionForce, center, explosionRadius, kExplosionUpwards);
    } else if (auto* prop = Owning<GrabbableObject>(*collider); prop && prop->isExplosive) {
      // Other props are pushed, not detonated; one goes off later only if a grab has armed it and
      // it touches a matching layer.
      if (engine::Rigidbody* body = BodyOf(*prop))
        body->AddExplosionForce(explosionForce, center, explosionRadius, kExplosionUpwards);
    }
  }
}
