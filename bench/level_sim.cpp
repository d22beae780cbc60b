// A whole level as the game plays it, measured. The game scene is composed the way the game does it
// (engine systems, the real renderer drawing offscreen, no services) with the heaviest shipped level
// of levels/ and AnnoyingLevels/ (most enemies; on a tie the normal variant's, whose enemies walk, then
// most props) or `--level FILE` (an AnnoyingLevels/NN file plays in the annoying variant).
// Play starts, every checkpoint's enemies are woken and walk at the hero (and round him: they never
// strike, so the level runs to the end of the measurement), a touch held on an enemy's body keeps a web
// on it and circles it about, and the props are flung one after another. After a warm-up, FRAMES frames
// of 1/60 s are measured, in stretches of up to 300.
//
// Bare Bullet: before each stretch (cut short when gameplay makes or drops a joint, or turns a body
// kinematic or dynamic, so the copy always holds what the game's world holds), every body, shape and joint of
// the game's physics world is rebuilt in a Bullet world of its own (same poses, velocities, masses, inertia,
// damping, sleep state and pair rules); after the stretch it is stepped as often as the game stepped, its
// kinematic bodies (ragdolls held by animation) moved along the poses the game's took, and its dynamic bodies
// started at every step from the state the game's started from (gameplay's forces, wakes and throws
// included). The bench's own recording and replaying of those states is timed apart and left out of both
// sides.
//
//   bench/level_sim [--level assets/AnnoyingLevels/18.json] [--frames 3000] [--warmup 300]
//                   [--null-renderer]
//
// The game is built, warmed up and measured five times; the last run prints its details: where a
// frame's time goes by phase, the busiest frame's draw calls and what the mesh batches are made of, the
// heap after each stretch, the peak resident memory and the time from the start of the process to the
// end of its first frame. In GL mode each frame is drawn to the end (a fence) before the frame's timer
// moves on, and the "without the renderer" ratio is left out (the waiting would count as rendering).
// Last lines, the median of the five runs: "frame/bullet ratio: R" (the full game frames over bare
// Bullet), "physics phase ratio: P" (the physics world's step: transform sync, Bullet, contact
// gathering, over bare Bullet), "game work per enemy (us): U" (the rest of the frame but the renderer,
// per enemy still animated, per frame); then, the worst run's, "allocations per frame: N" (rounded up,
// after the warm-up) and "draw calls per frame: N" (the most in one frame).
#include <btBulletDynamicsCommon.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ads/ads_links.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/game_scene.h"
#include "app/scenes.h"
#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "game/game_manager.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/world_impl.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/ui_system.h"
#include "support/alloc_counter.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Called around every measured frame. In a debugger, a breakpoint on operator new enabled by one and
// disabled by the other shows where each steady-state allocation comes from.
volatile int gMeasuredFrame = 0;
__attribute__((noinline)) void MeasuredFrameBegins() {
  gMeasuredFrame = 1;
}
__attribute__((noinline)) void MeasuredFrameEnds() {
  gMeasuredFrame = 0;
}

// The measured frames' world step, kept out of line so a profiler can collect it alone (callgrind's
// --toggle-collect='*MeasuredStep*').
__attribute__((noinline)) void MeasuredStep(World& w, float dt) {
  w.Step(dt);
}
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPhysicsStep = 0.02f;
constexpr std::int64_t kFinger = 7;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// ---------------------------------------------------------------- the level to play

struct LevelChoice {
  std::filesystem::path file;
  std::string variant = "normal";
  int level = 0;  // the zero-based level number the game is started at
  int enemies = 0;
  int props = 0;
};

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<LevelData> ParseFile(const std::filesystem::path& path, bool report) {
  std::optional<std::string> text = ReadText(path);
  if (!text) {
    if (report) std::fprintf(stderr, "level_sim: cannot read %s\n", path.string().c_str());
    return std::nullopt;
  }
  LevelData data;
  std::vector<LevelError> errors;
  if (!ParseLevel(path.string(), *text, data, errors)) {
    if (report)
      for (const LevelError& e : errors) std::fprintf(stderr, "level_sim: %s\n", e.ToString().c_str());
    return std::nullopt;
  }
  return data;
}

int EnemyCount(const LevelData& d) {
  int n = 0;
  for (const CheckpointData& c : d.checkpoints) n += static_cast<int>(c.enemies.size());
  return n;
}

// Where the game finds a level file, as a variant and a level number: the normal variant plays the
// files of levels/list.json by their place in it, the annoying variant AnnoyingLevels/NN by number.
std::optional<LevelChoice> Locate(const std::filesystem::path& file) {
  LevelChoice c;
  c.file = file;
  const std::string folder = file.parent_path().filename().string();
  const std::string stem = file.stem().string();
  if (folder == "AnnoyingLevels") {
    char* end = nullptr;
    const long n = std::strtol(stem.c_str(), &end, 10);
    if (end == stem.c_str() || *end != '\0' || n < 0) return std::nullopt;
    c.variant = "annoying";
    c.level = static_cast<int>(n);
    return c;
  }
  std::optional<std::string> list = ReadText(file.parent_path() / "list.json");
  if (!list) return std::nullopt;
  std::vector<std::string> names;
  std::vector<LevelError> errors;
  if (!ParseLevelList("list.json", *list, names, errors)) return std::nullopt;
  auto it = std::find(names.begin(), names.end(), stem);
  if (it == names.end()) return std::nullopt;
  c.level = static_cast<int>(it - names.begin());
  return c;
}

// The level with the most enemies, then (the annoying variant's enemies never walk: they stand and
// take the hits) one of the normal variant, then the most props.
std::optional<LevelChoice> HeaviestLevel(const std::filesystem::path& assets) {
  std::optional<LevelChoice> best;
  auto key = [](const LevelChoice& c) { return std::make_tuple(c.enemies, c.variant == "normal", c.props); };
  for (const char* folder : {"levels", "AnnoyingLevels"}) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets / folder, ec))
      if (entry.path().extension() == ".json" && entry.path().filename() != "list.json")
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::optional<LevelData> data = ParseFile(f, false);
      std::optional<LevelChoice> where = data ? Locate(f) : std::nullopt;
      if (!where) continue;  // broken, or not where the game looks for its levels
      where->enemies = EnemyCount(*data);
      where->props = static_cast<int>(data->props.size());
      if (!best || key(*where) > key(*best)) best = where;
    }
  }
  return best;
}

