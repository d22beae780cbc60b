// Cost of our physics layer over bare Bullet: N ragdolls (11 capsules, 10 joints each) dropped on a
// box ground from a 0.9 m grid at alternating heights, 600 steps of 1/50 s. Our side runs through
// World::Step with components, transform sync and contact delivery; the bare side builds the same
// shapes and joints straight in Bullet in this process. Prints ms per step for both and the ratio; the
// last line is the N = 20 ratio.
#include "platform/engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace {

// Counts calls to the operator new below. It is atomic because a replaced operator new can be
// called from several threads at once.
std::atomic<long long> gAllocations{0};

}  // namespace

// Replaces the global operator new for the whole program. A request for 0 bytes asks malloc for 1,
// since malloc(0) may return null and would be taken for failure here. Code that calls malloc
// directly is not counted.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so it has to go back through free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace engine;

// 600 steps of 0.02 s simulate 12 seconds.
constexpr int kSteps = 600;
constexpr float kDt = 0.02f;
constexpr int kRepeats = 3;
// Set on the bare side only; the ratio is fair as long as it equals the friction our layer gives
// its colliders.
constexpr float kFriction = 0.6f;

// The side is the square root of n rounded up, so every index gets its own cell. With n = 20 the
// side is 5; i = 7 falls in column 2, row 1, giving x = 0, z = -0.9 and, being odd, y = 1.3.
Vec3 GridPosition(int i, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  const float x = (i % side - (side - 1) * 0.5f) * 0.9f;
  const float z = (i / side - (side - 1) * 0.5f) * 0.9f;
  return {x, (i % 2 == 0) ? 0.3f : 1.3f, z};
}

struct HitCounter : Component {
  int hits = 0;
  void OnContactEnter(const Collision&) override { ++hits; }
};

// ---------------------------------------------------------------- our layer

struct OurScene {
  // Declared before the ragdolls, so it is destroyed after them.
  std::unique_ptr<World> world;
  std::vector<Ragdoll> ragdolls;
};

OurScene BuildOurs(int n) {
  OurScene s;
  s.world = std::make_unique<World>();
  s.world->AddSystem<PhysicsWorld>();
  GameObject& ground = s.world->CreateObject("Ground");
  // The box is 1 m thick, so a centre at -0.5 puts its top face at y = 0.
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>(Vec3(60, 1, 60));
  for (int i = 0; i < n; ++i) {
    Ragdoll r = BuildHumanoidRagdoll(*s.world, nullptr, {.position = GridPosition(i, n)});
    // A counter on every body means contact delivery ends in a real callback, whose cost is part
    // of our timing.
    for (auto& b : r.bodies) b->gameObject().AddComponent<HitCounter>();
    s.ragdolls.push_back(r);
  }
  return s;
}

// ---------------------------------------------------------------- bare Bullet

btVector3 Bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
// btQuaternion takes w last, unlike glm's own constructor, so the components are passed by name.
btQuaternion Bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}

// The same joint frame basis our layer builds: column `primary` along the main axis.
Quat Basis(Vec3 main, Vec3 second, int primary) {
  Vec3 p = glm::normalize(main);
  // Removes the part of second that lies along p: main (1,0,0) with second (1,1,0) leaves (0,1,0).
  // Parallel inputs leave a zero vector that cannot be normalized, so callers must pass axes that
  // differ.
  Vec3 s = glm::normalize(second - glm::dot(second, p) * p);
  glm::mat3 m;
  if (primary == 0) {
    m[0] = p;
    m[1] = s;
    m[2] = glm::cross(p, s);
  } else {
    // Here p is z and s is x, so y is again p cross s. Both branches give a right-handed matrix,
    // which quat_cast needs.
    m[2] = p;
    m[0] = s;
    m[1] = glm::cross(p, s);
  }
  return glm::normalize(glm::quat_cast(m));
}

// Bullet keeps raw pointers to everything passed to it, so this struct owns it all. Shapes,
// objects and constraints are declared after the world and die before it, hence the destructor
// unhooks them first.
struct BareScene {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  // Borrowed pointers into objects, without the ground: part i of ragdoll r is at r *
  // kRagdollPartCount + i.
  std::vector<btRigidBody*> bodies;
  ~BareScene() {
    // Constraints go first because they refer to the bodies removed next.
    for (auto& c : constraints) world->removeConstraint(c.get());
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }
};

