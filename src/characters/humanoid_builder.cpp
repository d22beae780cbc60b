/*
 * Builds enemies and hostages out of primitive shapes and wires up their components. BuildHumanoid
 * makes the body first (a ragdoll for an enemy, a plain skeleton for a hostage), then Dress finds
 * its bones by name and hangs coloured shapes and faces on them, and CoverDrawnHead measures what
 * was drawn. BuildEnemy and BuildHostage add the gameplay components while the parent is inactive
 * and restore its state at the end. RegisterCharacterFactories hands both to the level builder.
 */
#include "characters/humanoid_builder.h"

#include <cmath>
#include <map>
#include <string>

#include "characters/basic_movement.h"
#include "characters/character_config.h"
#include "characters/character_faces.h"
#include "characters/ground_sensor.h"
#include "characters/head_controller.h"
#include "characters/hostage.h"
#include "characters/limbs_handler.h"
#include "game/game_manager.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/ragdoll.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "player/focus_on_object.h"
#include "ui/tutorial.h"
#include "web/grabbable_ragdoll_part.h"

namespace {

using engine::RagdollPart;
using engine::Vec3;

// The animation skeleton's name for each ragdoll part (the trunk part turns where the spine does).
constexpr std::string_view kPartBones[engine::kRagdollPartCount] = {
    engine::bones::kHips,      engine::bones::kSpine,     engine::bones::kHead,
    engine::bones::kUpperArmL, engine::bones::kLowerArmL, engine::bones::kUpperArmR,
    engine::bones::kLowerArmR, engine::bones::kUpperLegL, engine::bones::kLowerLegL,
    engine::bones::kUpperLegR, engine::bones::kLowerLegR,
};

// The height that the measurements below are given for. Other builds multiply them by height /
// 1.8, so a look of 2.16 m is drawn at 1.2 times the size.
constexpr float kReferenceHeight = 1.8f;

// A type outside A to F gets the look of A; a negative one turns into a huge unsigned number and
// fails the same test. The result refers into the current configuration and is no copy.
const BodyTypeLook& LookOf(enemyType type) {
  const auto i = static_cast<std::size_t>(type);
  return CharacterConfig::Current().types[i < 6 ? i : 0];
}

// `at` is in the parent's own space, so the child follows a bone as it moves.
engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 at) {
  engine::GameObject& o = parent.world().CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(at);
  return o;
}

// The ragdoll's parts serve as the animated bones too. They start kinematic, so physics does not
// pull the figure down while the animation poses it.
void BuildRagdollBody(engine::World& world, engine::Transform* parent, const HumanoidDef& def, Humanoid& h) {
  const BodyTypeLook& look = LookOf(def.type);
  engine::RagdollDef rd;
  rd.name = "Body";
  rd.height = look.height;
  rd.totalMass = look.mass;
  rd.kinematic = true;
  engine::Ragdoll ragdoll = engine::BuildHumanoidRagdoll(world, parent, rd);
  h.body = ragdoll.root;
  // Scales the fixed offsets below. At a height of 2.16 m s is 1.2, and a hand hangs 0.28 * 1.2 =
  // 0.336 under the forearm's origin.
  const float s = look.height / kReferenceHeight;
  for (std::size_t i = 0; i < engine::kRagdollPartCount; ++i) {
    engine::Rigidbody* body = ragdoll.bodies[i].get();
    // A missing body is stored as an empty entry, because the index has to stay equal to the
    // RagdollPart value: BuildEnemy recognises the head by it.
    h.parts.emplace_back(body);
    // Dress looks the bones up by these names, so the parts must be renamed before it runs.
    if (body) body->gameObject().SetName(std::string(kPartBones[i]));
  }
  // A heavier build fills out its trunk.
  for (RagdollPart p : {RagdollPart::Hips, RagdollPart::Chest})
    if (auto* col = ragdoll.colliders[static_cast<std::size_t>(p)].get())
      col->SetRadius(col->radius() * look.bulk);
  // Hands and feet carry no body; they give the limbs their ends for the animation and its IK.
  if (auto* arm = ragdoll.part(RagdollPart::LowerArmL))
    Child(arm->gameObject(), "Hand.L", {0, -0.28f * s, 0});
  if (auto* arm = ragdoll.part(RagdollPart::LowerArmR))
    Child(arm->gameObject(), "Hand.R", {0, -0.28f * s, 0});
  if (auto* leg = ragdoll.part(RagdollPart::LowerLegL))
    Child(leg->gameObject(), "Foot.L", {0, -0.45f * s, 0});
  if (auto* leg = ragdoll.part(RagdollPart::LowerLegR))
    Child(leg->gameObject(), "Foot.R", {0, -0.45f * s, 0});
  // Without a head part h.head stays empty, and Dress then leaves out the faces and the
  // attachment, and CoverDrawnHead does nothing.
  if (auto* head = ragdoll.part(RagdollPart::Head)) h.head = &head->gameObject();
  if (auto* chest = ragdoll.part(RagdollPart::Chest))
    h.aimPoint = &Child(chest->gameObject(), "Aim", {0, 0.25f * s, 0});
}

