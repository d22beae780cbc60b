/*
 * Assembles the hero from primitives in code. BuildHero creates the inactive hero object, adds the
 * path follower, waypoint handler and controller, and hands the references made by BuildHeroBody
 * to the controller. BuildHeroBody works in a fixed order: skeleton, body parts, animator, hands,
 * then skins. The order matters because every visible part built through Builder is noted in one
 * list as it is made, and each skin takes a copy of that list to know what to paint.
 */
#include "player/hero_body.h"

#include <memory>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/anim/humanoid_clips.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/render/mesh_renderer.h"
#include "player/player_config.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"

using engine::HumanBone;
using engine::Vec3;

namespace {

enum class Shape { Box, Sphere, Capsule };

// Creates parts in the world and collects in `painted` the renderers that a skin recolours. All
// parts share one material, so colours have to be set per renderer and not on the material.
struct Builder {
  engine::World& world;
  std::vector<HeroSkin::PaintedPart> painted;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();

  // A visible part under `parent`: `size` is the part's extent in metres (a capsule's y is its length).
  engine::GameObject& Part(engine::Transform& parent, const char* name, Shape shape, Vec3 position, Vec3 size,
                           HeroPaint paint, Vec3 euler = {0, 0, 0}, bool paintedBySkin = true) {
    engine::GameObject& part = world.CreateObject(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalRotation(engine::Euler(euler));
    // The unit primitives are a 1 m box, a 1 m sphere and a capsule 2 m long and 1 m wide.
    part.transform().SetLocalScale(shape == Shape::Capsule ? Vec3{size.x, size.y * 0.5f, size.z} : size);
    const engine::PrimitiveType type = shape == Shape::Box      ? engine::PrimitiveType::Box
                                       : shape == Shape::Sphere ? engine::PrimitiveType::Sphere
                                                                : engine::PrimitiveType::Capsule;
    auto& renderer = part.AddComponent<engine::MeshRenderer>(type, material);
    // Accessories pass false here: they belong to a single skin and get a fixed colour, so they
    // must stay out of the list that all skins copy.
    if (paintedBySkin) painted.push_back({&renderer, paint});
    return part;
  }

  // A limb segment hanging down from its bone to the next joint.
  void Limb(engine::Transform* bone, const char* name, float length, float width, HeroPaint paint) {
    // The capsule is one width longer than the bone, so it reaches half a width past each joint
    // and neighbouring segments overlap without a gap. For length 0.30 and width 0.11 it is 0.41
    // long, centred at -0.15, and spans from 0.055 above the bone to 0.355 below it. A missing
    // bone is skipped.
    if (bone)
      Part(*bone, name, Shape::Capsule, {0, -length * 0.5f, 0}, {width, length + width, width}, paint);
  }
};

// Colours one renderer through its property block, which leaves the material shared with the other
// parts unchanged.
void PaintOnce(engine::GameObject& part, engine::Color color) {
  if (auto* r = part.GetComponent<engine::MeshRenderer>()) {
    engine::PropertyBlock block;
    block.SetColor("_Color", color);
    r->SetPropertyBlock(block);
  }
}

std::shared_ptr<const engine::AnimatorController> HeroController() {
  // Built on the first call and shared by every hero afterwards; it is const, so one hero cannot
  // change it for the others.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("Run").AddTrigger("Jump");
    c->AddState("Idle", engine::MakeIdleClip());
    c->AddState("Run", engine::MakeRunClip());
    c->AddState("Jump", engine::MakeJumpClip());
    c->AddTransition("Idle", "Run").When("Run", true).Duration(0.15f);
    c->AddTransition("Run", "Idle").When("Run", false).Duration(0.2f);
    // A jump can start from any state, so Idle and Run need no jump transitions of their own.
    c->AddAnyStateTransition("Jump").WhenTrigger("Jump").Duration(0.1f);
    // The two ways out of Jump cover both values of Run, so the state cannot get stuck. One of the
    // conditions already holds when the jump begins; the exit time is what keeps it from ending
    // the clip at once.
    c->AddTransition("Jump", "Run").When("Run", true).ExitTime(0.9f).Duration(0.15f);
    c->AddTransition("Jump", "Idle").When("Run", false).ExitTime(0.9f).Duration(0.2f);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

}  // namespace

std::vector<HeroSkinDef> DefaultHeroSkins() {
  // Skins are chosen by index, so inserting or reordering entries changes which scheme an index
  // means. The trailing flags are mask, then gauntlets: a single true gives a mask alone, as for
  // Jade, and two give both, as for Gold.
  return {
      {"Crimson",
       {{0.80f, 0.10f, 0.12f, 1},
        {0.12f, 0.24f, 0.72f, 1},
        {0.93f, 0.76f, 0.62f, 1},
        {0.95f, 0.95f, 0.95f, 1}}},
      {"Midnight",
       {{0.13f, 0.13f, 0.16f, 1},
        {0.85f, 0.10f, 0.14f, 1},
        {0.93f, 0.76f, 0.62f, 1},
        {0.95f, 0.95f, 0.95f, 1}}},
      {"Jade",
       {{0.10f, 0.62f, 0.38f, 1},
        {0.08f, 0.10f, 0.12f, 1},
        {0.80f, 0.60f, 0.46f, 1},
        {0.95f, 0.95f, 0.60f, 1}},
       true},
      {"Ember",
       {{0.95f, 0.45f, 0.08f, 1},
        {0.25f, 0.10f, 0.05f, 1},
        {0.62f, 0.44f, 0.32f, 1},
        {1.00f, 0.90f, 0.40f, 1}}},
      {"Frost",
       {{0.82f, 0.90f, 0.98f, 1},
        {0.20f, 0.50f, 0.90f, 1},
        {0.93f, 0.76f, 0.62f, 1},
        {0.30f, 0.70f, 1.00f, 1}},
       true},
      {"Gold",
       {{0.90f, 0.72f, 0.18f, 1},
        {0.12f, 0.12f, 0.14f, 1},
        {0.45f, 0.30f, 0.22f, 1},
        {0.20f, 0.90f, 1.00f, 1}},
       true,
       true},
  };
}

HeroBody BuildHeroBody(engine::World& world, engine::Transform& root, const std::vector<HeroSkinDef>& skins) {
  HeroBody body;
  Builder b{world, {}};
  const engine::HumanoidProportions p;

  engine::GameObject& model = world.CreateObject("Model", &root);
  // The bones hang under Model, which also carries the animator, so the clips move the skeleton
  // and leave the root to the path follower.
  body.skeleton = engine::BuildHumanoidSkeleton(world, model.transform(), p);
  const auto& s = body.skeleton;

  if (auto* t = s[HumanBone::Hips])
    b.Part(*t, "Pelvis", Shape::Box, {0, -0.02f, 0}, {0.34f, 0.16f, 0.20f}, HeroPaint::accent);
  if (auto* t = s[HumanBone::Spine])
    b.Part(*t, "Belly", Shape::Box, {0, 0.10f, 0}, {0.30f, 0.22f, 0.18f}, HeroPaint::suit);
  if (auto* t = s[HumanBone::Chest]) {
    b.Part(*t, "Torso", Shape::Box, {0, 0.11f, 0}, {0.42f, 0.28f, 0.22f}, HeroPaint::suit);
    // The torso is 0.22 deep, so its front lies at 0.11. The emblem spans 0.107 to 0.117 and
    // stands out slightly, so the two faces do not coincide and flicker.
    b.Part(*t, "Emblem", Shape::Box, {0, 0.13f, 0.112f}, {0.12f, 0.12f, 0.01f}, HeroPaint::accent);
  }
  if (auto* t = s[HumanBone::Neck])
    b.Part(*t, "NeckPart", Shape::Capsule, {0, 0.05f, 0}, {0.10f, 0.12f, 0.10f}, HeroPaint::suit);
  if (auto* t = s[HumanBone::Head]) {
    b.Part(*t, "Skull", Shape::Sphere, {0, 0.10f, 0}, {0.24f, 0.28f, 0.26f}, HeroPaint::suit);
    b.Part(*t, "Eye.L", Shape::Box, {-0.055f, 0.12f, 0.122f}, {0.075f, 0.045f, 0.02f}, HeroPaint::eyes,
           {0, 0, -12});
    b.Part(*t, "Eye.R", Shape::Box, {0.055f, 0.12f, 0.122f}, {0.075f, 0.045f, 0.02f}, HeroPaint::eyes,
           {0, 0, 12});
  }
  // The right arm is the aiming arm under the hands; the skeleton's own right arm stays bare.
  b.Limb(s[HumanBone::UpperArmL], "UpperArmPart.L", p.upperArm, 0.11f, HeroPaint::suit);
  b.Limb(s[HumanBone::LowerArmL], "LowerArmPart.L", p.lowerArm, 0.095f, HeroPaint::suit);
  if (auto* t = s[HumanBone::HandL])
    b.Part(*t, "Glove.L", Shape::Sphere, {0, -0.05f, 0}, {0.10f, 0.12f, 0.08f}, HeroPaint::accent);
  for (bool left : {true, false}) {
    b.Limb(s[left ? HumanBone::UpperLegL : HumanBone::UpperLegR], left ? "UpperLegPart.L" : "UpperLegPart.R",
           p.upperLeg, 0.15f, HeroPaint::suit);
    b.Limb(s[left ? HumanBone::LowerLegL : HumanBone::LowerLegR], left ? "LowerLegPart.L" : "LowerLegPart.R",
           p.lowerLeg, 0.12f, HeroPaint::accent);
    if (auto* t = s[left ? HumanBone::FootL : HumanBone::FootR])
      b.Part(*t, left ? "Boot.L" : "Boot.R", Shape::Box, {0, -0.03f, 0.05f}, {0.11f, 0.07f, 0.24f},
             HeroPaint::accent);
  }

  auto& animator = model.AddComponent<engine::Animator>(HeroController());
  body.animator = &animator;

  // The hands pivot at the right shoulder and are turned as a whole; forward (+Z) is the aim.
  const float shoulderY = p.hipsHeight + p.spine + p.chest + p.shoulderHeight;
  engine::GameObject& hands = world.CreateObject("Hands", &root);
  // Positive x is the right side. The height adds up the bone lengths from the root because the
  // hands hang under the root and not under the chest, which keeps the animation from disturbing
  // the aim.
  hands.transform().SetLocalPosition({p.shoulderWidth * 0.5f, shoulderY, 0});
  body.hands = &hands;
  // Turned 90 degrees about x, the 0.50 m capsule lies along the aim from -0.01 to 0.49. The hand
  // box starts at 0.455 and so overlaps its end.
  b.Part(hands.transform(), "AimArm", Shape::Capsule, {0, 0, 0.24f}, {0.11f, 0.50f, 0.11f}, HeroPaint::suit,
         {90, 0, 0});
  engine::GameObject& hand =
      b.Part(hands.transform(), "Hand", Shape::Box, {0, 0, 0.52f}, {0.10f, 0.09f, 0.13f}, HeroPaint::accent);
  body.hand = &hand;
  engine::GameObject& tip = world.CreateObject("GunTip", &hands.transform());
  // Just beyond the front of the hand box, which ends at 0.585. As children of the hands, this
  // point and the attack point turn with the aim.
  tip.transform().SetLocalPosition({0, 0.02f, 0.60f});
  body.gunTip = &tip;
  engine::GameObject& attack = world.CreateObject("AttackPoint", &hands.transform());
  attack.transform().SetLocalPosition({0, 0.02f, 0.70f});
  body.attackPoint = &attack;

  // One skin object per scheme; the controller shows one of them.
  for (const HeroSkinDef& def : skins) {
    engine::GameObject& skinObject = world.CreateObject("Skin " + def.name, &root);
    // Each skin starts hidden, and so do its attachments below. Those hang under bones or the
    // hands and not under the skin object, so hiding the skin object alone would not hide them;
    // the skin keeps them in its own list.
    skinObject.SetActive(false);
    auto& skin = skinObject.AddComponent<HeroSkin>();
    skin.skinName = def.name;
    skin.palette = def.palette;
    // The list is complete here, since the body and hands are already built. A part added through
    // the builder after this loop would be missing from every skin.
    skin.parts = b.painted;
    if (def.mask) {
      if (auto* t = s[HumanBone::Head]) {
        engine::GameObject& m = b.Part(*t, "Mask", Shape::Box, {0, 0.125f, 0.118f}, {0.25f, 0.08f, 0.05f},
                                       HeroPaint::accent, {0, 0, 0}, false);
        PaintOnce(m, def.palette.accent);
        m.SetActive(false);
        skin.attachments.emplace_back(&m);
      }
    }
    if (def.gauntlets) {
      // The right gauntlet sits on the aiming hands and turns with them, while the left one hangs
      // on the forearm bone and follows the animation.
      engine::GameObject& g = b.Part(hands.transform(), "Gauntlet", Shape::Box, {0, 0, 0.50f},
                                     {0.15f, 0.14f, 0.24f}, HeroPaint::accent, {0, 0, 0}, false);
      PaintOnce(g, def.palette.accent);
      g.SetActive(false);
      skin.attachments.emplace_back(&g);
      if (auto* t = s[HumanBone::LowerArmL]) {
        engine::GameObject& gl = b.Part(*t, "Gauntlet.L", Shape::Capsule, {0, -0.16f, 0},
                                        {0.13f, 0.18f, 0.13f}, HeroPaint::accent, {0, 0, 0}, false);
        PaintOnce(gl, def.palette.accent);
        gl.SetActive(false);
        skin.attachments.emplace_back(&gl);
      }
    }
    // Added in the order of the definitions, so an index into `skins` is also the index into this
    // list.
    body.skins.emplace_back(&skinObject);
  }
  return body;
}

HeroRig BuildHero(engine::World& world, const PlayerConfig& config, bool annoying,
                  engine::Transform* parent) {
  HeroRig rig;
  engine::GameObject& hero = world.CreateObject("Hero", parent);
  // Must come before the first AddComponent, so that no component wakes while the references below
  // are still unset. The caller activates the hero once its own wiring is done.
  hero.SetActive(false);
  rig.hero = &hero;
  auto& follower = hero.AddComponent<engine::PathFollower>();
  ApplyPlayerConfig(config, follower);
  rig.follower = &follower;
  rig.waypoints = &hero.AddComponent<WaypointsHandler>();
  // Needs the hero's transform as root, and must run before the controller wiring below, which
  // reads the animator, hands, hand and skins from the result.
  rig.body = BuildHeroBody(world, hero.transform(), config.skins);
  auto& controller = hero.AddComponent<PlayerController>();
  ApplyPlayerConfig(config, controller);
  controller._annoying = annoying;
  controller.movementController = &follower;
  controller.waypointsController = rig.waypoints;
  controller.playerAnimator = rig.body.animator;
  controller.playerHands = rig.body.hands;
  controller.hand = rig.body.hand;
  controller.skins = rig.body.skins;
  rig.controller = &controller;
  return rig;
}