// ---------------------------------------------------------------- the interface's quads

// The game's frame loop hands the interface to the renderer the same way.
class InterfaceToRenderer final : public System {
 public:
  void OnRender(World& world) override {
    auto* ui = world.GetSystem<UiSystem>();
    auto* renderer = world.GetSystem<Renderer>();
    if (!ui || !renderer) return;
    const int w = Screen::width(), h = Screen::height();
    ui->SetScreenSize(w, h);
    const DrawList2D& list = ui->FrameList(w, h);
    DrawList2D& out = renderer->uiDrawList();
    out.Reserve(list.quads().size());
    for (const Quad2D& q : list.quads()) out.Add(q);
  }
};

// ---------------------------------------------------------------- where a frame's time goes

// Two of these bracket every system phase: one added before the engine systems, one after them. The
// time between the pair's marks is the systems' share of a phase, the time between one phase's end
// and the next one's start is the components' work there (updates, routines, contact handlers).
struct Timeline {
  static constexpr int kMaxBuckets = 48;
  struct Mark {
    const char* label;
    Clock::time_point at;
  };
  struct Bucket {
    const char* from = nullptr;
    const char* to = nullptr;
    double seconds = 0;
    long long count = 0;
  };
  Bucket buckets[kMaxBuckets];
  int bucketCount = 0;
  bool recording = false;
  Mark last{nullptr, {}};

  double SecondsBetween(const char* from, const char* to) const {
    double sum = 0;
    for (int i = 0; i < bucketCount; ++i)
      if (std::strcmp(buckets[i].from, from) == 0 && std::strcmp(buckets[i].to, to) == 0)
        sum += buckets[i].seconds;
    return sum;
  }

  void Start() {
    last.label = nullptr;
    recording = true;
  }
  void Add(const char* label) {
    if (!recording) return;
    const Clock::time_point now = Clock::now();
    if (last.label) Charge(last.label, label, Seconds(last.at, now));
    last = {label, now};
  }
  void Charge(const char* from, const char* to, double seconds) {
    for (int i = 0; i < bucketCount; ++i)
      if (buckets[i].from == from && buckets[i].to == to) {
        buckets[i].seconds += seconds;
        ++buckets[i].count;
        return;
      }
    if (bucketCount == kMaxBuckets) return;
    buckets[bucketCount++] = {from, to, seconds, 1};
  }
  void Print(int frames) const {
    Bucket sorted[kMaxBuckets];
    std::copy(buckets, buckets + bucketCount, sorted);
    std::sort(sorted, sorted + bucketCount,
              [](const Bucket& a, const Bucket& b) { return a.seconds > b.seconds; });
    std::printf(
        "where a frame's time goes (ms per frame; '<X' starts the systems of phase X, 'X>' ends them):\n");
    for (int i = 0; i < bucketCount; ++i)
      if (sorted[i].seconds * 1000 / frames >= 0.0005)
        std::printf("  %-12s -> %-12s %8.3f\n", sorted[i].from, sorted[i].to,
                    sorted[i].seconds * 1000 / frames);
  }
};

// The poses the game's kinematic bodies (ragdolls held by animation) took at every physics step of a
// stretch of frames, so the bare-Bullet copy can move its copies of them the same way.
struct KinematicTape {
  std::vector<Ref<Rigidbody>> sources;
  std::vector<btRigidBody*> targets;
  std::vector<btTransform> poses;  // steps x sources
  std::vector<btTransform> last;
  int steps = 0;
  bool recording = false;
  double seconds = 0;           // spent recording, inside the game's measured frames
  double stepStartSeconds = 0;  // the part of it spent inside the game's physics phase

  // The dynamic bodies as each step of the game's began: where they were, how fast they went, the
  // forces gameplay had put on them and whether they were awake. The bare copy starts each of its
  // steps from the same, so it simulates as many awake bodies as the game does (gameplay keeps a held
  // enemy and flung props awake; left alone, the copies would fall asleep).
  struct Dynamic {
    btTransform pose;
    btVector3 velocity, angularVelocity, force, torque;
    int activation;
    btScalar deactivationTime;
  };
  std::vector<Ref<Rigidbody>> dynamicSources;
  std::vector<btRigidBody*> dynamicTargets;
  std::vector<Dynamic> dynamics;  // steps x dynamic sources
  std::vector<Dynamic> lastDynamic;
  double applySeconds = 0;  // spent putting the game's states on the copies, inside the bare timing