// This body has no physics and h.parts stays empty; BuildHostage gives the parent a single rigid
// body and capsule instead.
void BuildSkeletonBody(engine::World& world, engine::Transform* parent, Humanoid& h) {
  engine::GameObject& body = world.CreateObject("Body", parent);
  h.body = &body;
  engine::HumanoidSkeleton skeleton = engine::BuildHumanoidSkeleton(world, body.transform());
  if (engine::Transform* head = skeleton[engine::HumanBone::Head]) h.head = &head->gameObject();
  // The aim point hangs from the skeleton's chest bone here, but from the part named as the spine
  // in a ragdoll, so the offsets 0.1 and 0.25 cannot be exchanged.
  if (engine::Transform* chest = skeleton[engine::HumanBone::Chest])
    h.aimPoint = &Child(chest->gameObject(), "Aim", {0, 0.1f, 0});
}

// ---- Dressing ----

enum class Role { skin, shirt, trousers, accent };

// One shape of the figure, measured at 1.8 m in the space of its bone. The table below fills the
// fields by position, so their order must not change without it.
struct Piece {
  std::string_view bone;
  engine::PrimitiveType primitive;
  Vec3 center;
  // Size of the shape (a capsule: diameter, length, diameter; a sphere or box: its extents).
  Vec3 size;
  Role role;
  // Limbs and the trunk fill out with the build; heads, hands and feet do not.
  bool bulky;
  // In degrees. Left out, the shape stands along the bone's y axis; the hips use 90 about z to lay
  // their capsule across the body.
  Vec3 euler{0};
};

