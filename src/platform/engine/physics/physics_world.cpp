// PhysicsWorld: the Bullet world, registration of bodies, colliders and joints, and the lazy rebuild
// ("flush") that turns component changes into Bullet objects before the next step or query.
//
//   construction / destruction
//   registration
//   flush: colliders -> bodies -> joints -> order
//   shapes and bodies
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/bullet_convert.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine {
namespace detail {
namespace {

// Lower bound for half extents and radii, so a collider with zero size or scale still becomes a
// valid, very thin shape: a box of height 0 ends up 0.002 thick.
constexpr float kMinExtent = 0.001f;

// Decides in place of Bullet's group and mask test whether two overlapping bounds become a pair.
// It can run while an object is being added to the world, so an object's user pointer and its
// record's layer, kind and flags must be filled in before that.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(const WorldImpl& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* r0 = static_cast<const CollisionRecord*>(
        static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* r1 = static_cast<const CollisionRecord*>(
        static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    // An object without a record never pairs with anything.
    return r0 && r1 && world.ShouldCollide(*r0, *r1);
  }
  const WorldImpl& world;
};

// Number of ancestors: 0 for a root, 2 for a grandchild. The flush sorts bodies by it.
int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Removes the first match and keeps the order of the rest, so sorted lists stay sorted. A missing
// value is no error; DetachCollider relies on that when it tries both the solid and the trigger
// list.
template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

// Erasing the owner destroys the state itself, so this has to be the last use of the pointer in
// each Unregister method.
template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& v, T* value) {
  auto it = std::find_if(v.begin(), v.end(), [&](const std::unique_ptr<T>& p) { return p.get() == value; });
  if (it != v.end()) v.erase(it);
}

}  // namespace

// ---------------------------------------------------------------- construction / destruction

WorldImpl::WorldImpl(PhysicsWorld& o, const PhysicsSettings& s) : owner(&o), settings(s) {
  // One row per layer, one bit per other layer. All bits set means that every layer starts out
  // colliding with every other.
  matrix.fill(0xFFFFFFFFu);
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                       config.get());
  dynamics->setGravity(Bt(settings.gravity));
  // At least one iteration, whatever the settings say.
  dynamics->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
  // Static colliders only move when gameplay moves them; we refresh their bounds then.
  dynamics->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>(*this);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  querySphere = std::make_unique<btSphereShape>(1.0f);
  queryObject = std::make_unique<btCollisionObject>();
  queryObject->setCollisionShape(querySphere.get());
  scan.reserve(256);
  sorted.reserve(256);
  touching.reserve(256);
  nextTouching.reserve(256);
  lastScanKeys.reserve(256);
  exits.reserve(64);
  enters.reserve(64);
  contactBuffer.reserve(512);
}

WorldImpl::~WorldImpl() {
  // Normally every component has unregistered by now (the world destroys objects before systems);
  // whatever is left is cut loose so it never reaches a dead world.
  while (!ownedJoints.empty()) UnregisterJoint(*ownedJoints.back()->joint);
  while (!ownedBodies.empty()) UnregisterBody(*ownedBodies.back()->rigidbody);
  while (!ownedColliders.empty()) UnregisterCollider(*ownedColliders.back()->collider);
  for (btCollisionShape* s : retiredShapes) delete s;
  retiredShapes.clear();
}

// ---------------------------------------------------------------- registration

void WorldImpl::RegisterBody(Rigidbody& r) {
  // Only bookkeeping happens here. The btRigidBody is created by RebuildBody at the next flush,
  // once the colliders that belong to the body are known.
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.rigidbody = &r;
  b.transform = &r.transform();
  b.serial = WorldAccess::Serial(r);
  b.kinematic = WorldAccess::Def(r).isKinematic;
  b.record.kind = RecordKind::Body;
  b.record.body = &b;
  b.record.dynamic = !b.kinematic;
  b.record.layer = r.gameObject().layer();
  b.depth = DepthOf(r.transform());
  // Lives as long as the body state. RebuildBody empties and refills it instead of allocating a
  // new one.
  b.compound = new btCompoundShape(true, 0);
  ownedBodies.push_back(std::move(owned));
  bodies.push_back(&b);
  // From here on FindOwner can see this body; it skips a Rigidbody whose state is null.
  WorldAccess::State(r) = &b;
  orderDirty = true;
  MarkBodyDirty(b);

  // Colliders at or under this object may now belong to it.
  scratchColliders.clear();
  // FindOwner picks the nearest body upwards, so a child collider that was static, or belonged to
  // a body further up, moves to this one at the next flush.
  r.gameObject().GetComponentsInChildren(scratchColliders, false);
  for (Collider* c : scratchColliders)
    if (ColliderState* cs = WorldAccess::State(*c)) MarkColliderDirty(*cs);
  // Joints waiting for a body get another chance.
  for (JointState* j : joints)
    if (!j->active) MarkJointDirty(*j);
}

