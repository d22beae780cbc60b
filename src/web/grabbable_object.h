// A loose prop the web can hold and fling. A flung prop hurts the first enemy part it strikes before
// it lands; an explosive prop is armed by a grab and blows up on contact with the designer's layers,
// killing the enemies whose heads are in the blast and pushing other explosive props away.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"
#include "web/grabbable.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

struct ExplosionDefaults {
  float explosionForce = 900;
  float explosionRadius = 4;
};

class GrabbableObject : public Grabbable {
 public:
  // Lies on the ground.
  bool isGrounded = false;
  // What counts as ground (bit per physics layer).
  std::uint32_t groundLayer = 0;
  bool isExplosive = false;
  float explosionForce = 900;
  // Radius of the blast and of its search.
  float explosionRadius = 4;
  // Layers the blast searches.
  std::uint32_t explodingObjectsLayer = 0xFFFFFFFFu;
  // Armed by a grab; an armed prop explodes on contact.
  bool explosiveActivated = false;
  // Has exploded (once only).
  bool isExploded = false;
  // Contacts with these layers set off an armed prop.
  std::uint32_t explosionLayers = 0;
  // The blast effect, a child of the prop; detached and shown at the blast.
  engine::Ref<engine::GameObject> explosionParticle;
  // Raised at the blast; the scene binds its listeners.
  engine::Event<> _onExplode;

  void Explode();

  void OnContactEnter(const engine::Collision& collision) override;
  void OnContactExit(const engine::Collision& collision) override;

 protected:
  void OnCreate() override;
  void GotGrabbed(engine::Vec3 origin) override;

 private:
  // Kept between blasts so a blast allocates nothing once warm.
  std::vector<engine::Collider*> found_;
};