// The reference figure of 1.8 m; a primitive capsule is 1 wide and 2 long, so its length scale is half
// the length.
const Piece kPieces[] = {
    {engine::bones::kHips,
     engine::PrimitiveType::Capsule,
     {0, 0, 0},
     {0.24f, 0.34f, 0.24f},
     Role::trousers,
     true,
     {0, 0, 90}},
    {engine::bones::kSpine,
     engine::PrimitiveType::Capsule,
     {0, 0.22f, 0},
     {0.32f, 0.52f, 0.25f},
     Role::shirt,
     true},
    {engine::bones::kHead,
     engine::PrimitiveType::Sphere,
     {0, 0.12f, 0},
     {0.22f, 0.26f, 0.22f},
     Role::skin,
     false},
    {engine::bones::kUpperArmL,
     engine::PrimitiveType::Capsule,
     {0, -0.14f, 0},
     {0.1f, 0.32f, 0.1f},
     Role::shirt,
     true},
    {engine::bones::kUpperArmR,
     engine::PrimitiveType::Capsule,
     {0, -0.14f, 0},
     {0.1f, 0.32f, 0.1f},
     Role::shirt,
     true},
    {engine::bones::kLowerArmL,
     engine::PrimitiveType::Capsule,
     {0, -0.14f, 0},
     {0.09f, 0.3f, 0.09f},
     Role::skin,
     true},
    {engine::bones::kLowerArmR,
     engine::PrimitiveType::Capsule,
     {0, -0.14f, 0},
     {0.09f, 0.3f, 0.09f},
     Role::skin,
     true},
    {engine::bones::kHandL,
     engine::PrimitiveType::Sphere,
     {0, 0, 0},
     {0.09f, 0.1f, 0.09f},
     Role::skin,
     false},
    {engine::bones::kHandR,
     engine::PrimitiveType::Sphere,
     {0, 0, 0},
     {0.09f, 0.1f, 0.09f},
     Role::skin,
     false},
    {engine::bones::kUpperLegL,
     engine::PrimitiveType::Capsule,
     {0, -0.22f, 0},
     {0.15f, 0.47f, 0.15f},
     Role::trousers,
     true},
    {engine::bones::kUpperLegR,
     engine::PrimitiveType::Capsule,
     {0, -0.22f, 0},
     {0.15f, 0.47f, 0.15f},
     Role::trousers,
     true},
    {engine::bones::kLowerLegL,
     engine::PrimitiveType::Capsule,
     {0, -0.23f, 0},
     {0.12f, 0.46f, 0.12f},
     Role::trousers,
     true},
    {engine::bones::kLowerLegR,
     engine::PrimitiveType::Capsule,
     {0, -0.23f, 0},
     {0.12f, 0.46f, 0.12f},
     Role::trousers,
     true},
    {engine::bones::kFootL,
     engine::PrimitiveType::Box,
     {0, -0.01f, 0.05f},
     {0.1f, 0.06f, 0.22f},
     Role::accent,
     false},
    {engine::bones::kFootR,
     engine::PrimitiveType::Box,
     {0, -0.01f, 0.05f},
     {0.1f, 0.06f, 0.22f},
     Role::accent,
     false},
};

// Every body part of every character shares one material and carries its colour in its own property
// block, so a crowd draws in a few instanced calls, one per shape.
std::shared_ptr<engine::Material> CharacterMaterial() {
  // Made on the first call and kept. A colour set on this material would tint every character, so
  // differences belong in the property blocks.
  static const std::shared_ptr<engine::Material> shared = [] {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::Lit, engine::Color::White());
    m->name = "Character";
    return m;
  }();
  return shared;
}

engine::Color ColourOf(const SkinScheme& skin, Role role) {
  switch (role) {
    case Role::skin:
      return skin.skin;
    case Role::shirt:
      return skin.shirt;
    case Role::trousers:
      return skin.trousers;
    case Role::accent:
      return skin.accent;
  }
  // Reached only by a value outside the enum.
  return skin.skin;
}

// Rotation and scale go on a new child and not on the bone, so whatever else hangs from the bone
// is not stretched with the shape.
engine::MeshRenderer& Shape(engine::GameObject& on, std::string name, engine::PrimitiveType primitive,
                            Vec3 center, Vec3 size, Vec3 euler, engine::Color colour) {
  engine::GameObject& o = Child(on, std::move(name), center);
  o.transform().SetLocalRotation(engine::Euler(euler));
  // The trunk is 0.52 long, so its y scale is 0.26, and 0.26 times the primitive's length of 2
  // gives 0.52 again.
  o.transform().SetLocalScale(
      primitive == engine::PrimitiveType::Capsule ? Vec3(size.x, size.y * 0.5f, size.z) : size);
  engine::MeshRenderer& renderer = o.AddComponent<engine::MeshRenderer>(primitive, CharacterMaterial());
  engine::PropertyBlock block;
  block.SetColor("_Color", colour);
  block.SetInt("_ToggleGrayScale", 0);  // turned on when the enemy dies (Enemy::ChangeBodyColor)
  renderer.SetPropertyBlock(block);
  return renderer;
}