// Takes the body out of everything that points at it before freeing it: joints, colliders, the
// Bullet world and the dirty list. Does nothing when the component is not registered.
void WorldImpl::UnregisterBody(Rigidbody& r) {
  BodyState* bp = WorldAccess::State(r);
  if (!bp) return;
  BodyState& b = *bp;
  // Works on a copy, so the list can change while constraints are destroyed.
  for (JointState* j : std::vector<JointState*>(b.joints)) {
    DestroyConstraint(*j);
    MarkJointDirty(*j);
  }
  // The owner is cleared by hand because this state is about to be freed, and DetachCollider would
  // otherwise write to it. When resolved again, the colliders join a body further up or become
  // static.
  for (ColliderState* cs : b.solids) {
    cs->owner = nullptr;
    MarkColliderDirty(*cs);
  }
  // Unlike solids, which are merged into the body's shape, triggers under a body have Bullet
  // objects of their own, and these have to leave the world before they are deleted.
  for (ColliderState* cs : b.triggers) {
    if (cs->object) {
      dynamics->removeCollisionObject(cs->object);
      delete cs->object;
      cs->object = nullptr;
    }
    cs->owner = nullptr;
    MarkColliderDirty(*cs);
  }
  if (b.body) {
    // Keep the velocity for a later re-enable.
    WorldAccess::PendingVelocity(r) = Vec3(b.body->getLinearVelocity().x(), b.body->getLinearVelocity().y(),
                                           b.body->getLinearVelocity().z());
    WorldAccess::PendingAngularVelocity(r) = Vec3(
        b.body->getAngularVelocity().x(), b.body->getAngularVelocity().y(), b.body->getAngularVelocity().z());
    // The world keeps a raw pointer to the body, so removal comes before the delete.
    RemoveBodyFromWorld(b);
    delete b.body;
  }
  // A Bullet compound does not own its children; the collider shapes live on.
  delete b.compound;
  EraseValue(bodies, bp);
  // A queued body that is unregistered must not be found by the next flush.
  EraseValue(dirtyBodies, bp);
  WorldAccess::State(r) = nullptr;
  EraseOwned(ownedBodies, bp);
}

// `dirty` says that a rebuild is needed, `inDirtyList` keeps the body from being queued twice.
// Several changes between two flushes therefore cost one rebuild.
void WorldImpl::MarkBodyDirty(BodyState& b) {
  b.dirty = true;
  dirty = true;
  if (!b.inDirtyList) {
    b.inDirtyList = true;
    dirtyBodies.push_back(&b);
  }
}

// The shape and the owner are left to ResolveCollider at the next flush, when the final size,
// scale and parent are known.
void WorldImpl::RegisterCollider(Collider& c) {
  auto owned = std::make_unique<ColliderState>();
  ColliderState& cs = *owned;
  cs.collider = &c;
  cs.serial = WorldAccess::Serial(c);
  cs.registration = nextRegistration++;
  cs.record.collider = &cs;
  ownedColliders.push_back(std::move(owned));
  WorldAccess::State(c) = &cs;
  MarkColliderDirty(cs);
}

void WorldImpl::UnregisterCollider(Collider& c) {
  ColliderState* cp = WorldAccess::State(c);
  if (!cp) return;
  DetachCollider(*cp);
  // The former owner's btRigidBody or compound may still point at this shape until that body is
  // rebuilt, so the shape is parked instead of deleted.
  if (cp->shape) retiredShapes.push_back(cp->shape);
  cp->shape = nullptr;
  EraseValue(dirtyColliders, cp);
  // Touch pairs hold raw pointers to collider states and have to go before the state is freed.
  PurgePairs(*cp);
  WorldAccess::State(c) = nullptr;
  EraseOwned(ownedColliders, cp);
  dirty = true;  // retired shapes are freed by the next flush
}