// Reads the geometry of an unstepped scene of ours (poses, capsules, masses, joint settings) and
// builds it again with nothing but Bullet calls.
std::unique_ptr<BareScene> BuildBare(const OurScene& ours) {
  auto s = std::make_unique<BareScene>();
  s->config = std::make_unique<btDefaultCollisionConfiguration>();
  s->dispatcher = std::make_unique<btCollisionDispatcher>(s->config.get());
  s->broadphase = std::make_unique<btDbvtBroadphase>();
  s->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  s->world = std::make_unique<btDiscreteDynamicsWorld>(s->dispatcher.get(), s->broadphase.get(),
                                                       s->solver.get(), s->config.get());
  s->world->setGravity(btVector3(0, -9.81f, 0));
  s->world->setForceUpdateAllAabbs(false);
  const PhysicsSettings settings;

  // Bullet takes half extents, so this matches our 60 x 1 x 60 ground.
  auto ground = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
  auto groundObject = std::make_unique<btCollisionObject>();
  groundObject->setCollisionShape(ground.get());
  groundObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  groundObject->setFriction(kFriction);
  groundObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  s->world->addCollisionObject(groundObject.get(), 1, -1);
  groundObject->setActivationState(ISLAND_SLEEPING);
  s->shapes.push_back(std::move(ground));
  s->objects.push_back(std::move(groundObject));

  const float perStep = 1.0f / (1.0f + 0.05f * kDt);
  // Bullet scales angular velocity by (1 - damping)^dt each step, while the wanted factor is 1 /
  // (1 + 0.05 dt). Solving for damping: perStep is about 0.999, and its 50th power is about 0.951,
  // so damping is about 0.049.
  const float angularDamping = 1.0f - std::pow(perStep, 1.0f / kDt);
  // Bodies first, then joints: the order our layer adds them to the world in.
  std::vector<std::array<Vec3, kRagdollPartCount>> allComs(ours.ragdolls.size());
  for (std::size_t ri = 0; ri < ours.ragdolls.size(); ++ri) {
    const Ragdoll& r = ours.ragdolls[ri];
    auto& coms = allComs[ri];
    for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
      const CapsuleCollider& c = *r.colliders[i];
      // Our height includes both round caps, Bullet's only the part between their centres: height
      // 0.5 with radius 0.1 gives 0.3.
      const float cyl = c.height() - 2 * c.radius();
      std::unique_ptr<btCollisionShape> shape;
      if (c.direction() == 0)
        shape = std::make_unique<btCapsuleShapeX>(c.radius(), cyl);
      else
        shape = std::make_unique<btCapsuleShape>(c.radius(), cyl);
      const float mass = r.bodies[i]->mass();
      btVector3 inertia;
      shape->calculateLocalInertia(mass, inertia);
      // A Bullet body's origin is its centre of mass, so the body is placed at the capsule's
      // centre, not at the object's own position. The joint pass needs these points again.
      coms[i] = c.transform().TransformPoint(c.center());
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(Bt(c.transform().rotation()), Bt(coms[i])));
      // There is no motion state to supply a start pose, and setWorldTransform leaves the
      // interpolation pose untouched, so it is copied by hand.
      body->setInterpolationWorldTransform(body->getWorldTransform());
      body->setFriction(kFriction);
      body->setDamping(0, angularDamping);
      body->setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
      s->world->addRigidBody(body.get(), 1, -1);
      s->bodies.push_back(body.get());
      s->shapes.push_back(std::move(shape));
      s->objects.push_back(std::move(body));
    }
  }
  for (std::size_t ri = 0; ri < ours.ragdolls.size(); ++ri) {
    const Ragdoll& r = ours.ragdolls[ri];
    const auto& coms = allComs[ri];
    // Safe to point into the vector because all bodies were added in the first pass and it no
    // longer grows.
    btRigidBody* const* parts = &s->bodies[ri * kRagdollPartCount];
    for (std::size_t j = 0; j < kRagdollJointCount; ++j) {
      const Joint& joint = *r.joints[j];
      // Part 0 is the root and has no joint, so joint j belongs to part j + 1.
      const std::size_t self = j + 1;
      std::size_t conn = 0;
      for (std::size_t k = 0; k < kRagdollPartCount; ++k)
        if (r.bodies[k].get() == joint.connectedBody()) conn = k;
      // The parts stand unrotated, so frames are the pivot's offsets from each centre of mass.
      const Vec3 pivot = joint.transform().position();
      btTransform fSelf(btQuaternion::getIdentity(), Bt(pivot - coms[self]));
      btTransform fConn(btQuaternion::getIdentity(), Bt(pivot - coms[conn]));
      std::unique_ptr<btTypedConstraint> c;
      if (joint.kind() == JointKind::Hinge) {
        const auto& h = static_cast<const HingeJoint&>(joint);
        // Bullet hinges turn about the frame's z axis, hence primary 2. The hinge axis must not be
        // vertical, as the second axis is up.
        btQuaternion basis = Bt(Basis(joint.axis(), {0, 1, 0}, 2));
        fSelf.setRotation(basis);
        fConn.setRotation(basis);
        auto hinge = std::make_unique<btHingeConstraint>(*parts[conn], *parts[self], fConn, fSelf, false);
        const float k = 3.14159265f / 180;
        // The connected body is passed first and the angle runs the other way, so the range is
        // mirrored: -10 to 120 degrees becomes -120 to 10.
        hinge->setLimit(-h.limits().max * k, -h.limits().min * k);
        c = std::move(hinge);
      } else {
        const auto& cj = static_cast<const CharacterJoint&>(joint);
        btQuaternion basis = Bt(Basis(joint.axis(), cj.swingAxis(), 0));
        fSelf.setRotation(basis);
        fConn.setRotation(basis);
        const float k = 3.14159265f / 180;
        const float mid = 0.5f * (cj.lowTwistLimit() + cj.highTwistLimit()) * k;
        // Bullet's twist limit is symmetric about zero, so the connected frame is turned to the
        // middle of our range. Limits of -20 and 70 give a 25 degree turn and a span of 45 each
        // way.
        fConn = fConn * btTransform(btQuaternion(btVector3(1, 0, 0), mid));
        auto cone = std::make_unique<btConeTwistConstraint>(*parts[conn], *parts[self], fConn, fSelf);
        // The first span is about the frame's z axis and the second about y, which is the swing
        // axis, so swing2 comes before swing1.
        cone->setLimit(cj.swing2Limit() * k, cj.swing1Limit() * k,
                       0.5f * (cj.highTwistLimit() - cj.lowTwistLimit()) * k);
        c = std::move(cone);
      }
      // True turns off collision between the two joined bodies.
      s->world->addConstraint(c.get(), true);
      s->constraints.push_back(std::move(c));
    }
  }
  return s;
}