// Searches the whole tree below the body, itself included, with its own stack, and gives null when
// no name matches. The last child is visited first, so among equal names the first in the list is
// not the one found; bone names should be unique.
engine::GameObject* Bone(engine::GameObject& body, std::string_view name) {
  std::vector<engine::Transform*> stack{&body.transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject().name() == name) return &t->gameObject();
    for (engine::Transform* c : t->children()) stack.push_back(c);
  }
  return nullptr;
}

// Positions are relative to the head joint of the 1.8 m figure and scaled by s. The backpack alone
// hangs from the trunk and is left out when there is none.
void AddAttachment(engine::GameObject& head, engine::GameObject* trunk, AttachmentKind kind, float s,
                   engine::Color c) {
  using P = engine::PrimitiveType;
  switch (kind) {
    case AttachmentKind::none:
      return;
    case AttachmentKind::cap:
      Shape(head, "Cap", P::Cylinder, Vec3(0, 0.235f, 0) * s, Vec3(0.23f, 0.04f, 0.23f) * s, {}, c);
      Shape(head, "Cap Brim", P::Box, Vec3(0, 0.22f, 0.12f) * s, Vec3(0.2f, 0.015f, 0.12f) * s, {}, c);
      return;
    case AttachmentKind::helmet:
      Shape(head, "Helmet", P::Sphere, Vec3(0, 0.2f, -0.01f) * s, Vec3(0.27f, 0.2f, 0.27f) * s, {}, c);
      return;
    case AttachmentKind::horns:
      // The horns mirror each other: x and the tilt about z change sign together.
      Shape(head, "Horn L", P::Cone, Vec3(-0.08f, 0.25f, 0) * s, Vec3(0.05f, 0.13f, 0.05f) * s, {0, 0, 25},
            c);
      Shape(head, "Horn R", P::Cone, Vec3(0.08f, 0.25f, 0) * s, Vec3(0.05f, 0.13f, 0.05f) * s, {0, 0, -25},
            c);
      return;
    case AttachmentKind::mask:
      Shape(head, "Headband", P::Cylinder, Vec3(0, 0.19f, 0) * s, Vec3(0.225f, 0.035f, 0.225f) * s, {}, c);
      // The faces sit at positive z, so negative z puts the tail at the back of the head.
      Shape(head, "Headband Tail", P::Box, Vec3(0.03f, 0.17f, -0.14f) * s, Vec3(0.03f, 0.015f, 0.1f) * s,
            {20, 0, 30}, c);
      return;
    case AttachmentKind::backpack:
      if (trunk)
        Shape(*trunk, "Backpack", P::Box, Vec3(0, 0.26f, -0.17f) * s, Vec3(0.26f, 0.3f, 0.12f) * s, {}, c);
      return;
    case AttachmentKind::crown:
      Shape(head, "Crown", P::Cylinder, Vec3(0, 0.25f, 0) * s, Vec3(0.17f, 0.05f, 0.17f) * s, {}, c);
      for (int i = 0; i < 4; ++i) {
        // Quarter turns in radians set the four points on a circle of radius 0.065: the first at
        // the front, the second at x = 0.065, then the back and the other side.
        const float a = 1.5708f * i;
        Shape(head, "Crown Point", P::Cone, Vec3(0.065f * std::sin(a), 0.3f, 0.065f * std::cos(a)) * s,
              Vec3(0.035f, 0.06f, 0.035f) * s, {}, c);
      }
      return;
  }
}