void WorldImpl::MarkColliderDirty(ColliderState& c) {
  dirty = true;
  if (!c.inDirtyList) {
    c.inDirtyList = true;
    dirtyColliders.push_back(&c);
  }
}

// The constraint is built in the flush, after the bodies it connects.
void WorldImpl::RegisterJoint(Joint& j) {
  auto owned = std::make_unique<JointState>();
  JointState& js = *owned;
  js.joint = &j;
  js.serial = WorldAccess::Serial(j);
  ownedJoints.push_back(std::move(owned));
  joints.push_back(&js);
  WorldAccess::State(j) = &js;
  MarkJointDirty(js);
}

void WorldImpl::UnregisterJoint(Joint& j) {
  JointState* jp = WorldAccess::State(j);
  if (!jp) return;
  DestroyConstraint(*jp);
  EraseValue(joints, jp);
  EraseValue(dirtyJoints, jp);
  WorldAccess::State(j) = nullptr;
  EraseOwned(ownedJoints, jp);
}

void WorldImpl::MarkJointDirty(JointState& j) {
  dirty = true;
  if (!j.inDirtyList) {
    j.inDirtyList = true;
    dirtyJoints.push_back(&j);
  }
}

// ---------------------------------------------------------------- flush

void WorldImpl::FlushSlow() {
  // The stages feed one another, so their order is fixed. Resolving a collider marks its old and
  // its new owner dirty, and rebuilding a body marks its joints dirty. Moving a collider from one
  // body to another thus rebuilds both bodies and then the joints of both in a single pass.
  dirty = false;
  for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderState* cs = dirtyColliders[i];
    cs->inDirtyList = false;
    ResolveCollider(*cs);
  }
  dirtyColliders.clear();
  for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyState* b = dirtyBodies[i];
    b->inDirtyList = false;
    // An entry whose flag has been cleared in the meantime needs no work.
    if (b->dirty) RebuildBody(*b);
  }
  dirtyBodies.clear();
  // Runs after the rebuilds, so that it re-adds bodies with their current shape and record.
  if (refilter) RefilterAll();
  for (std::size_t i = 0; i < dirtyJoints.size(); ++i) {
    JointState* j = dirtyJoints[i];
    j->inDirtyList = false;
    BuildJoint(*j);
  }
  dirtyJoints.clear();
  if (orderDirty) {
    orderDirty = false;
    // Depths are computed afresh because parents may have changed since registration. Parents sort
    // before their children, and the serial breaks ties so that the order does not depend on when
    // things were registered.
    for (BodyState* b : bodies) b->depth = DepthOf(*b->transform);
    std::sort(bodies.begin(), bodies.end(), [](const BodyState* x, const BodyState* y) {
      return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
    });
    std::sort(statics.begin(), statics.end(),
              [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
  }
  // By now the rebuilt bodies use their new shapes and no Bullet object refers to the retired
  // ones.
  for (btCollisionShape* s : retiredShapes) delete s;
  retiredShapes.clear();
  // Room for every pair a scene of this size is likely to touch, so contact gathering never grows
  // its buffers mid-game.
  const std::size_t pairs = 4 * ownedColliders.size() + 64;
  // The vectors are reserved together, so the capacity of one stands for all. Up to 48 colliders
  // the 256 entries from the constructor are enough; 49 ask for 4 * 49 + 64 = 260. With 100
  // colliders the pair lists hold 464 entries and the contact buffer 1856.
  if (scan.capacity() < pairs) {
    scan.reserve(pairs);
    sorted.reserve(pairs);
    touching.reserve(pairs);
    nextTouching.reserve(pairs);
    lastScanKeys.reserve(pairs);
    exits.reserve(pairs / 2);
    enters.reserve(pairs / 2);
    contactBuffer.reserve(pairs * 4);
  }
}

// Walks from the collider's own object towards the root and returns the first registered body, or
// null for a static collider. A Rigidbody without a state does not stop the walk, so a body
// further up can take over.
BodyState* WorldImpl::FindOwner(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()))
        if (BodyState* b = WorldAccess::State(*r)) return b;
    }
  }
  return nullptr;
}

