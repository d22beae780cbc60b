// Ray casts, sphere casts and overlap tests against the Bullet world, filtered by layer mask and the
// trigger choice per collider (a compound body's children are told apart by Bullet's child index).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/bullet_convert.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine {
namespace {

using detail::Bt;
using detail::Gl;

using detail::ColliderState;
using detail::CollisionRecord;
using detail::Finite;
using detail::RecordKind;
using detail::WorldImpl;

// Far enough for any level, near enough for float precision along the ray.
constexpr float kMaxQueryDistance = 100000.0f;

// Relies on the user pointer being either null or a CollisionRecord. Both filters below drop an
// object that has none.
const CollisionRecord* RecordOf(const btCollisionObject* o) {
  return o ? static_cast<const CollisionRecord*>(o->getUserPointer()) : nullptr;
}

// Object-level filter: statics and triggers are decided here, bodies per child later.
bool PassesObject(const btBroadphaseProxy* proxy, LayerMask mask, QueryTriggers triggers) {
  const CollisionRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!r) return false;
  if (r->kind == RecordKind::Trigger && triggers == QueryTriggers::Ignore) return false;
  // The layer is read live from the game object, not from the copy in the record, so a query sees
  // a layer change at once instead of after the next step. Bodies pass whatever the mask, because
  // their colliders may sit on objects with different layers.
  if (r->kind != RecordKind::Body) return mask.Contains(r->collider->collider->gameObject().layer());
  return true;
}

// Second filter stage, run per reported hit: turns Bullet's child index into a collider and tests
// that collider's own layer. Null tells the caller to ignore the hit.
const ColliderState* PassesChild(const WorldImpl& w, const btCollisionObject* o, int child, LayerMask mask) {
  const CollisionRecord* r = RecordOf(o);
  if (!r) return nullptr;
  const ColliderState* cs = w.ColliderOf(*r, child);
  if (!cs || !mask.Contains(cs->collider->gameObject().layer())) return nullptr;
  return cs;
}

// A collider that belongs to a body reports the body's transform and game object, while one
// without an owner reports its own. hit.collider still names the exact shape that was struck,
// which may be on another object than hit.gameObject.
void FillHit(RaycastHit& hit, const ColliderState& cs, Vec3 point, Vec3 normal, float distance) {
  hit.point = point;
  hit.normal = Normalize(normal);
  hit.distance = distance;
  hit.collider = cs.collider;
  hit.rigidbody = cs.owner ? cs.owner->rigidbody : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &cs.collider->transform();
  hit.gameObject = &hit.transform->gameObject();
}

