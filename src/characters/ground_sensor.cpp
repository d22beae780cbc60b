/*
 * Counts the ground contacts of a whole body: the sensors on its parts share groundContacts_ in
 * BasicMovement, and each takes off only what it added. touching_ remembers which contacts were
 * counted, so an exit is matched to its entry. The body is told of every landing, but of leaving
 * the ground only when the shared count reaches 0.
 */
#include "characters/ground_sensor.h"

#include <algorithm>

#include "characters/basic_movement.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/physics_types.h"

void GroundSensor::OnCreate() {
  if (!body) body = gameObject().GetComponentInParent<BasicMovement>();
  touching_.reserve(4);
}

void GroundSensor::OnContactEnter(const engine::Collision& collision) {
  BasicMovement* owner = body.get();
  if (!owner || !collision.gameObject || collision.contacts.empty()) return;
  // Other bodies are not ground, and neither are the body's own parts.
  if (collision.gameObject->GetComponentInParent<BasicMovement>()) return;
  // Takes the most upward of the steep enough normals. With 0.5 a slope of up to 60 degrees
  // counts, and a wall, whose normal has y = 0, does not.
  const engine::ContactPoint* up = nullptr;
  for (const engine::ContactPoint& c : collision.contacts)
    if (c.normal.y >= minUpNormal && (!up || c.normal.y > up->normal.y)) up = &c;
  if (!up) return;
  touching_.push_back(collision.collider);
  owner->groundContacts_ += 1;
  owner->SwitchGrounded(true, up->point);
}

void GroundSensor::OnContactExit(const engine::Collision& collision) {
  auto it = std::find(touching_.begin(), touching_.end(), collision.collider);
  // A contact turned down on entry, such as a wall, was not counted and must not lower the count.
  if (it == touching_.end()) return;
  touching_.erase(it);
  BasicMovement* owner = body.get();
  if (!owner) return;
  owner->groundContacts_ = std::max(0, owner->groundContacts_ - 1);
  if (owner->groundContacts_ == 0) owner->SwitchGrounded(false);
}