  void RecordDynamics() {
    if (!recording) return;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < dynamicSources.size(); ++i) {
      if (Rigidbody* rb = dynamicSources[i].get())
        if (detail::BodyState* state = detail::WorldAccess::State(*rb); state && state->body) {
          const btRigidBody& b = *state->body;
          lastDynamic[i] = {b.getWorldTransform(),  b.getLinearVelocity(), b.getAngularVelocity(),
                            b.getTotalForce(),      b.getTotalTorque(),    b.getActivationState(),
                            b.getDeactivationTime()};
        }
      dynamics.push_back(lastDynamic[i]);
    }
    seconds += Seconds(start, Clock::now());
  }
  // Called by Bullet as the game's step begins, after the game's own pre-step work (teleports, spring
  // impulses, wake-ups): the row started before it gets the poses, velocities and sleep states the
  // game's Bullet actually stepped from. The forces stay as gameplay left them, before gravity.
  void RecordStepStart() {
    if (!recording || dynamics.size() < dynamicSources.size()) return;
    const Clock::time_point start = Clock::now();
    Dynamic* row = dynamics.data() + (dynamics.size() - dynamicSources.size());
    for (std::size_t i = 0; i < dynamicSources.size(); ++i) {
      if (Rigidbody* rb = dynamicSources[i].get())
        if (detail::BodyState* state = detail::WorldAccess::State(*rb); state && state->body) {
          const btRigidBody& b = *state->body;
          row[i].pose = b.getWorldTransform();
          row[i].velocity = b.getLinearVelocity();
          row[i].angularVelocity = b.getAngularVelocity();
          row[i].activation = b.getActivationState();
          row[i].deactivationTime = b.getDeactivationTime();
        }
    }
    const double spent = Seconds(start, Clock::now());
    seconds += spent;
    stepStartSeconds += spent;
  }
  static void PreTick(btDynamicsWorld* w, btScalar) {
    static_cast<KinematicTape*>(w->getWorldUserInfo())->RecordStepStart();
  }
  void ApplyDynamics(int step) {
    const Clock::time_point start = Clock::now();
    const Dynamic* row = dynamics.data() + static_cast<std::size_t>(step) * dynamicSources.size();
    for (std::size_t i = 0; i < dynamicTargets.size(); ++i) {
      btRigidBody& b = *dynamicTargets[i];
      const Dynamic& d = row[i];
      b.setWorldTransform(d.pose);
      b.setInterpolationWorldTransform(d.pose);
      b.setLinearVelocity(d.velocity);
      b.setAngularVelocity(d.angularVelocity);
      b.clearForces();
      b.applyCentralForce(d.force);
      b.applyTorque(d.torque);
      b.forceActivationState(d.activation);
      b.setDeactivationTime(d.deactivationTime);
    }
    applySeconds += Seconds(start, Clock::now());
  }

  void Begin(int maxSteps) {
    poses.clear();
    poses.reserve(static_cast<std::size_t>(maxSteps) * sources.size());
    last.resize(sources.size(), btTransform::getIdentity());
    dynamics.clear();
    dynamics.reserve(static_cast<std::size_t>(maxSteps) * dynamicSources.size());
    lastDynamic.assign(
        dynamicSources.size(),
        Dynamic{btTransform::getIdentity(), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, ACTIVE_TAG, 0});
    steps = 0;
    recording = true;
  }
  void Record() {
    if (!recording) return;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (Rigidbody* rb = sources[i].get()) {
        const Quat q = rb->rotation();
        const Vec3 p = rb->worldCenterOfMass();
        last[i] = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
      }
      poses.push_back(last[i]);
    }
    ++steps;
    seconds += Seconds(start, Clock::now());
  }
  void Apply(int step) {
    const btTransform* row = poses.data() + static_cast<std::size_t>(step) * sources.size();
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->setWorldTransform(row[i]);
  }
};

class PhaseClock final : public System {
 public:
  PhaseClock(Timeline& t, bool opening, KinematicTape* tape = nullptr, Renderer* drawn = nullptr)
      : t_(t), opening_(opening), tape_(tape), drawn_(drawn) {}
  void OnLatchInput(World&) override { t_.Add(opening_ ? "<latch" : "latch>"); }
  void OnPhysicsStep(World&, float) override {
    // The opening clock runs after gameplay's fixed-step hooks and before the physics world's step.
    if (tape_ && opening_) tape_->RecordDynamics();
    t_.Add(opening_ ? "<physics" : "physics>");
    if (tape_ && !opening_) tape_->Record();
  }
  void OnAfterPhysicsStep(World&) override { t_.Add(opening_ ? "<contacts" : "contacts>"); }
  void OnInput(World&) override { t_.Add(opening_ ? "<input" : "input>"); }
  void OnTweens(World&) override { t_.Add(opening_ ? "<tweens" : "tweens>"); }
  void OnAnimation(World&) override { t_.Add(opening_ ? "<animation" : "animation>"); }
  void OnRender(World&) override { t_.Add(opening_ ? "<render" : "render>"); }
  void OnEndOfFrame(World&) override {
    if (drawn_) drawn_->WaitUntilDrawn();
    t_.Add(opening_ ? "<endofframe" : "endofframe>");
  }
  void OnFrameDone(World&) override { t_.Add(opening_ ? "<done" : "done>"); }

 private:
  Timeline& t_;
  bool opening_;
  KinematicTape* tape_;
  Renderer* drawn_;
};

// ---------------------------------------------------------------- bare Bullet

// What the pair filter needs to know of a collision object, taken from the game's world once.
struct BareRecord {
  const void* owner = nullptr;  // the body a solid or a trigger belongs to; null for statics
  int layer = 0;
  bool trigger = false;
  bool solidless = false;  // a body with only triggers
};

struct BareWorld {
  std::array<std::uint32_t, 32> matrix{};
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::vector<std::unique_ptr<BareRecord>> records;

  ~BareWorld() {
    if (!world) return;
    for (auto& c : constraints) world->removeConstraint(c.get());
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }
};

// The game's pair rules: parts of one body never collide, the layer matrix, triggers only against
// bodies, and at least one side dynamic.
struct BarePairFilter final : btOverlapFilterCallback {
  explicit BarePairFilter(const BareWorld& w) : bare(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const BareRecord*>(o0->getUserPointer());
    auto* b = static_cast<const BareRecord*>(o1->getUserPointer());
    if (!a || !b) return false;
    if (a->owner && a->owner == b->owner) return false;
    if (((bare.matrix[static_cast<std::size_t>(a->layer & 31)] >> (b->layer & 31)) & 1u) == 0) return false;
    if (a->trigger || b->trigger) return a->owner || b->owner;
    if (a->solidless || b->solidless) return false;
    const bool dynA = !a->trigger && a->owner && !o0->isStaticOrKinematicObject();
    const bool dynB = !b->trigger && b->owner && !o1->isStaticOrKinematicObject();
    return dynA || dynB;
  }
  const BareWorld& bare;
};

std::unique_ptr<btCollisionShape> CloneShape(const btCollisionShape& s, BareWorld& bare) {
  std::unique_ptr<btCollisionShape> out;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      out = std::make_unique<btBoxShape>(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      out = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(s);
      const btScalar r = c.getRadius(), h = 2 * c.getHalfHeight();
      if (c.getUpAxis() == 0)
        out = std::make_unique<btCapsuleShapeX>(r, h);
      else if (c.getUpAxis() == 2)
        out = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        out = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCompoundShape&>(s);
      auto compound = std::make_unique<btCompoundShape>(true, c.getNumChildShapes());
      for (int i = 0; i < c.getNumChildShapes(); ++i) {
        std::unique_ptr<btCollisionShape> child = CloneShape(*c.getChildShape(i), bare);
        compound->addChildShape(c.getChildTransform(i), child.get());
        bare.shapes.push_back(std::move(child));
      }
      compound->recalculateLocalAabb();
      out = std::move(compound);
      break;
    }
    default:
      std::fprintf(stderr, "level_sim: shape type %d is not rebuilt in bare Bullet\n", s.getShapeType());
      out = std::make_unique<btSphereShape>(0.1f);
      break;
  }
  out->setLocalScaling(s.getLocalScaling());
  out->setMargin(s.getMargin());
  return out;
}

