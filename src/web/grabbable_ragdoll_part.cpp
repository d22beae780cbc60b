#include "web/grabbable_ragdoll_part.h"

void GrabbableRagdollPart::ApplyForce(engine::Vec3, int, bool) {}
void GrabbableRagdollPart::OtherObjectHit() {}
void GrabbableRagdollPart::DeathCall() {}
void GrabbableRagdollPart::ShowParticels() {}
bool GrabbableRagdollPart::ifEnemyDead() const { return false; }
bool GrabbableRagdollPart::ifEnemyActivated() const { return false; }
bool GrabbableRagdollPart::ifGrabbingTutorial() const { return false; }
bool GrabbableRagdollPart::Annoying() const { return false; }
Grabbable* GrabbableRagdollPart::GetGrabbableObject(int damage) { return Grabbable::GetGrabbableObject(damage); }
void GrabbableRagdollPart::OnGrabbedMovement(engine::Vec2 p) { Grabbable::OnGrabbedMovement(p); }
engine::Routine GrabbableRagdollPart::RestoreMovement(float) { co_return; }
void GrabbableRagdollPart::OnStart() { Grabbable::OnStart(); }
void GrabbableRagdollPart::GotGrabbed(engine::Vec3 origin) { Grabbable::GotGrabbed(origin); }
void GrabbableRagdollPart::StopGrabbed(engine::Vec3 d) { Grabbable::StopGrabbed(d); }
void GrabbableRagdollPart::ShowAttachedWeb() {}
void GrabbableRagdollPart::DisableEnemyAnimator() {}