// Needs h.body with its bones named. `s` is passed in because a hostage is drawn at scale 1
// whatever the look of its type says.
void Dress(Humanoid& h, const HumanoidDef& def, float s) {
  const CharacterConfig& config = CharacterConfig::Current();
  const BodyTypeLook& look = LookOf(def.type);
  // A skin number out of range uses skin 0: number 5 in a look with two skins, for example. So
  // each look must have at least one skin.
  const SkinScheme& skin = def.hostage
                               ? config.hostageSkin
                               : look.skins[def.skin >= 0 && def.skin < static_cast<int>(look.skins.size())
                                                ? static_cast<std::size_t>(def.skin)
                                                : 0];
  const float bulk = def.hostage ? 1.0f : look.bulk;
  engine::GameObject& body = *h.body;
  for (const Piece& piece : kPieces) {
    engine::GameObject* bone = Bone(body, piece.bone);
    // A figure without this bone goes without the piece.
    if (!bone) continue;
    Vec3 size = piece.size * s;
    // x and z are the shape's thickness in its own axes and y its length, which also holds for the
    // hips lying on their side. With a bulk of 1.3 an upper arm grows from 0.1 to 0.13 thick and
    // stays 0.32 long.
    if (piece.bulky) size.x *= bulk, size.z *= bulk;
    engine::MeshRenderer& r = Shape(*bone, "Mesh", piece.primitive, piece.center * s, size, piece.euler,
                                    ColourOf(skin, piece.role));
    // The trunk first: it is the body's main renderer.
    if (piece.bone == engine::bones::kSpine)
      h.renderers.insert(h.renderers.begin(), &r);
    else
      h.renderers.emplace_back(&r);
  }
  if (h.head) {
    // The order is a contract. Enemy::ChangeExpressions uses the value of `expression` (idle, hit,
    // dead) as the index, and BuildHostage takes face 0 as sad and face 1 as happy.
    const FaceKind enemyFaces[] = {FaceKind::idle, FaceKind::hit, FaceKind::dead};
    const FaceKind hostageFaces[] = {FaceKind::sad, FaceKind::happy};
    const int count = def.hostage ? 2 : 3;
    for (int i = 0; i < count; ++i) {
      const FaceKind kind = def.hostage ? hostageFaces[i] : enemyFaces[i];
      // The head is 0.22 deep, so its surface lies 0.11 in front of its centre; at 0.112 the face
      // stands just clear of it and is not swallowed by the sphere.
      engine::GameObject& face = Child(*h.head, "Face", Vec3(0, 0.13f, 0.112f) * s);
      face.transform().SetLocalRotation(engine::Euler(0, 180, 0));
      face.transform().SetLocalScale(Vec3(0.17f * s, 0.17f * s, 1));
      face.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Quad, FaceMaterial(kind));
      // Shows the first face only, which matches the idle expression an enemy starts with.
      face.SetActive(i == 0);
      h.faces[static_cast<std::size_t>(i)] = &face;
    }
    if (!def.hostage)
      AddAttachment(*h.head, Bone(body, engine::bones::kSpine), look.attachment, s, skin.accent);
  }
  if (!def.hostage) {
    engine::GameObject* trunk = Bone(body, engine::bones::kSpine);
    // The sparks hang from the trunk so that they move with it; a body without a spine bone
    // carries them itself.
    engine::GameObject& spark = Child(trunk ? *trunk : body, "Current", Vec3(0, 0.2f, 0) * s);
    engine::ParticleSystem& ps = spark.AddComponent<engine::ParticleSystem>();
    // Otherwise the sparks would start as soon as the enemy is switched on; Enemy::OnAttackEvent
    // plays them.
    ps.playOnAwake = false;
    ps.looping = true;
    ps.duration = 1;
    // With a lifetime of at most 0.3 s about 90 * 0.3 = 27 particles are alive at once, well under
    // the limit of 120.
    ps.rateOverTime = 90;
    ps.shape = engine::ParticleShape::Sphere;
    ps.shapeRadius = 0.45f * s;
    ps.startSpeed = {0.5f, 2.0f};
    ps.startLifetime = {0.1f, 0.3f};
    ps.startSize = {0.03f, 0.08f};
    ps.startColor = {0.55f, 0.9f, 1, 1};
    ps.startColor2 = {1, 1, 1, 1};
    ps.maxParticles = 120;
    h.electricEffect = &spark;
  }
}

