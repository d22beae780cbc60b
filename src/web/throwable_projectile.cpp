#include "web/throwable_projectile.h"

void ThrowableProjectile::Reset(engine::Vec3) { targetHit = false; }
void ThrowableProjectile::Init(GrappleBase*, engine::Vec3, engine::Vec3 projectileForce, int damage, SFXController*) {
  HitDamage = damage;
  StartProjectile(projectileForce);
}
void ThrowableProjectile::StartProjectile(engine::Vec3) {}
void ThrowableProjectile::OnContactEnter(const engine::Collision&) {}
engine::Routine ThrowableProjectile::TurnOffAfterDelay(float) { co_return; }
engine::Routine ThrowableProjectile::OnHitEffect(float, float) { co_return; }
void ThrowableProjectile::OnStart() {}