std::unique_ptr<btTypedConstraint> CloneConstraint(btTypedConstraint& c, btRigidBody& a, btRigidBody& b) {
  if (auto* f = dynamic_cast<btFixedConstraint*>(&c))
    return std::make_unique<btFixedConstraint>(a, b, f->getFrameOffsetA(), f->getFrameOffsetB());
  if (auto* h = dynamic_cast<btHingeConstraint*>(&c)) {
    auto out = std::make_unique<btHingeConstraint>(a, b, h->getAFrame(), h->getBFrame(), false);
    if (h->hasLimit())
      out->setLimit(h->getLowerLimit(), h->getUpperLimit(), h->getLimitSoftness(), h->getLimitBiasFactor(),
                    h->getLimitRelaxationFactor());
    return out;
  }
  if (auto* k = dynamic_cast<btConeTwistConstraint*>(&c)) {
    auto out = std::make_unique<btConeTwistConstraint>(a, b, k->getAFrame(), k->getBFrame());
    out->setLimit(k->getSwingSpan1(), k->getSwingSpan2(), k->getTwistSpan(), k->getLimitSoftness(),
                  k->getBiasFactor(), k->getRelaxationFactor());
    out->setDamping(k->getDamping());
    return out;
  }
  if (auto* p = dynamic_cast<btPoint2PointConstraint*>(&c))
    return std::make_unique<btPoint2PointConstraint>(a, b, p->getPivotInA(), p->getPivotInB());
  std::fprintf(stderr, "level_sim: constraint type %d is not rebuilt in bare Bullet\n",
               c.getConstraintType());
  return nullptr;
}

struct BareCounts {
  int bodies = 0, kinematic = 0, statics = 0, triggers = 0, constraints = 0;
};

// Rebuilds the game's physics world, as it stands now, with nothing but Bullet calls. The kinematic
// bodies go on the tape.
std::unique_ptr<BareWorld> RebuildInBareBullet(PhysicsWorld& physics, BareCounts& counts,
                                               KinematicTape& tape) {
  tape.sources.clear();
  tape.targets.clear();
  tape.dynamicSources.clear();
  tape.dynamicTargets.clear();
  detail::WorldImpl& ours = physics.impl();
  auto bare = std::make_unique<BareWorld>();
  bare->matrix = ours.matrix;
  bare->config = std::make_unique<btDefaultCollisionConfiguration>();
  bare->dispatcher = std::make_unique<btCollisionDispatcher>(bare->config.get());
  bare->broadphase = std::make_unique<btDbvtBroadphase>();
  bare->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  bare->world = std::make_unique<btDiscreteDynamicsWorld>(bare->dispatcher.get(), bare->broadphase.get(),
                                                          bare->solver.get(), bare->config.get());
  bare->world->setGravity(ours.dynamics->getGravity());
  bare->world->getSolverInfo().m_numIterations = ours.dynamics->getSolverInfo().m_numIterations;
  bare->world->setForceUpdateAllAabbs(false);
  bare->filter = std::make_unique<BarePairFilter>(*bare);
  bare->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(bare->filter.get());

  std::unordered_map<const btCollisionObject*, btRigidBody*> bodyOf;
  const btCollisionObjectArray& all = ours.dynamics->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btCollisionObject* o = all[i];
    auto* rec = static_cast<const detail::CollisionRecord*>(o->getUserPointer());
    auto record = std::make_unique<BareRecord>();
    if (rec) {
      record->owner = rec->body;
      record->layer = rec->layer;
      record->trigger = rec->kind == detail::RecordKind::Trigger;
      record->solidless = rec->kind == detail::RecordKind::Body && rec->body && rec->body->solids.empty();
    }
    std::unique_ptr<btCollisionShape> shape = CloneShape(*o->getCollisionShape(), *bare);
    std::unique_ptr<btCollisionObject> copy;
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    const int group = proxy ? proxy->m_collisionFilterGroup : 1;
    const int mask = proxy ? proxy->m_collisionFilterMask : -1;
    if (const btRigidBody* body = btRigidBody::upcast(o)) {
      const btScalar invMass = body->getInvMass();
      const btVector3 invInertia = body->getInvInertiaDiagLocal();
      auto inv = [](btScalar v) { return v != 0 ? 1 / v : btScalar(0); };
      btRigidBody::btRigidBodyConstructionInfo info(
          inv(invMass), nullptr, shape.get(),
          btVector3(inv(invInertia.x()), inv(invInertia.y()), inv(invInertia.z())));
      auto rb = std::make_unique<btRigidBody>(info);
      rb->setCollisionFlags(body->getCollisionFlags());
      rb->setWorldTransform(body->getWorldTransform());
      rb->setInterpolationWorldTransform(body->getInterpolationWorldTransform());
      rb->setLinearVelocity(body->getLinearVelocity());
      rb->setAngularVelocity(body->getAngularVelocity());
      rb->setDamping(body->getLinearDamping(), body->getAngularDamping());
      rb->setLinearFactor(body->getLinearFactor());
      rb->setAngularFactor(body->getAngularFactor());
      rb->setSleepingThresholds(body->getLinearSleepingThreshold(), body->getAngularSleepingThreshold());
      rb->setCcdMotionThreshold(body->getCcdMotionThreshold());
      rb->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
      rb->setFlags(body->getFlags());
      rb->setUserPointer(record.get());
      bare->world->addRigidBody(rb.get(), group, mask);
      rb->setGravity(body->getGravity());
      bodyOf[o] = rb.get();
      (body->isKinematicObject() ? counts.kinematic : counts.bodies)++;
      if (body->isKinematicObject() && rec && rec->kind == detail::RecordKind::Body && rec->body) {
        tape.sources.emplace_back(rec->body->rigidbody);
        tape.targets.push_back(rb.get());
      } else if (!body->isKinematicObject() && rec && rec->kind == detail::RecordKind::Body && rec->body) {
        tape.dynamicSources.emplace_back(rec->body->rigidbody);
        tape.dynamicTargets.push_back(rb.get());
      }
      copy = std::move(rb);
    } else {
      copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(shape.get());
      copy->setCollisionFlags(o->getCollisionFlags());
      copy->setWorldTransform(o->getWorldTransform());
      copy->setUserPointer(record.get());
      bare->world->addCollisionObject(copy.get(), group, mask);
      (record->trigger ? counts.triggers : counts.statics)++;
    }
    copy->setFriction(o->getFriction());
    copy->setRestitution(o->getRestitution());
    copy->forceActivationState(o->getActivationState());
    copy->setDeactivationTime(o->getDeactivationTime());
    bare->shapes.push_back(std::move(shape));
    bare->objects.push_back(std::move(copy));
    bare->records.push_back(std::move(record));
  }

  for (int i = 0; i < ours.dynamics->getNumConstraints(); ++i) {
    btTypedConstraint* c = ours.dynamics->getConstraint(i);
    auto map = [&](btRigidBody& r) -> btRigidBody& {
      auto it = bodyOf.find(&r);
      return it != bodyOf.end() ? *it->second : btTypedConstraint::getFixedBody();
    };
    btRigidBody& a = map(c->getRigidBodyA());
    btRigidBody& b = map(c->getRigidBodyB());
    std::unique_ptr<btTypedConstraint> copy = CloneConstraint(*c, a, b);
    if (!copy) continue;
    // The game's world was told to skip collisions between the two bodies when A lists the joint.
    bool linked = false;
    for (int k = 0; k < c->getRigidBodyA().getNumConstraintRefs(); ++k)
      linked |= c->getRigidBodyA().getConstraintRef(k) == c;
    copy->setEnabled(c->isEnabled());
    bare->world->addConstraint(copy.get(), linked);
    bare->constraints.push_back(std::move(copy));
    ++counts.constraints;
  }
  return bare;
}