// The ragdoll's head capsule is rounder and smaller than the head as drawn (a cap, a helmet, horns or
// a crown stand above it), so a tap on the top of the drawn head would miss the head. A box around
// everything drawn on the head joins the head's body: hits on it are hits on the head.
void CoverDrawnHead(Humanoid& h) {
  // Has to run after Dress, since it measures the shapes already hanging on the head.
  engine::GameObject* head = h.head.get();
  if (!head) return;
  std::vector<engine::MeshRenderer*> drawn;
  head->GetComponentsInChildren(drawn, true);
  // The faces are recognised by comparing mesh pointers, which relies on Primitive handing out the
  // same shared quad each time.
  const std::shared_ptr<const engine::Mesh> quad = engine::Mesh::Primitive(engine::PrimitiveType::Quad);
  const engine::Transform& frame = head->transform();
  // Starts inside out, so that the first corner sets both ends. If nothing was measured it stays
  // that way, and the test after the loop returns without adding a box.
  Vec3 low(1e9f), high(-1e9f);
  for (const engine::MeshRenderer* r : drawn) {
    if (!r->mesh || r->mesh == quad) continue;  // the face decals lie on the head
    const engine::Bounds& b = r->mesh->bounds();
    const engine::Transform& t = r->transform();
    // The three bits of `corner` choose the signs of x, y and z: 5 is binary 101 and gives (+, -,
    // +).
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
      // Goes through world space into the head's space, because the shapes are turned and scaled
      // on their own. Taking all eight corners keeps a tilted horn inside the box.
      const Vec3 p = frame.InverseTransformPoint(t.TransformPoint(b.center + b.extents * sign));
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  if (low.x > high.x) return;
  engine::GameObject& cover = Child(*head, "HeadCover", Vec3(0));
  // Tag and layer are copied so that checks on either treat the cover like the head itself.
  cover.SetTag(head->tag());
  cover.SetLayer(head->layer());
  // A bare head at scale 1 reaches from y = -0.01 to 0.25, which gives a box 0.26 high centred at
  // 0.12.
  cover.AddComponent<engine::BoxCollider>(high - low, (high + low) * 0.5f);
}

}  // namespace

// Builds the figure without any gameplay components. The steps depend on each other: the body
// gives h.body and the bones, the shapes need the bones, and the head cover needs the shapes.
Humanoid BuildHumanoid(engine::World& world, engine::Transform* parent, const HumanoidDef& def) {
  Humanoid h;
  if (def.hostage)
    BuildSkeletonBody(world, parent, h);
  else
    BuildRagdollBody(world, parent, def, h);
  engine::GameObject& body = *h.body;
  h.animator = &body.AddComponent<engine::Animator>(def.hostage ? HostageAnimatorController()
                                                                : EnemyAnimatorController(def.moveSpeed));
  // An enemy is carried along by its animation. A hostage is moved by the tween in
  // Hostage::MoveToHeli, which root motion would disturb.
  h.animator->applyRootMotion = !def.hostage;
  Dress(h, def, def.hostage ? 1.0f : LookOf(def.type).height / kReferenceHeight);
  // A hostage has no ragdoll head for a cover to join.
  if (!def.hostage) CoverDrawnHead(h);
  return h;
}