// Undoes what ResolveCollider set up, except for the shape, which can be reused. Does nothing for
// a collider that was never resolved.
void WorldImpl::DetachCollider(ColliderState& c) {
  if (c.owner) {
    EraseValue(c.owner->solids, &c);
    EraseValue(c.owner->triggers, &c);
    // Kept in step with the list at once, because ShouldCollide reads this flag and not the list.
    c.owner->record.solid = !c.owner->solids.empty();
    // Has to come before the owner is cleared; the body still contains this collider's shape until
    // it is rebuilt.
    MarkBodyDirty(*c.owner);
    c.owner = nullptr;
  }
  if (c.object) {
    dynamics->removeCollisionObject(c.object);
    delete c.object;
    c.object = nullptr;
    EraseValue(statics, &c);
  }
}

// Always starts from a detached collider, so it can be repeated after any change of shape, parent,
// layer or trigger flag without leaving duplicates in the owner's lists.
void WorldImpl::ResolveCollider(ColliderState& c) {
  DetachCollider(c);
  Collider& col = *c.collider;
  c.isTrigger = col.isTrigger();
  // A shape is kept when only the owner, layer or trigger flag changed.
  if (c.shapeDirty || !c.shape) {
    if (c.shape) retiredShapes.push_back(c.shape);
    c.shape = nullptr;
    BuildShape(c);
  }
  c.owner = FindOwner(col);
  c.record.layer = col.gameObject().layer();
  if (c.owner) {
    // A solid under a body gets no Bullet object here. Its shape goes into the body's in
    // RebuildBody, while a trigger gets its object in PlaceTriggers.
    c.record.kind = c.isTrigger ? RecordKind::Trigger : RecordKind::Body;
    c.record.body = c.owner;
    (c.isTrigger ? c.owner->triggers : c.owner->solids).push_back(&c);
    c.owner->record.solid = !c.owner->solids.empty();
    MarkBodyDirty(*c.owner);
    return;
  }
  // A static collider (or static trigger) gets an object of its own.
  c.record.kind = c.isTrigger ? RecordKind::Trigger : RecordKind::Static;
  c.record.body = nullptr;
  Transform& t = col.transform();
  Vec3 pos = t.TransformPoint(col.center());
  Quat rot = t.rotation();
  c.object = new btCollisionObject();
  c.object->setCollisionShape(c.shape);
  c.object->setWorldTransform(btTransform(Bt(rot), Bt(pos)));
  c.object->setFriction(col.friction());
  c.object->setRestitution(col.bounciness());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Overlaps with a trigger are still detected, but the solver does not push anything apart.
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  // Set before the object is added, since PairFilter looks it up.
  c.object->setUserPointer(&c.record);
  dynamics->addCollisionObject(c.object, 1, -1);
  // Asleep, like a static body: pairs of two resting objects are not re-tested every step.
  c.object->setActivationState(ISLAND_SLEEPING);
  // Remembers which pose the object was placed at.
  c.syncedVersion = t.poseVersion();
  statics.push_back(&c);
  // The new entry sits at the end of the list and has to be sorted in by serial.
  orderDirty = true;
}

// ---------------------------------------------------------------- shapes and bodies