int ActiveDynamicBodies(btDiscreteDynamicsWorld& w) {
  int n = 0;
  const btCollisionObjectArray& all = w.getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i)
    if (btRigidBody::upcast(all[i]) && !all[i]->isStaticOrKinematicObject() && all[i]->isActive()) ++n;
  return n;
}

// What a rebuilt copy holds fixed for a stretch: which objects are in the world, which bodies are
// kinematic, which joints there are and which are enabled, and the bodies' layers. When gameplay
// changes any of it (an enemy going limp, a web joint made or dropped) the copy no longer matches.
std::uint64_t StructureOf(btDiscreteDynamicsWorld& w) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const btCollisionObjectArray& all = w.getCollisionObjectArray();
  mix(static_cast<std::uint64_t>(all.size()));
  for (int i = 0; i < all.size(); ++i) {
    const btCollisionObject* o = all[i];
    mix(reinterpret_cast<std::uintptr_t>(o));
    mix(static_cast<std::uint64_t>(o->getCollisionFlags()));
    if (const btBroadphaseProxy* p = o->getBroadphaseHandle())
      mix((static_cast<std::uint64_t>(p->m_collisionFilterGroup) << 32) ^
          static_cast<std::uint32_t>(p->m_collisionFilterMask));
    if (auto* rec = static_cast<const detail::CollisionRecord*>(o->getUserPointer()))
      mix(static_cast<std::uint64_t>(rec->layer));
  }
  mix(static_cast<std::uint64_t>(w.getNumConstraints()));
  for (int i = 0; i < w.getNumConstraints(); ++i) {
    const btTypedConstraint* c = w.getConstraint(i);
    mix(reinterpret_cast<std::uintptr_t>(c));
    mix(c->isEnabled() ? 1 : 0);
  }
  return h;
}

// ---------------------------------------------------------------- driving the level

struct Driver {
  Driver(World& w, InputSystem& i) : world(w), input(i) {}
  World& world;
  InputSystem& input;
  bool started = false;
  bool woken = false;
  bool touching = false;
  Vec2 touchStart{0};
  int grabAttempts = 0;
  std::vector<GrabbableObject*> props;
  std::size_t nextProp = 0;
  int gameOverFrame = -1;
  // Kept across calls: a new grab during the measured frames must not allocate on the bench's behalf.
  mutable std::vector<GrabbableRagdollPart*> parts;

  LevelInfo* Level() const {
    GameManager* gm = GameManager::instance.get();
    LevelManager* lm = gm ? gm->levelManager.get() : nullptr;
    return lm ? lm->currentLevel.get() : nullptr;
  }
  ThrowAndGrab* Shooter() const {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->throwAndGrab.get() : nullptr;
  }