// Puts the Enemy component on `parent` and the movement, head and limb components on the body
// below it. Level values come from `data`, and what a level does not set comes from the character
// configuration.
engine::Ref<Enemy> BuildEnemy(engine::GameObject& parent, const EnemyData& data) {
  const CharacterConfig& config = CharacterConfig::Current();
  engine::World& world = parent.world();
  HumanoidDef def;
  def.name = parent.name();
  // The range is checked before the cast, so an unknown number becomes type A and enemy.type holds
  // a real enumerator.
  def.type = static_cast<enemyType>(data.type >= 0 && data.type <= 5 ? data.type : 0);
  def.skin = data.skin;
  def.moveSpeed = data.moveSpeed;

  // The gameplay components go on while the object is inactive, so that each sees the others set up
  // when its creation hook runs.
  const bool wasActive = parent.activeSelf();
  parent.SetActive(false);
  Humanoid h = BuildHumanoid(world, &parent.transform(), def);
  engine::GameObject& body = *h.body;

  BasicMovement& movement = body.AddComponent<BasicMovement>();
  movement.animator = h.animator;
  // Enemy::Init later writes the stopping distance, speed and health again from the Enemy fields.
  // Both are filled from `data`, so they have to stay in step.
  movement.stoppingDistance = data.stoppingDistance;
  movement.moveSpeed = data.moveSpeed;
  movement.totalHealth = data.health;
  movement.landingDamage = config.landingDamage;
  movement.currentDeathDelay = config.currentDeathDelay;
  movement.releaseTutorialDelay = config.releaseTutorialDelay;
  movement.standUpSpeed = config.standUpSpeed;

  HeadController& head = body.AddComponent<HeadController>();
  head._ignoreCamera = config.enemyHead.ignoreCamera;
  head._keepAnimating = config.enemyHead.keepAnimating;
  head._anim = h.animator;
  body.AddComponent<LimbsHandler>()._anim = h.animator;

  for (std::size_t i = 0; i < h.parts.size(); ++i) {
    engine::Rigidbody* rb = h.parts[i].get();
    // Skipping keeps the index, so the comparison with RagdollPart::Head still holds after a gap.
    if (!rb) continue;
    GrabbableRagdollPart& part = rb->gameObject().AddComponent<GrabbableRagdollPart>();
    part.isHead = i == static_cast<std::size_t>(RagdollPart::Head);
    part.grabbleBody = rb;
    part.enemyController = &movement;
    // An optional hook, called when the part already knows its body, its controller and whether it
    // is the head.
    if (gRagdollPartSetup) gRagdollPartSetup(part);
    // All sensors get the same movement component, so that they count into one total for the body.
    rb->gameObject().AddComponent<GroundSensor>().body = &movement;
  }

  Enemy& enemy = parent.AddComponent<Enemy>();
  GameManager* gm = GameManager::instance.get();
  // Without a game manager the enemy is of the normal variant.
  enemy.Annoying = gm && gm->Annoying;
  enemy.isTutorialEnemy = data.isTutorialEnemy;
  enemy.isTutorialHeadshotEnemy = data.isTutorialHeadshotEnemy;
  enemy.isGrabbingTutorial = data.isGrabbingTutorial;
  enemy.stoppingDistance = data.stoppingDistance;
  enemy.moveSpeed = data.moveSpeed;
  enemy.health = data.health;
  enemy.movementController = &movement;
  enemy.LookAtTarget = h.aimPoint;
  if (h.electricEffect) enemy.currentEffect = h.electricEffect->GetComponent<engine::ParticleSystem>();
  enemy.type = def.type;
  // Keeps the order made in Dress, which the expression's index depends on. Empty entries are
  // passed on as well and skipped when faces change.
  for (auto& face : h.faces) enemy.allExpressions.push_back(face);
  if (!h.renderers.empty()) {
    // Dress put the trunk at the front. With all 15 pieces present the other 14 go into the list,
    // and the two together are what turns grey.
    enemy.bodyRenderer = h.renderers.front();
    enemy.bodyPartRenderers.assign(h.renderers.begin() + 1, h.renderers.end());
  }
  enemy._bodyIndex = data.body;
  enemy._skinIndex = data.skin;
  // The colours are already on the shapes, so the body is listed without skins; BodyType::Activate
  // then shows the body and leaves the renderer alone.
  enemy._bodyTypes.push_back(BodyType{h.body, {}});
  enemy.groundLevelY = config.groundLevelY;
  enemy.checkpointDelay = config.checkpointDelay;
  enemy.currentDeathDelay = config.currentDeathDelay;
  // Only enemies with a tutorial role look for the hints; for the others SwitchTutorialHint does
  // nothing.
  if (data.isTutorialEnemy || data.isGrabbingTutorial || data.isTutorialHeadshotEnemy)
    enemy.tutorialHint = world.FindComponent<Tutorial>(true);
  // The other half of the link: Enemy refers to the movement component, and that one back to
  // Enemy.
  movement.mainController = &enemy;

  if (data.focus) {
    FocusOnObject& focus = parent.AddComponent<FocusOnObject>();
    focus.Title = data.focus->title;
    // Without a size in the level data the marker keeps its default.
    if (data.focus->sizeGiven) focus.focusSize = data.focus->size;
    focus.Offset = data.focus->offset;
    focus.focusTarget = h.head;
  }
  // Restores the state the caller left, so the enemy of a hidden parent stays hidden. This comes
  // last because the components must be fully linked before they are switched on.
  parent.SetActive(wasActive);
  return &enemy;
}