void WorldImpl::BuildShape(ColliderState& c) {
  c.shapeDirty = false;
  Collider& col = *c.collider;
  // Mirrored objects have negative scale; only its size matters for a shape.
  Vec3 s = glm::abs(col.transform().lossyScale());
  constexpr float kPi = 3.14159265f;
  switch (col.shape()) {
    case ColliderShape::Box: {
      // A size of 2 with a scale of 3 gives a half extent of 2 * 3 * 0.5 = 3.
      Vec3 half = glm::max(glm::abs(WorldAccess::Size(col)) * s * 0.5f, Vec3(kMinExtent));
      c.shape = new btBoxShape(Bt(half));
      // Volumes are later used as weights to share out the body's mass.
      c.volume = 8 * half.x * half.y * half.z;
      break;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      float r = std::max(std::abs(WorldAccess::Radius(col)) * std::max({s.x, s.y, s.z}), kMinExtent);
      c.shape = new btSphereShape(r);
      c.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Capsule: {
      int dir = std::clamp(WorldAccess::Direction(col), 0, 2);
      float axial = s[dir];
      // The two axes across the capsule; for direction 1 (Y) these are Z and X. The larger one
      // scales the radius, as the cross-section must stay round.
      float radial = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
      float r = std::max(std::abs(WorldAccess::Radius(col)) * radial, kMinExtent);
      // The height includes both caps and is never less than the diameter. Height 2 with radius
      // 0.5 leaves a cylinder of 1; height 0.5 is raised to 1, leaving a cylinder of 0, in effect
      // a sphere.
      float h = std::max(std::abs(WorldAccess::Height(col)) * axial, 2 * r);
      float cyl = h - 2 * r;
      // Bullet wants the length without the caps, and its plain capsule runs along Y.
      if (dir == 0)
        c.shape = new btCapsuleShapeX(r, cyl);
      else if (dir == 2)
        c.shape = new btCapsuleShapeZ(r, cyl);
      else
        c.shape = new btCapsuleShape(r, cyl);
      c.volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
  }
}

// Places the shapes, derives centre of mass and inertia, picks the shape and then creates or
// updates the btRigidBody. Bullet keeps a body's origin at its centre of mass, so from here on
// offsets are relative to that point and not to the object's origin.
void WorldImpl::RebuildBody(BodyState& b) {
  b.dirty = false;
  Rigidbody& rb = *b.rigidbody;
  const RigidbodyDef& def = WorldAccess::Def(rb);
  Transform& t = *b.transform;
  const Vec3 opos = t.position();
  const Quat orot = t.rotation();
  const Quat inv = glm::conjugate(orot);

  auto bySerial = [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; };
  // Compound children are added in this order and ColliderOf turns a child index back into a list
  // position. The first solid also supplies friction and restitution.
  std::sort(b.solids.begin(), b.solids.end(), bySerial);
  std::sort(b.triggers.begin(), b.triggers.end(), bySerial);

  // Poses of the shapes in the object's frame.
  float totalVolume = 0;
  Vec3 weighted(0);
  auto placeInObject = [&](ColliderState& cs) {
    Transform& ct = cs.collider->transform();
    // Only position and rotation are taken out. Scale is already part of the shape, so the offset
    // stays in world units.
    cs.relPos = inv * (ct.TransformPoint(cs.collider->center()) - opos);
    cs.relRot = glm::normalize(inv * ct.rotation());
  };
  for (ColliderState* cs : b.solids) {
    placeInObject(*cs);
    totalVolume += cs->volume;
    weighted += cs->relPos * cs->volume;
  }
  for (ColliderState* cs : b.triggers) placeInObject(*cs);
  // Weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give a centre at (0 + 12) / 4 = 3.
  // Without solids, or with the automatic centre switched off, it is the object's origin.
  b.com = def.automaticCenterOfMass && totalVolume > 0 ? weighted / totalVolume : Vec3(0);

  // Inertia about the centre of mass in the object's axes (off-diagonal terms dropped).
  const float mass = def.mass;
  Vec3 inertia(0);
  for (ColliderState* cs : b.solids) {
    // Each shape gets its share of the mass by volume: of 8 kg, volumes 1 and 3 get 2 and 6 kg.
    float m = totalVolume > 0 ? mass * cs->volume / totalVolume : 0;
    btVector3 local(0, 0, 0);
    cs->shape->calculateLocalInertia(m, local);
    glm::mat3 R = glm::mat3_cast(cs->relRot);
    // Turns the shape's own diagonal inertia into the object's axes.
    glm::mat3 I =
        R * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
        glm::transpose(R);
    Vec3 d = cs->relPos - b.com;
    // Parallel axis theorem: 2 kg at 3 units from the centre along x add 2 * 9 = 18 about y and z,
    // and nothing about x.
    inertia += Vec3(I[0][0], I[1][1], I[2][2]) +
               m * Vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
    cs->relPos -= b.com;
  }
  for (ColliderState* cs : b.triggers) cs->relPos -= b.com;
  // There is no shape to derive an inertia from, so a body of 10 kg gets 1 on each axis.
  if (b.solids.empty()) inertia = Vec3(0.1f * mass);
  // Bullet reads an inertia of 0 as an axis that cannot turn, hence the small floor.
  b.inertia = glm::max(inertia, Vec3(1e-6f));

  // One centred shape is used as it is; anything else goes into the compound.
  b.direct = b.solids.size() == 1 && glm::length(b.solids[0]->relPos) < 1e-5f &&
             std::abs(std::abs(b.solids[0]->relRot.w) - 1) < 1e-6f;
  // Emptied even when the compound goes unused, as its old children may be shapes that this flush
  // deletes.
  while (b.compound->getNumChildShapes() > 0)
    b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  if (!b.direct) {
    for (ColliderState* cs : b.solids)
      b.compound->addChildShape(btTransform(Bt(cs->relRot), Bt(cs->relPos)), cs->shape);
    // Adding a child only grows the bounds and removing one does not shrink them, so they are
    // recomputed.
    b.compound->recalculateLocalAabb();
  }
  btCollisionShape* shape = b.direct ? b.solids[0]->shape : b.compound;

  const btTransform pose(Bt(orot), Bt(ComWorld(opos, orot, b.com)));
  if (!b.body) {
    // No motion state is given; poses are copied to and from the body explicitly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, Bt(b.inertia));
    b.body = new btRigidBody(info);
    b.body->setUserPointer(&b.record);
    // Restores the velocity saved by UnregisterBody. A body that is merely rebuilt keeps its
    // btRigidBody and so its velocity.
    b.body->setLinearVelocity(Bt(WorldAccess::PendingVelocity(rb)));
    b.body->setAngularVelocity(Bt(WorldAccess::PendingAngularVelocity(rb)));
  } else {
    // Leaving the world drops the pairs and contacts cached for the old shape; AddBodyToWorld then
    // starts with fresh bounds.
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the difference between these two poses, so
  // leaving the old one here would turn a jump into a speed.
  b.body->setInterpolationWorldTransform(pose);
  b.syncedVersion = t.poseVersion();
  b.lastPos = opos;
  b.lastRot = orot;
  b.record.layer = rb.gameObject().layer();
  if (!b.solids.empty()) {
    // A Bullet body has a single friction and restitution, so the solid with the lowest serial
    // decides for all of them.
    b.body->setFriction(b.solids[0]->collider->friction());
    b.body->setRestitution(b.solids[0]->collider->bounciness());
  }
  // Comes before the body is added, because pair filtering reads the dynamic flag set here.
  ApplyBodySettings(b);
  AddBodyToWorld(b);
  PlaceTriggers(b);
  for (JointState* j : b.joints) MarkJointDirty(*j);
}

// Carries the component's settings over to the Bullet body. Needs the inertia and the collision
// shape already in place.
void WorldImpl::ApplyBodySettings(BodyState& b) {
  const RigidbodyDef& def = WorldAccess::Def(*b.rigidbody);
  btRigidBody& body = *b.body;
  b.kinematic = def.isKinematic;
  b.record.dynamic = !b.kinematic;
  // Both bits are cleared because setting a mass of 0 makes Bullet raise its static flag too,
  // which would outlast a change back to dynamic.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    // A kinematic body moves by its pose and not by forces, so it must not fall asleep.
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags);
    body.setMassProps(def.mass, Bt(b.inertia));
    // The plain setter leaves a body alone while deactivation is disabled; only the forced one
    // gets it out of that state.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  // The inertia in world space depends on the local inertia and the rotation, and either may have
  // changed.
  body.updateInertiaTensor();
  if (def.useGravity) {
    // The flag tells the world whether it may overwrite this body's gravity.
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(dynamics->getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Our drag is v *= 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt.
  auto damping = [&](float drag) {
    // Written this way round so that NaN also counts as no drag.
    if (!(drag > 0)) return 0.0f;
    // With a step of 0.02 and drag 5, one step keeps 1 / 1.1 = 0.909 of the speed. Over 50 steps
    // that leaves about 0.0085, so d is about 0.9915. The result holds for this fixedDt only.
    float perStep = 1.0f / (1.0f + drag * fixedDt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / fixedDt), 0.0f, 1.0f);
  };
  body.setDamping(damping(def.drag), damping(def.angularDrag));
  auto c = def.constraints;
  // A factor of 0 cancels forces and impulses along that world axis.
  body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  body.setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
  if (def.continuousCollision && body.getCollisionShape()) {
    btVector3 center;
    btScalar radius;
    body.getCollisionShape()->getBoundingSphere(center, radius);
    // With a bounding radius of 1, a step longer than 0.5 is swept with a sphere of radius 0.4.
    // That sphere is smaller than the bounds, so grazing contacts do not stop the body early. Zero
    // switches the sweep off.
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
}

void WorldImpl::AddBodyToWorld(BodyState& b) {
  // Adding twice, or before the Bullet body exists, does nothing.
  if (b.inWorld || !b.body) return;
  dynamics->addRigidBody(b.body, 1, -1);
  b.inWorld = true;
  // Adding resets the gravity of bodies that fall; ours may not.
  if (WorldAccess::Def(*b.rigidbody).useGravity == false) b.body->setGravity(btVector3(0, 0, 0));
}

void WorldImpl::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld || !b.body) return;
  dynamics->removeRigidBody(b.body);
  b.inWorld = false;
}

// Moves the triggers along with the body. Their offsets must already be relative to the centre of
// mass, as the body's pose is.
void WorldImpl::PlaceTriggers(BodyState& b) {
  const btTransform& bodyPose = b.body->getWorldTransform();
  for (ColliderState* cs : b.triggers) {
    btTransform pose = bodyPose * btTransform(Bt(cs->relRot), Bt(cs->relPos));
    // A trigger with a new shape also arrives here without an object, because ResolveCollider
    // detaches it first. An existing object therefore needs only a new pose.
    if (!cs->object) {
      cs->object = new btCollisionObject();
      cs->object->setCollisionShape(cs->shape);
      cs->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
      cs->object->setUserPointer(&cs->record);
      cs->object->setWorldTransform(pose);
      dynamics->addCollisionObject(cs->object, 1, -1);
      // Keeps the trigger's pairs being tested while the body rests.
      cs->object->setActivationState(DISABLE_DEACTIVATION);
    } else {
      cs->object->setWorldTransform(pose);
    }
  }
}

void WorldImpl::RefilterAll() {
  refilter = false;
  // Pairs the matrix now forbids must go, and newly allowed ones must be found: re-adding every
  // object does both.
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    RemoveBodyFromWorld(*b);
    AddBodyToWorld(*b);
  }
  // The activation state is carried across, so that sleeping static objects stay asleep.
  auto readd = [&](btCollisionObject* o) {
    int state = o->getActivationState();
    dynamics->removeCollisionObject(o);
    dynamics->addCollisionObject(o, 1, -1);
    o->forceActivationState(state);
  };
  for (ColliderState* c : statics) readd(c->object);
  for (BodyState* b : bodies)
    for (ColliderState* c : b->triggers)
      if (c->object) readd(c->object);
}

// Drops the touch pairs that name this collider and, if there were some, raises forceDiff to
// record that the set changed outside a step.
void WorldImpl::PurgePairs(ColliderState& c) {
  auto gone = [&](const TouchPair& p) { return p.a == &c || p.b == &c; };
  std::size_t before = touching.size();
  std::erase_if(touching, gone);
  if (touching.size() != before) forceDiff = true;
}

bool WorldImpl::ShouldCollide(const CollisionRecord& a, const CollisionRecord& b) const {
  // Colliders of one body never meet. The null check keeps two static objects, which both have no
  // body, from counting as the same one.
  if (a.body && a.body == b.body) return false;
  // One lookup is enough because IgnoreLayerCollision keeps the table symmetric. The mask keeps
  // the index within 0 to 31.
  if (((matrix[static_cast<std::size_t>(a.layer & 31)] >> (b.layer & 31)) & 1u) == 0) return false;
  // A trigger needs a body on at least one side; two static objects cannot start or stop
  // overlapping by simulation. This comes before the tests below, so a kinematic body can meet a
  // trigger.
  if (a.kind == RecordKind::Trigger || b.kind == RecordKind::Trigger) return a.body || b.body;
  // A body without solids has an empty compound and nothing to touch with.
  if (a.kind == RecordKind::Body && !a.solid) return false;
  if (b.kind == RecordKind::Body && !b.solid) return false;
  bool dynA = a.kind == RecordKind::Body && a.dynamic;
  bool dynB = b.kind == RecordKind::Body && b.dynamic;
  // Pairs of kinematic and static bodies are dropped, as the solver could move neither side.
  return dynA || dynB;
}

// Translates a Bullet object and child index into the collider that was hit. Callers have to
// expect null.
ColliderState* WorldImpl::ColliderOf(const CollisionRecord& r, int childIndex) const {
  if (r.kind != RecordKind::Body) return r.collider;
  const BodyState& b = *r.body;
  if (b.direct) return b.solids.empty() ? nullptr : b.solids[0];
  // Works because RebuildBody adds compound children in the order of `solids`.
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b.solids.size())
    return b.solids[static_cast<std::size_t>(childIndex)];
  // Without a usable index the answer is clear only when there is a single solid.
  return b.solids.size() == 1 ? b.solids[0] : nullptr;
}

}  // namespace detail