// Works in two modes chosen by `hits`: null keeps only the nearest hit in `best`, otherwise each
// accepted hit is appended to the vector. The caller must set from and to before rayTest, because
// hit points are interpolated between them.
struct RayQuery final : btCollisionWorld::RayResultCallback {
  RayQuery(const WorldImpl& w, LayerMask m, QueryTriggers t, float length, std::vector<RaycastHit>* all)
      : world(w), mask(m), triggers(t), maxDistance(length), hits(all) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return PassesObject(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex. Without shape info
    // -1 is handed on, and ColliderOf has to resolve the record without a child.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* cs = PassesChild(world, r.m_collisionObject, child, mask);
    // A ray that starts inside a shape does not hit it.
    if (!cs || r.m_hitFraction <= 0) return m_closestHitFraction;
    // Only the nearest-hit mode compares fractions. On a tie the hit reported first stays.
    if (!hits && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // Bullet may give the normal in the object's space; then it has to be rotated by the object's
    // basis to match the world-space point.
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    // The fraction runs from 0 to 1 along the ray, so 0.2 on a 50 unit ray is a distance of 10.
    FillHit(hit, *cs, Gl(from.lerp(to, r.m_hitFraction)), Gl(n), r.m_hitFraction * maxDistance);
    if (hits) {
      hits->push_back(hit);
      // The closest fraction stays as it was, so Bullet does not shorten the ray and shapes behind
      // this one are still reported.
      return m_closestHitFraction;
    }
    best = hit;
    found = true;
    // Lowering the fraction lets Bullet skip whatever lies beyond this hit for the rest of the
    // test.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;
  }
  const WorldImpl& world;
  LayerMask mask;
  QueryTriggers triggers;
  float maxDistance;
  std::vector<RaycastHit>* hits;
  btVector3 from{0, 0, 0}, to{0, 0, 0};
  RaycastHit best;
  bool found = false;
};

// Nearest-hit counterpart of RayQuery for a moving convex shape. It has no collecting mode, so any
// hit that is not strictly nearer than the current best is rejected.
struct SweepQuery final : btCollisionWorld::ConvexResultCallback {
  SweepQuery(const WorldImpl& w, LayerMask m, QueryTriggers t, float length)
      : world(w), mask(m), triggers(t), maxDistance(length) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return PassesObject(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderState* cs = PassesChild(world, r.m_hitCollisionObject, child, mask);
    // Shapes the sphere overlaps at its start are not reported.
    if (!cs || r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it needs no
    // transform. The distance is how far the sphere's centre travelled, not the distance from the
    // origin to the hit point.
    FillHit(best, *cs, Gl(r.m_hitPointLocal), Gl(n), r.m_hitFraction * maxDistance);
    found = true;
    m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  const WorldImpl& world;
  LayerMask mask;
  QueryTriggers triggers;
  float maxDistance;
  RaycastHit best;
  bool found = false;
};

// Gathers the distinct colliders touching the query object. Bullet calls back once per contact
// point, so the same collider can arrive several times.
struct OverlapQuery final : btCollisionWorld::ContactResultCallback {
  OverlapQuery(const WorldImpl& w, const btCollisionObject* q, LayerMask m, QueryTriggers t,
               std::vector<Collider*>& result)
      : world(w), query(q), mask(m), triggers(t), out(result) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return PassesObject(proxy, mask, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance means the shapes are near each other but still apart. Zero counts as
    // touching.
    if (cp.getDistance() > 0) return 0;
    // Bullet may put the query object on either side of the pair, so the other object and its
    // child index have to be picked from the same side.
    const bool queryIsFirst = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const ColliderState* cs = PassesChild(world, other, queryIsFirst ? index1 : index0, mask);
    if (cs && std::find(out.begin(), out.end(), cs->collider) == out.end()) out.push_back(cs->collider);
    // contactTest does not use this value; returning 0 does not end the search.
    return 0;
  }
  const WorldImpl& world;
  const btCollisionObject* query;
  LayerMask mask;
  QueryTriggers triggers;
  std::vector<Collider*>& out;
};

// Only `c`, the distance, may be kQueryInfinity; `d` carries a radius and must be finite. A NaN in
// any argument fails the check and is logged, before it can reach Bullet.
bool QueryInputs(const char* what, Vec3 a, Vec3 b, float c, float d = 0) {
  if (Finite(a) && Finite(b) && Finite(d) && (Finite(c) || c == kQueryInfinity)) return true;
  Log::Error(std::string("Physics.") + what + " refused a non-finite input");
  return false;
}

}  // namespace

// ---------------------------------------------------------------- PhysicsWorld queries

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  if (!QueryInputs("Raycast", origin, direction, maxDistance)) return false;
  const Vec3 dir = Normalize(direction);
  // A distance of zero or less, or a direction that normalizes to zero, counts as a plain miss and
  // is not logged.
  if (!(maxDistance > 0) || dir == Vec3(0)) return false;
  impl_->Flush();
  // Turns an unlimited distance into a finite end point. A request for 250 stays 250, while
  // kQueryInfinity becomes at most 100000.
  const float length = std::min(maxDistance, kMaxQueryDistance);
  RayQuery q(*impl_, mask, triggers, length, nullptr);
  q.from = Bt(origin);
  q.to = Bt(origin + dir * length);
  impl_->dynamics->rayTest(q.from, q.to, q);
  if (!q.found) return false;
  // Written only on success, so after a miss the caller's struct still holds its earlier contents.
  hit = q.best;
  return true;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             LayerMask mask, QueryTriggers triggers) {
  // Cleared ahead of the input checks, so a refused call leaves an empty list rather than results
  // of an earlier query.
  hits.clear();
  if (!QueryInputs("RaycastAll", origin, direction, maxDistance)) return 0;
  const Vec3 dir = Normalize(direction);
  if (!(maxDistance > 0) || dir == Vec3(0)) return 0;
  impl_->Flush();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  RayQuery q(*impl_, mask, triggers, length, &hits);
  q.from = Bt(origin);
  q.to = Bt(origin + dir * length);
  impl_->dynamics->rayTest(q.from, q.to, q);
  // Bullet reports hits in its own traversal order, not by distance. The serial breaks ties, so
  // two colliders at the same distance come out in a repeatable order.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return detail::WorldAccess::Serial(*a.collider) < detail::WorldAccess::Serial(*b.collider);
  });
  return static_cast<int>(hits.size());
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) {
  if (!QueryInputs("SphereCast", origin, direction, maxDistance, radius)) return false;
  const Vec3 dir = Normalize(direction);
  if (!(maxDistance > 0) || dir == Vec3(0)) return false;
  // A sphere without size is a ray. Negative radii take this path too, and the ray's rules then
  // apply to the hit.
  if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, mask, triggers);
  impl_->Flush();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btSphereShape sphere(radius);
  SweepQuery q(*impl_, mask, triggers, length);
  // Both ends have the same rotation, so the sweep is a pure translation of the sphere's centre.
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
  impl_->dynamics->convexSweepTest(&sphere, from, to, q, 0);
  if (!q.found) return false;
  hit = q.best;
  return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& colliders, LayerMask mask,
                                QueryTriggers triggers) {
  colliders.clear();
  // The zero vector and the zero distance only fill the unused parameters; the centre and radius
  // are what gets checked here.
  if (!QueryInputs("OverlapSphere", center, Vec3(0), 0, radius)) return 0;
  if (!(radius > 0)) return 0;
  impl_->Flush();
  // The sphere and its object are reused by each call, so the radius and the position must both be
  // set before contactTest.
  impl_->querySphere->setUnscaledRadius(radius);
  impl_->queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  OverlapQuery q(*impl_, impl_->queryObject.get(), mask, triggers, colliders);
  impl_->dynamics->contactTest(impl_->queryObject.get(), q);
  // Ordering by serial makes the result independent of the order in which Bullet found the
  // contacts and of pointer values.
  std::sort(colliders.begin(), colliders.end(), [](const Collider* a, const Collider* b) {
    return detail::WorldAccess::Serial(*a) < detail::WorldAccess::Serial(*b);
  });
  return static_cast<int>(colliders.size());
}