  void StartPlay() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !Level()) return;
    if (!gm->Annoying) gm->StartGame();
    started = true;
  }

  void WakeAll() {
    LevelInfo* level = Level();
    if (!level) return;
    for (Checkpoint& c : level->totalCheckpoints) {
      std::vector<Ref<Enemy>> enemies = c.enemies;
      for (Ref<Enemy>& e : enemies) {
        if (!e) continue;
        // They walk up to the hero and round him for the whole run instead of ending it with a blow.
        if (BasicMovement* body = e->movementController.get()) body->stoppingDistance = -1;
        e->StartAttack();
      }
    }
    woken = true;
    world.FindComponents(props);
    parts.reserve(64);
  }

  // The nearest standing enemy's body (a part that is not its head) on screen.
  std::optional<Vec2> EnemyBodyOnScreen() const {
    Camera* cam = Camera::main();
    LevelInfo* level = Level();
    if (!cam || !level) return std::nullopt;
    std::optional<Vec2> best;
    float bestDistance = 0;
    const Vec3 eye = cam->transform().position();
    for (Checkpoint& c : level->totalCheckpoints)
      for (Ref<Enemy>& e : c.enemies) {
        if (!e || e->currentState == state::dead) continue;
        parts.clear();
        e->gameObject().GetComponentsInChildren(parts);
        for (GrabbableRagdollPart* p : parts) {
          if (p->isHead) continue;
          const Vec3 at = p->grabbleBody ? p->grabbleBody->worldCenterOfMass() : p->transform().position();
          const Vec3 s = cam->WorldToScreenPoint(at);
          if (!(s.z > cam->nearClipPlane) || s.x < 50 || s.y < 50 || s.x > Screen::width() - 50 ||
              s.y > Screen::height() - 50)
            continue;
          const float d = glm::length(at - eye);
          if (!best || d < bestDistance) {
            best = Vec2(s.x, s.y);
            bestDistance = d;
          }
          break;
        }
      }
    return best;
  }

  void HoldWeb(int frame) {
    ThrowAndGrab* shooter = Shooter();
    if (!shooter) return;
    if (touching) {
      // The finger stays down and circles slowly, dragging the held body about.
      const float t = static_cast<float>(frame) * kFrame;
      const Vec2 at = touchStart + Vec2(std::cos(t * 1.3f), std::sin(t * 1.3f)) * 120.0f;
      input.InjectTouchMove(kFinger, at);
      // The web struck something it cannot hold: lift and try again on another frame.
      if (frame % 30 == 0 && !shooter->grappledObject && !shooter->isHolding && grabAttempts < 20) {
        input.InjectTouchUp(kFinger, at);
        touching = false;
      }
      return;
    }
    if (std::optional<Vec2> at = EnemyBodyOnScreen()) {
      input.InjectTouchDown(kFinger, *at);
      touchStart = *at;
      touching = true;
      ++grabAttempts;
    }
  }

  void FlingProps(int frame) {
    if (props.empty() || frame % 45 != 0) return;
    GrabbableObject* p = props[nextProp++ % props.size()];
    if (!p || !p->isActiveAndEnabled() || p->isGrabbed || p->isExploded) return;
    Rigidbody* body = p->grabbleBody.get();
    if (!body) body = p->gameObject().GetComponent<Rigidbody>();
    if (!body || body->isKinematic()) return;
    const float side = (nextProp % 2 == 0) ? 1.0f : -1.0f;
    body->AddForce(Vec3(side * 3.0f, 6.0f, 2.0f) * body->mass(), ForceMode::Impulse);
    body->AddTorque(Vec3(1.0f, side * 2.0f, 0.5f) * body->mass(), ForceMode::Impulse);
  }

  void BeforeFrame(int frame) {
    if (gameOverFrame < 0 && GameManager::instance && GameManager::instance->isGameover)
      gameOverFrame = frame;
    if (!started) {
      StartPlay();
      return;
    }
    if (!woken && frame >= 5) WakeAll();
    if (woken && frame >= 30) HoldWeb(frame);
    if (woken) FlingProps(frame);
  }

  // Enemies still under their animation (not dead ragdolls): the ones whose game work is measured.
  int Animated() const {
    int n = 0;
    if (LevelInfo* level = Level())
      for (Checkpoint& c : level->totalCheckpoints)
        for (const Ref<Enemy>& e : c.enemies) n += e && e->currentState != state::dead;
    return n;
  }

  int Awake() const {
    int n = 0;
    if (LevelInfo* level = Level())
      for (Checkpoint& c : level->totalCheckpoints)
        for (const Ref<Enemy>& e : c.enemies) n += e && e->currentState == state::attack;
    return n;
  }
};

struct Args {
  std::optional<std::filesystem::path> level;
  int frames = 3000;
  int warmup = 300;
  bool nullRenderer = false;
};

