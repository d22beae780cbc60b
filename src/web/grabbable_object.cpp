#include "web/grabbable_object.h"

void GrabbableObject::Explode() {}
void GrabbableObject::OnContactEnter(const engine::Collision&) {}
void GrabbableObject::OnContactExit(const engine::Collision&) {}
void GrabbableObject::GotGrabbed(engine::Vec3 origin) { Grabbable::GotGrabbed(origin); }