engine::Ref<Hostage> BuildHostage(engine::GameObject& parent, const HostageData& data,
                                  engine::GameObject& pos, engine::GameObject& finalpos, LevelInfo* level) {
  (void)data;
  const CharacterConfig& config = CharacterConfig::Current();
  const bool wasActive = parent.activeSelf();
  parent.SetActive(false);
  HumanoidDef def;
  def.name = parent.name();
  def.hostage = true;
  Humanoid h = BuildHumanoid(parent.world(), &parent.transform(), def);

  // One body for the whole figure, on the object that carries Hostage so that its contacts arrive
  // there. Frozen rotation keeps it from tipping over when pushed.
  engine::Rigidbody& rb = parent.AddComponent<engine::Rigidbody>(
      engine::RigidbodyDef{.mass = 60, .constraints = engine::RigidbodyConstraints::FreezeRotation});
  // Centred at half its height of 1.75, so the capsule stands on the parent's origin, at the feet.
  parent.AddComponent<engine::CapsuleCollider>(0.3f, 1.75f, 1, engine::Vec3(0, 0.875f, 0));

  HeadController& head = h.body->AddComponent<HeadController>();
  head._ignoreCamera = config.hostageHead.ignoreCamera;
  head._keepAnimating = config.hostageHead.keepAnimating;
  head._anim = h.animator;

  Hostage& hostage = parent.AddComponent<Hostage>();
  hostage.anim = h.animator;
  hostage.rb = &rb;
  hostage.pos = &pos;
  hostage.finalpos = &finalpos;
  // Follows the order of hostageFaces in Dress.
  hostage.sad = h.faces[0];
  hostage.happy = h.faces[1];
  hostage.levelInfo = level;
  hostage.runDelay = config.hostageRunDelay;
  hostage.runDuration = config.hostageRunDuration;
  // As with an enemy, a parent that was inactive before stays so.
  parent.SetActive(wasActive);
  return &hostage;
}

// Assigning replaces factories set earlier. The enemy's one ignores the context because an enemy
// gets its level later through Enemy::Init, while a hostage is given it right here.
void RegisterCharacterFactories() {
  LevelFactories& f = LevelFactories::Get();
  f.enemy = [](engine::GameObject& parent, const EnemyData& data, LevelBuildContext&) {
    return BuildEnemy(parent, data);
  };
  f.hostage = [](engine::GameObject& parent, const HostageData& data, engine::GameObject& pos,
                 engine::GameObject& finalpos,
                 LevelBuildContext& ctx) { return BuildHostage(parent, data, pos, finalpos, &ctx.level); };
}