bool ParseArgs(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--null-renderer") {
      args.nullRenderer = true;
    } else if (a == "--level") {
      const char* v = value();
      if (!v) return false;
      args.level = v;
    } else if (a == "--frames" || a == "--warmup") {
      const char* v = value();
      char* end = nullptr;
      const long n = v ? std::strtol(v, &end, 10) : -1;
      if (!v || *end != '\0' || n < (a == "--frames" ? 1 : 0) || n > 1000000) return false;
      (a == "--frames" ? args.frames : args.warmup) = static_cast<int>(n);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

struct RunFigures {
  double frameRatio = 0;
  double physicsRatio = 0;
  double gameWorkPerEnemyUs = 0;
  double withoutRendererRatio = 0;
  long long allocationsPerFrame = 0;
  int drawCallsMax = 0;
  double firstFrameSeconds = 0;
};

// One run: the game built afresh, warmed up and measured. The figures of the run go to `out`; the
// details are printed when `verbose`.
bool MeasureOnce(const Args& args, const LevelChoice* choice, Clock::time_point runStart,
                 double processFirstFrame, double pickSeconds, bool verbose, RunFigures& out) {
  app::Options options;
  options.headless = true;
  options.scene = "game";
  options.variant = choice->variant;
  options.level = choice->level;

  Timeline timeline;
  World world;
  KinematicTape tapeOfKinematics;
  world.AddSystem<PhaseClock>(timeline, true, &tapeOfKinematics);
  app::AddEngineSystems(world, true);
  world.AddSystem<InterfaceToRenderer>();
  Renderer& renderer = world.AddSystem<Renderer>(RendererOptions{.forceNull = args.nullRenderer});
  // A software driver's threads rasterise queued frames while the next one is simulated, so the
  // physics would be timed against them: in GL mode every frame is drawn to the end within it.
  world.AddSystem<PhaseClock>(timeline, false, &tapeOfKinematics, renderer.isNull() ? nullptr : &renderer);
  InputSystem& input = *world.GetSystem<InputSystem>();
  PhysicsWorld& physics = *world.GetSystem<PhysicsWorld>();
  physics.impl().dynamics->setInternalTickCallback(&KinematicTape::PreTick, &tapeOfKinematics, true);
  app::GameSession session(world, options);
  // No ads layer in the bench: the scene gets the Null links.
  world.RegisterScene("game", [&session](World& w) { app::BuildGameScene(w, session, AdsLinks{}); });
  world.LoadScene("game");
  world.Step(kFrame);
  out.firstFrameSeconds = Seconds(runStart, Clock::now());
  if (verbose) std::printf("renderer: %s\n", renderer.backendName().c_str());

  Driver driver(world, input);
  int frame = 1;
  for (; frame < args.warmup; ++frame) {
    driver.BeforeFrame(frame);
    world.Step(kFrame);
  }
  ThrowAndGrab* shooter = driver.Shooter();
  if (verbose)
    std::printf("after warm-up (%d frames): %d enemies walking or attacking, web %s, %zu props\n",
                args.warmup, driver.Awake(),
                shooter && shooter->grappledObject ? "holding an enemy" : "not holding", driver.props.size());

  // The measured frames, in stretches. Before each stretch the game's physics world is rebuilt in bare
  // Bullet as it stands (outside the timing); after it, the copy is stepped as many times as the game
  // stepped, its kinematic bodies following the tape of the game's. A stretch ends after 300 frames, or
  // after the frame in which gameplay changed what the copy holds fixed (an enemy going limp, a web
  // joint made or dropped), so the next copy has it. The bare side thus simulates the same bodies in the
  // same states all along: ragdolls going limp, props flying, bodies waking.
  constexpr int kStretch = 300;
  BareCounts counts;
  KinematicTape& tape = tapeOfKinematics;
  double oursSeconds = 0, bareSeconds = 0, checkSeconds = 0;
  long long bareSteps = 0;
  long long oursActive = 0, bareActive = 0;
  int stretches = 0, cutStretches = 0;
  double animatedFrames = 0;
  long long allocations = 0;
  long long framesWithAllocations = 0;
  long long drawCallsTotal = 0;
  int drawCallsMax = 0;
  RenderStats busiest;
  constexpr int kMaxStretches = 64;
  double heapByStretch[kMaxStretches] = {};
  int heapSamples = 0;
  for (int done = 0; done < args.frames; ++stretches) {
    const int most = std::min(kStretch, args.frames - done);
    counts = {};
    std::unique_ptr<BareWorld> bare = RebuildInBareBullet(physics, counts, tape);
    tape.Begin(most * 2 + 4);

    const int animatedBefore = driver.Animated();
    timeline.Start();
    const std::uint64_t shape = StructureOf(*physics.impl().dynamics);
    int n = 0;
    const Clock::time_point t0 = Clock::now();
    while (n < most) {
      const long long before = bench::Allocations();
      MeasuredFrameBegins();
      driver.BeforeFrame(frame);
      MeasuredStep(world, kFrame);
      MeasuredFrameEnds();
      ++frame;
      ++n;
      const long long made = bench::Allocations() - before;
      allocations += made;
      framesWithAllocations += made != 0;
      const int calls = renderer.stats().drawCalls;
      drawCallsTotal += calls;
      if (calls > drawCallsMax) busiest = renderer.stats();
      drawCallsMax = std::max(drawCallsMax, calls);
      const Clock::time_point c0 = Clock::now();
      const bool cut = StructureOf(*physics.impl().dynamics) != shape;
      checkSeconds += Seconds(c0, Clock::now());
      if (cut) {
        ++cutStretches;
        break;
      }
    }
    oursSeconds += Seconds(t0, Clock::now());
    timeline.recording = false;
    tape.recording = false;
    animatedFrames += 0.5 * (animatedBefore + driver.Animated()) * n;

    const Clock::time_point b0 = Clock::now();
    for (int step = 0; step < tape.steps; ++step) {
      tape.ApplyDynamics(step);
      tape.Apply(step);
      bare->world->stepSimulation(kPhysicsStep, 1, kPhysicsStep);
    }
    bareSeconds += Seconds(b0, Clock::now());
    bareSteps += tape.steps;
    oursActive += ActiveDynamicBodies(*physics.impl().dynamics);
    bareActive += ActiveDynamicBodies(*bare->world);
    const int before = done;
    done += n;
    if (done / kStretch != before / kStretch || done == args.frames) {
      const struct mallinfo2 h = mallinfo2();
      heapByStretch[std::min(heapSamples++, kMaxStretches - 1)] =
          static_cast<double>(h.uordblks + h.hblkhd) / (1 << 20);
    }
  }
  GameManager* gm = GameManager::instance.get();

  // The bench's own recording ran inside the game's frames, and putting the game's states on the bare
  // copies inside the bare timing.
  oursSeconds -= tape.seconds + checkSeconds;
  bareSeconds -= tape.applySeconds;
  const double rendererSeconds =
      timeline.SecondsBetween("<render", "render>") + timeline.SecondsBetween("<endofframe", "endofframe>");
  const double physicsSeconds = timeline.SecondsBetween("<physics", "physics>") - tape.stepStartSeconds;
  const double animated = args.frames > 0 ? animatedFrames / args.frames : 0;
  out.frameRatio = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
  out.physicsRatio = bareSeconds > 0 ? physicsSeconds / bareSeconds : 0;
  out.gameWorkPerEnemyUs =
      animated > 0 ? (oursSeconds - rendererSeconds - physicsSeconds) * 1e6 / args.frames / animated : 0;
  out.allocationsPerFrame = (allocations + args.frames - 1) / args.frames;
  out.drawCallsMax = drawCallsMax;
  out.withoutRendererRatio = bareSeconds > 0 ? (oursSeconds - rendererSeconds) / bareSeconds : 0;
  if (!verbose) return true;
  std::printf(
      "physics at the last rebuild: %d dynamic and %d kinematic bodies, %d static colliders, %d triggers, %d "
      "joints\n",
      counts.bodies, counts.kinematic, counts.statics, counts.triggers, counts.constraints);
  std::printf("active dynamic bodies at the end of a stretch, on average: game %.1f, bare Bullet %.1f\n",
              static_cast<double>(oursActive) / stretches, static_cast<double>(bareActive) / stretches);
  std::printf("stretches: %d, %d of them cut short by a change in the physics world\n", stretches,
              cutStretches);
  shooter = driver.Shooter();
  std::printf("at the end: %d enemies walking or attacking, game %s (since frame %d), web %s\n",
              driver.Awake(), gm && gm->isGameover ? "over" : "running", driver.gameOverFrame,
              shooter && shooter->grappledObject ? "holding" : "not holding");
  std::printf("frames: %d in %.3f s: %.1f frames per second, %.3f ms per frame\n", args.frames, oursSeconds,
              args.frames / oursSeconds, oursSeconds * 1000 / args.frames);
  std::printf(
      "of which the render phase and the end of frame (the renderer, the interface's quads): %.3f ms per "
      "frame\n",
      rendererSeconds * 1000 / args.frames);
  std::printf("bare Bullet: %lld steps of %.2f s in %.3f s: %.3f ms per step, %.3f ms per frame\n", bareSteps,
              kPhysicsStep, bareSeconds, bareSeconds * 1000 / std::max(1LL, bareSteps),
              bareSeconds * 1000 / args.frames);
  // With a GL renderer its frames are drawn to the end inside the game's frame, so the time without
  // it would charge the waiting to the renderer: that ratio only means something on the null renderer.
  if (renderer.isNull())
    std::printf("frame without the renderer / bare Bullet: %.2f\n", out.withoutRendererRatio);
  std::printf("physics phase (sync, Bullet's step, contact gathering): %.3f ms per frame\n",
              physicsSeconds * 1000 / args.frames);
  std::printf("enemies animated, on average: %.1f\n", animated);
  std::printf("heap allocations: %lld in %d frames (%lld frames allocated)\n", allocations, args.frames,
              framesWithAllocations);
  std::printf("draw calls: %.1f per frame on average, at most %d\n",
              static_cast<double>(drawCallsTotal) / args.frames, drawCallsMax);
  std::printf(
      "the busiest frame: %d draw calls for %d mesh batches (%d meshes, %d culled), %d particles, %d line "
      "vertices, %d interface quads, %d cameras\n",
      busiest.drawCalls, busiest.meshBatches, busiest.instances, busiest.culled, busiest.particles,
      busiest.lineVertices, busiest.uiQuads, busiest.cameras);
  {
    // What the mesh batches are made of: one batch per mesh and material (and texture) in view.
    std::vector<MeshRenderer*> renderers;
    world.FindComponents(renderers);
    std::vector<std::pair<std::string, std::pair<std::uint64_t, std::uint64_t>>> pairs;
    for (MeshRenderer* r : renderers)
      if (r->mesh && r->sharedMaterial)
        pairs.push_back({r->sharedMaterial->name, {r->mesh->id(), r->sharedMaterial->id()}});
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::string byName;
    for (std::size_t i = 0; i < pairs.size();) {
      std::size_t j = i;
      while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
      byName += (byName.empty() ? "" : ", ") +
                (pairs[i].first.empty() ? std::string("(unnamed)") : pairs[i].first) + " " +
                std::to_string(j - i);
      i = j;
    }
    std::printf("active renderers: %zu, distinct mesh and material pairs: %zu (by material name: %s)\n",
                renderers.size(), pairs.size(), byName.c_str());
  }
  std::printf("heap in use after each %d frames (MB):", kStretch);
  for (int i = 0; i < std::min(heapSamples, kMaxStretches); ++i) std::printf(" %.0f", heapByStretch[i]);
  std::printf("\n");
  const struct mallinfo2 heap = mallinfo2();
  std::printf("peak resident memory: %.1f MB (heap in use now %.1f MB, kept by the allocator %.1f MB)\n",
              PeakResidentMegabytes(), static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20),
              static_cast<double>(heap.fordblks) / (1 << 20));
  // The first run's, from the start of the process: the later runs find the sound table and the
  // interface's art already made.
  std::printf(
      "time from start to the first frame: %.3f s (%.3f s of it choosing the level; %.3f s in this run)\n",
      processFirstFrame >= 0 ? processFirstFrame : out.firstFrameSeconds, pickSeconds, out.firstFrameSeconds);
  timeline.Print(args.frames);
  return true;
}