// ---------------------------------------------------------------- PhysicsWorld

namespace {
// Remembers the last successful lookup of PhysicsWorld::Of, for one world at a time.
World* gCachedWorld = nullptr;
PhysicsWorld* gCachedPhysics = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<detail::WorldImpl>(*this, settings)) {}

PhysicsWorld::~PhysicsWorld() {
  // Otherwise Of could return this destroyed object, or match a new World at the same address.
  if (gCachedPhysics == this) {
    gCachedPhysics = nullptr;
    gCachedWorld = nullptr;
  }
  // Components still registered are cut loose by the impl's destructor.
  for (auto& b : impl_->ownedBodies) detail::WorldAccess::World(*b->rigidbody) = nullptr;
  for (auto& c : impl_->ownedColliders) detail::WorldAccess::World(*c->collider) = nullptr;
  for (auto& j : impl_->ownedJoints) detail::WorldAccess::World(*j->joint) = nullptr;
  impl_.reset();
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
  if (gCachedWorld == &world && gCachedPhysics) return gCachedPhysics;
  PhysicsWorld* found = world.GetSystem<PhysicsWorld>();
  // A failed lookup is not cached, so a physics system added later is still found.
  if (found) {
    gCachedWorld = &world;
    gCachedPhysics = found;
  }
  return found;
}