// ---------------------------------------------------------------- timing

struct Result {
  // Starts huge so the first repeat always replaces it. The times keep the fastest repeat; the
  // other fields hold the last one.
  double oursMs = 1e30;
  double bareMs = 1e30;
  double allocationsPerStep = 0;
  int oursTouching = 0;
  int bareTouching = 0;
  long long hits = 0;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

Result Measure(int n) {
  Result r;
  for (int rep = 0; rep < kRepeats; ++rep) {
    OurScene ours = BuildOurs(n);
    ours.world->Step(0);  // first flush and start hooks, outside the timing
    // Must come before the timed steps, because it reads the starting poses from our scene.
    std::unique_ptr<BareScene> bare = BuildBare(ours);

    long long allocationsAtHalf = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
      // Counting starts halfway, so buffers that grow early on do not show up in the steady
      // figure.
      if (i == kSteps / 2) allocationsAtHalf = gAllocations.load();
      ours.world->Step(kDt);
    }
    auto t1 = std::chrono::steady_clock::now();
    const long long steadyAllocations = gAllocations.load() - allocationsAtHalf;

    auto t2 = std::chrono::steady_clock::now();
    // A fixed step equal to kDt with at most one substep makes each call advance one step, like
    // World::Step.
    for (int i = 0; i < kSteps; ++i) bare->world->stepSimulation(kDt, 1, kDt);
    auto t3 = std::chrono::steady_clock::now();

    r.oursMs = std::min(r.oursMs, Seconds(t0, t1) * 1000 / kSteps);
    r.bareMs = std::min(r.bareMs, Seconds(t2, t3) * 1000 / kSteps);
    r.allocationsPerStep = static_cast<double>(steadyAllocations) / (kSteps / 2);
    // Both sides simulate the same scene (though not bit for bit: frames are rounded differently and
    // a pile of ragdolls amplifies that), so they end with about as many touching pairs.
    r.oursTouching = ours.world->GetSystem<PhysicsWorld>()->touchingPairCount();
    r.bareTouching = 0;
    // A manifold can exist for a pair that is merely close, so only those with contact points
    // count as touching.
    for (int m = 0; m < bare->dispatcher->getNumManifolds(); ++m)
      r.bareTouching += bare->dispatcher->getManifoldByIndexInternal(m)->getNumContacts() > 0;
    r.hits = 0;
    for (const Ragdoll& rd : ours.ragdolls)
      for (const auto& b : rd.bodies) r.hits += b->gameObject().GetComponent<HitCounter>()->hits;
  }
  return r;
}

}  // namespace

int main() {
  Log::SetEnabled(false);
  double ratio20 = 0;
  for (int n : {10, 20, 50}) {
    Result r = Measure(n);
    const double ratio = r.oursMs / r.bareMs;
    if (n == 20) ratio20 = ratio;
    std::printf(
        "N=%d ragdolls (%d bodies, %d joints): ours %.3f ms/step, bare Bullet %.3f ms/step, ratio %.3f; "
        "steady allocations/step %.2f; contact enters delivered %lld; touching pairs at the end %d (bare "
        "%d)\n",
        n, n * 11, n * 10, r.oursMs, r.bareMs, ratio, r.allocationsPerStep, r.hits, r.oursTouching,
        r.bareTouching);
  }
  std::printf("physics overhead ratio (N=20): %.3f\n", ratio20);
  return 0;
}
