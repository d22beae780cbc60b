// The physics system of a world (world.AddSystem<PhysicsWorld>()). Every fixed step it moves
// kinematic bodies to their transforms, steps Bullet once by the fixed step, writes the transforms of
// the dynamic bodies and collects the contact and trigger pairs that began or ended; it delivers them
// after the step (OnAfterPhysicsStep), exits before enters, each group in the creation order of the
// pair, to every enabled component on the objects of both colliders (and on the rigidbody's object
// when the collider sits on a child of it). Contacts are reported when at least one side is a dynamic
// body, trigger overlaps when at least one side has a rigidbody (kinematic ones included). Also the
// home of the collision matrix and the queries.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/system.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_types.h"

namespace engine {

class World;
namespace detail {
struct WorldImpl;
}

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  int solverIterations = 10;
  // A body whose speeds stay under these (m/s, rad/s) for two seconds falls asleep.
  float sleepLinearVelocity = 0.2f;
  float sleepAngularVelocity = 0.3f;
};

inline constexpr float kQueryInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics system, or null (the lookup is cached).
  static PhysicsWorld* Of(World& world);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  int solverIterations() const;
  void SetSolverIterations(int n);

  // The collision matrix: all pairs of layers collide until told otherwise.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // ---- Queries. A direction is normalised; a zero direction, a zero or negative distance or radius,
  // or a non-finite input finds nothing. Colliders the origin starts inside are not reported by
  // SphereCast. Results are nearest first (overlaps: in creation order).
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kQueryInfinity,
               LayerMask mask = LayerMask::DefaultRaycastLayers(),
               QueryTriggers triggers = QueryTriggers::Ignore);
  int RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                 float maxDistance = kQueryInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggers triggers = QueryTriggers::Ignore);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                  float maxDistance = kQueryInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                  QueryTriggers triggers = QueryTriggers::Ignore);
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& colliders,
                    LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Ignore);

  // ---- Diagnostics.
  int bodyCount() const;
  int colliderCount() const;
  // Collider pairs touching after the last step.
  int touchingPairCount() const;

  void OnPhysicsStep(World& world, float dt) override;
  void OnAfterPhysicsStep(World& world) override;

  detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
};

// Queries on World::Current()'s PhysicsWorld; without one they find nothing (and say so once).
class Physics {
 public:
  static PhysicsWorld* world();

  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kQueryInfinity,
                      LayerMask mask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kQueryInfinity,
                      LayerMask mask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kQueryInfinity,
                                            LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                            QueryTriggers triggers = QueryTriggers::Ignore);
  static int RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kQueryInfinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggers triggers = QueryTriggers::Ignore);
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = kQueryInfinity,
                         LayerMask mask = LayerMask::DefaultRaycastLayers(),
                         QueryTriggers triggers = QueryTriggers::Ignore);
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                              QueryTriggers triggers = QueryTriggers::Ignore);
  static int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& colliders,
                           LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Ignore);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