Vec3 PhysicsWorld::gravity() const {
  return impl_->settings.gravity;
}

void PhysicsWorld::SetGravity(Vec3 g) {
  // A NaN or infinity would spread into the velocity of every falling body.
  if (!detail::Finite(g)) {
    Log::Error("PhysicsWorld.SetGravity: refused a non-finite gravity");
    return;
  }
  impl_->settings.gravity = g;
  impl_->dynamics->setGravity(detail::Bt(g));
  // Bullet only updates awake bodies; sleeping ones must fall the same way when they wake.
  for (detail::BodyState* b : impl_->bodies)
    if (b->body && detail::WorldAccess::Def(*b->rigidbody).useGravity) b->body->setGravity(detail::Bt(g));
}

int PhysicsWorld::solverIterations() const {
  return impl_->settings.solverIterations;
}
void PhysicsWorld::SetSolverIterations(int n) {
  impl_->settings.solverIterations = std::max(1, n);
  impl_->dynamics->getSolverInfo().m_numIterations = impl_->settings.solverIterations;
}

// Changes the table at once but leaves existing pairs alone until the next flush re-adds the
// objects. Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
    Log::Error("PhysicsWorld.IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
               std::to_string(b) + ")");
    return;
  }
  auto& m = impl_->matrix;
  auto set = [&](int x, int y) {
    if (ignore)
      m[static_cast<std::size_t>(x)] &= ~(1u << y);
    else
      m[static_cast<std::size_t>(x)] |= (1u << y);
  };
  // Both rows change together, so comparing one is enough to skip a costly refilter when nothing
  // changed.
  std::uint32_t before = m[static_cast<std::size_t>(a)];
  set(a, b);
  set(b, a);
  if (m[static_cast<std::size_t>(a)] != before) {
    impl_->refilter = true;
    impl_->dirty = true;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers out of range are reported as not ignored.
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
  return ((impl_->matrix[static_cast<std::size_t>(a)] >> b) & 1u) == 0;
}

// Counts registered bodies, including those whose Bullet body is still to be built.
int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->ownedColliders.size());
}
int PhysicsWorld::touchingPairCount() const {
  return static_cast<int>(impl_->touching.size());
}

// Simulation and the delivery of its results are separate calls, so Deliver runs after the step
// and not from inside the solver.
void PhysicsWorld::OnPhysicsStep(World&, float dt) {
  impl_->Step(dt);
}
void PhysicsWorld::OnAfterPhysicsStep(World&) {
  impl_->Deliver();
}

}  // namespace engine