int main(int argc, char** argv) {
  const Clock::time_point processStart = Clock::now();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    std::fprintf(stderr, "usage: level_sim [--level FILE] [--frames N] [--warmup N] [--null-renderer]\n");
    return 2;
  }

  const std::filesystem::path assets = app::AssetDir();
  std::optional<LevelChoice> choice;
  if (args.level) {
    std::optional<LevelData> data = ParseFile(*args.level, true);
    if (!data) return 1;
    choice = Locate(*args.level);
    if (!choice) {
      std::fprintf(stderr, "level_sim: %s is neither in levels/list.json nor an AnnoyingLevels/NN file\n",
                   args.level->string().c_str());
      return 1;
    }
    choice->enemies = EnemyCount(*data);
    choice->props = static_cast<int>(data->props.size());
  } else {
    choice = HeaviestLevel(assets);
    if (!choice) {
      std::fprintf(stderr, "level_sim: no valid level under %s\n", assets.string().c_str());
      return 1;
    }
  }
  const double pickSeconds = Seconds(processStart, Clock::now());
  std::printf("level: %s (%s variant, level %d): %d enemies, %d props\n", choice->file.string().c_str(),
              choice->variant.c_str(), choice->level, choice->enemies, choice->props);

  // Errors and warnings still reach stderr; the game's info lines would only bury the figures.
  struct QuietSink final : LogSink {
    void Write(LogLevel level, std::string_view text) override {
      if (level != LogLevel::Info)
        std::fprintf(stderr, "log: %.*s\n", static_cast<int>(text.size()), text.data());
    }
  };
  Log::RemoveAllSinks();
  Log::AddSink(std::make_shared<QuietSink>());
  Resources::SetRoot(assets);

  constexpr int kRuns = 5;
  std::vector<RunFigures> runs;
  for (int run = 0; run < kRuns; ++run) {
    RunFigures f;
    // The last run prints its details; every run gives its figures.
    const Clock::time_point runStart = run == 0 ? processStart : Clock::now();
    const double processFirstFrame = runs.empty() ? -1 : runs.front().firstFrameSeconds;
    if (!MeasureOnce(args, &*choice, runStart, processFirstFrame, pickSeconds, run == kRuns - 1, f)) return 1;
    std::printf("run %d: frame/bullet %.2f, physics phase %.2f, game work per enemy %.2f us\n", run + 1,
                f.frameRatio, f.physicsRatio, f.gameWorkPerEnemyUs);
    runs.push_back(f);
  }
  auto median = [&runs](auto field) {
    std::vector<double> v;
    for (const RunFigures& r : runs) v.push_back(static_cast<double>(field(r)));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("frame/bullet ratio: %.2f\n", median([](const RunFigures& r) { return r.frameRatio; }));
  std::printf("physics phase ratio: %.2f\n", median([](const RunFigures& r) { return r.physicsRatio; }));
  std::printf("game work per enemy (us): %.2f\n",
              median([](const RunFigures& r) { return r.gameWorkPerEnemyUs; }));
  // The worst run's: any allocation in steady state shows.
  long long allocations = 0;
  int drawCalls = 0;
  for (const RunFigures& r : runs) {
    allocations = std::max(allocations, r.allocationsPerFrame);
    drawCalls = std::max(drawCalls, r.drawCallsMax);
  }
  std::printf("allocations per frame: %lld\n", allocations);
  std::printf("draw calls per frame: %d\n", drawCalls);
  return 0;
}