// ---------------------------------------------------------------- static facade

namespace {
// Looks up the current world's physics and logs its absence once per process. The flag is not
// reset, so a world missing again later is silent. It is touched only when the lookup fails, so
// successful calls do not use up the message.
PhysicsWorld* CurrentOrComplain() {
  PhysicsWorld* w = World::HasCurrent() ? PhysicsWorld::Of(World::Current()) : nullptr;
  static std::atomic<bool> told{false};
  if (!w && !told.exchange(true))
    Log::Error("Physics: no PhysicsWorld in the current world; queries find nothing");
  return w;
}
}  // namespace

// Quiet lookup for callers that can do without a world; the getters below use it so that reading a
// setting logs nothing.
PhysicsWorld* Physics::world() {
  return World::HasCurrent() ? PhysicsWorld::Of(World::Current()) : nullptr;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = CurrentOrComplain();
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  // The hit is filled and thrown away; this overload only answers whether something is in the way.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, hits, maxDistance, mask, triggers);
  return hits;
}

int Physics::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        LayerMask mask, QueryTriggers triggers) {
  // The world's own query clears the list as well, but with no world that code does not run and
  // old hits would remain.
  hits.clear();
  PhysicsWorld* w = CurrentOrComplain();
  return w ? w->RaycastAll(origin, direction, hits, maxDistance, mask, triggers) : 0;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = CurrentOrComplain();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, triggers);
  return out;
}

int Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& colliders, LayerMask mask,
                           QueryTriggers triggers) {
  // Needed for the case without a world, as in RaycastAll.
  colliders.clear();
  PhysicsWorld* w = CurrentOrComplain();
  return w ? w->OverlapSphere(center, radius, colliders, mask, triggers) : 0;
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = world();
  // Without a world callers still get a usable default, so code that computes a trajectory from it
  // keeps working.
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(Vec3 g) {
  // With no world the value is dropped; it is not kept for a world created later.
  if (PhysicsWorld* w = CurrentOrComplain()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = CurrentOrComplain()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = world();
  // False without a world, meaning that no layer pair is reported as ignored.
  return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace engine
