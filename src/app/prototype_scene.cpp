/*
 * Builds a playable first-person test arena from a JSON config and holds the small per-frame
 * components that tie its parts together. Config text passes through section readers into a
 * PrototypeConfig that starts at its defaults, so a bad value costs one log line and not the
 * scene. BuildPrototypeScene then works in dependency order: sky and arena, player body, camera,
 * arm and gun, thrower, and last the overlay, which needs references to the look, the thrower and
 * the gun. After that the components run by themselves, following through engine::Ref handles that
 * they test before each use.
 */
#include "app/prototype_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "player/fixed_touch_field.h"
#include "player/player_config.h"
#include "web/grappling.h"
#include "web/player_cam.h"
#include "web/rotate_gun.h"
#include "web/throwing_tutorial.h"

using json = nlohmann::json;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// ---------------------------------------------------------------------------------------------------
// Config

void Bad(const std::string& file, const std::string& key, const std::string& why) {
  // Reporting is all that happens here: nothing is thrown and the caller carries on, so one load
  // can list several bad keys.
  engine::Log::Error("Prototype Config : " + file + ": " + key + ": " + why + "; the default is kept");
}

// Returns a pointer into `doc`, good only while `doc` lives. A missing section gives null
// silently, since leaving one out is a normal way to accept the defaults; a section of the wrong
// type gives null too, but is logged.
const json* Section(const json& doc, const std::string& file, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return nullptr;
  if (!it->is_object()) {
    Bad(file, key, "must be an object");
    return nullptr;
  }
  return &*it;
}

// Binds one config section to the name it is reported under, so key "sensX" in section "look" is
// logged as "look.sensX". It holds references to the section and the file name and must not
// outlive them; FromText keeps each reader inside the block that found its section.
struct Reader {
  const json& section;
  const std::string& file;
  std::string prefix;

  // The error callback captures `this`, so the returned object must not outlive the reader. The
  // methods below use it as a temporary within a single expression.
  engine::JsonFields Fields() const {
    return engine::JsonFields(
        section, prefix, [this](const std::string& key, const std::string& why) { Bad(file, key, why); });
  }
  void Number(const char* key, float min, float max, float& out) const {
    Fields().Number(key, out, min, max);
  }
  void Whole(const char* key, int min, int max, int& out) const { Fields().Whole(key, out, min, max); }
  void Flag(const char* key, bool& out) const { Fields().Flag(key, out); }
};

// Stands in for "no practical upper limit" where a range check still needs a finite bound.
constexpr float kBig = 1e6f;
// Centre to centre. Targets are 0.9 wide, which leaves a gap of 1.6 between neighbours.
constexpr float kTargetSpacing = 2.5f;
// Eye height above the player's centre.
constexpr float kEyeOffset = 0.7f;
// Height of the target's centre. The post is 1.2 tall and the target 0.8 high, so its lower edge
// is at 1.6 - 0.4 = 1.2 and it stands exactly on the post. Change one of these sizes and the
// others must follow.
constexpr float kTargetHeight = 1.6f;

// ---------------------------------------------------------------------------------------------------
// Scene pieces

// Keeps the camera mount at the player's eyes; the look component turns it.
class CameraMount : public engine::Component {
 public:
  engine::Ref<GameObject> target;
  Vec3 offset{0, 0.7f, 0};

 protected:
  // Followed twice a frame: the first pass gives other updates a current eye position, the late
  // one picks up any move the player made in between, so the view does not trail behind the body.
  void OnUpdate() override { Follow(); }
  void OnLateUpdate() override { Follow(); }

 private:
  // Writes the position only. The rotation belongs to the look component, which turns this same
  // object through its camHolder reference.
  void Follow() {
    if (GameObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
  }
};

// Draws the tether from the attack point to the tracked point while a grapple is on, so a tap and a
// hold can be told apart on screen.
class GrappleTether : public engine::Component {
 public:
  engine::Ref<Grappling> grappling;
  engine::Ref<GameObject> from;
  engine::Ref<engine::LineRenderer> line;

 protected:
  void OnLateUpdate() override {
    engine::LineRenderer* l = line.get();
    if (!l) return;
    const Grappling* g = grappling.get();
    const GameObject* start = from.get();
    // Zero points is how the line is hidden. It also covers a grapple component or start object
    // that has gone, so no stale tether stays on screen.
    if (!g || !start || !g->IsGrappling()) {
      l->SetPositionCount(0);
      return;
    }
    l->SetPositionCount(2);
    l->SetPosition(0, start->transform().position());
    l->SetPosition(1, g->GetGrapplePoint());
  }
};

// Keeps each view model (the gun, the arm, the attack point) at the same place on screen whatever the
// window's shape and the field of view: a portrait phone shows a much narrower slice of the world than
// a landscape monitor, and fixed offsets put the models off its edges.
class ViewModelPlacer : public engine::Component {
 public:
  struct Placed {
    engine::Ref<GameObject> model;
    // Fractions of the view's half-width and half-height (-1 .. 1), at `depth` metres ahead.
    engine::Vec2 screen{0, 0};
    float depth = 0.5f;
  };
  engine::Ref<engine::Camera> camera;
  std::vector<Placed> models;

  void Place() {
    const engine::Camera* c = camera.get();
    if (!c) return;
    // Half the view's height one metre ahead; times the aspect it is half the width. With a 60
    // degree view at 16:9, tanV is 0.577 and tanH 1.026, so a model at screen (-0.5, -0.6) and
    // depth 0.7 goes to x = -0.5 * 0.7 * 1.026 = -0.36 and y = -0.6 * 0.7 * 0.577 = -0.24.
    const float tanV = std::tan(glm::radians(c->fieldOfView) * 0.5f);
    const float tanH = tanV * c->aspect();
    for (const Placed& p : models)
      if (GameObject* m = p.model.get())
        m->transform().SetLocalPosition({p.screen.x * p.depth * tanH, p.screen.y * p.depth * tanV, p.depth});
  }

 protected:
  void OnStart() override { Place(); }
  // Repeated each frame because both inputs can change during play: the aspect with the window,
  // and the field of view when the look component adapts it to speed.
  void OnLateUpdate() override { Place(); }
};

// Turns the view by the finger's drag on the look pad, as the mouse does on a desktop.
class TouchLook : public engine::Component {
 public:
  engine::Ref<PlayerCam> look;
  // Degrees turned by a drag across the whole screen's width, and up its whole height.
  float yawPerScreen = 180;
  float pitchPerScreen = 110;

 protected:
  // The field measures the drag per physics step, so each measured step is used exactly once.
  void OnPhysicsStep() override {
    PlayerCam* cam = look.get();
    if (!cam || !FixedTouchField::Pressed) return;
    const engine::Vec2 d = FixedTouchField::NormTouchDist();
    cam->yRotation += d.x * yawPerScreen;
    // Pitch grows downwards, so an upward drag is subtracted. The clamp stops the view from
    // tipping over past the vertical; yaw needs none, as it may wrap round freely. At 180 degrees
    // per screen, a step that moves the finger a tenth of the width turns the view by 18 degrees.
    cam->xRotation = std::clamp(cam->xRotation - d.y * pitchPerScreen, -kMaxPitch, kMaxPitch);
  }
};

// The count of throws left, and a plain word when there are none, so a click that throws nothing is
// explained.
class ThrowCounter : public engine::Component {
 public:
  engine::Ref<ThrowingTutorial> thrower;
  engine::Ref<engine::Text> label;

 protected:
  void OnStart() override { Show(); }
  void OnLateUpdate() override { Show(); }

 private:
  void Show() {
    const ThrowingTutorial* t = thrower.get();
    engine::Text* l = label.get();
    // Show runs every frame, so this comparison is what keeps the text from being set and the log
    // line from being written again until the count really changes.
    if (!t || !l || t->totalThrows == shown_) return;
    shown_ = t->totalThrows;
    l->SetText(shown_ > 0 ? "THROWS LEFT: " + std::to_string(shown_) : "NO THROWS LEFT");
    engine::Log::Info("Flow : Throw Counter : " + l->text());
    l->color = shown_ > 0 ? Color{1, 1, 1, 1} : Color{1.0f, 0.45f, 0.4f, 1};
  }
  // No configured count is negative, so the first Show differs from this and fills the label, even
  // when the player starts with 0 throws.
  int shown_ = -1;
};

// One material of each kind, shared by the objects that use it. Changing a material would recolour
// all of them, which is why a hit target is tinted through a property block instead.
struct Palette {
  std::shared_ptr<engine::Material> ground = Make(Color{0.36f, 0.42f, 0.33f, 1});
  std::shared_ptr<engine::Material> wall = Make(Color{0.62f, 0.6f, 0.56f, 1});
  std::shared_ptr<engine::Material> pillar = Make(Color{0.45f, 0.47f, 0.52f, 1});
  std::shared_ptr<engine::Material> crate = Make(Color{0.72f, 0.52f, 0.3f, 1});
  std::shared_ptr<engine::Material> target = Make(Color{0.85f, 0.18f, 0.16f, 1});
  std::shared_ptr<engine::Material> post = Make(Color{0.9f, 0.9f, 0.88f, 1});
  std::shared_ptr<engine::Material> ball = Make(Color{0.95f, 0.95f, 1.0f, 1});
  std::shared_ptr<engine::Material> gun = Make(Color{0.2f, 0.22f, 0.26f, 1});
  std::shared_ptr<engine::Material> arm = Make(Color{0.85f, 0.65f, 0.5f, 1});
  std::shared_ptr<engine::Material> rope = MakeUnlit(Color{0.95f, 0.95f, 0.95f, 1});
  std::shared_ptr<engine::Material> tether = MakeUnlit(Color{0.4f, 0.85f, 1.0f, 1});

  static std::shared_ptr<engine::Material> Make(Color c) {
    return std::make_shared<engine::Material>(engine::ShaderKind::Lit, c);
  }
  static std::shared_ptr<engine::Material> MakeUnlit(Color c) {
    return std::make_shared<engine::Material>(engine::ShaderKind::Unlit, c);
  }
};

// Makes a box whose scale is its full size and whose position is its centre, so something standing
// on the ground needs y at half its height. Without a Rigidbody it stays fixed; the crates and the
// targets get theirs from the caller.
GameObject& Block(engine::World& world, const char* name, Vec3 position, Vec3 size,
                  const std::shared_ptr<engine::Material>& material, engine::Transform* parent = nullptr) {
  GameObject& o = world.CreateObject(name, parent);
  o.transform().SetPosition(position);
  o.transform().SetLocalScale(size);
  o.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, material);
  o.AddComponent<engine::BoxCollider>();
  return o;
}

void SetUpLook() {
  // Ramp from straight down (u = 0) through the horizon to straight up (u = 1).
  auto ramp = std::make_shared<engine::Rgba8Image>();
  ramp->width = 128;
  ramp->height = 2;
  ramp->pixels.resize(static_cast<std::size_t>(ramp->width * ramp->height * 4));
  const Vec3 below{0.55f, 0.6f, 0.62f}, horizon{0.82f, 0.86f, 0.9f}, zenith{0.3f, 0.5f, 0.85f};
  for (int x = 0; x < ramp->width; ++x) {
    // Dividing by width - 1 makes the last column land exactly on 1, so both ends of the ramp have
    // their pure colours.
    const float u = static_cast<float>(x) / static_cast<float>(ramp->width - 1);
    // The lower half blends evenly. In the upper half the power of 0.7 brings the zenith colour in
    // sooner: at u = 0.75 the even share would be 0.5, but pow(0.5, 0.7) gives about 0.62.
    const Vec3 c = u < 0.5f ? glm::mix(below, horizon, u * 2)
                            : glm::mix(horizon, zenith, std::pow((u - 0.5f) * 2, 0.7f));
    for (int y = 0; y < ramp->height; ++y) {
      const std::size_t i = static_cast<std::size_t>((y * ramp->width + x) * 4);
      ramp->pixels[i + 0] = static_cast<std::uint8_t>(std::lround(c.x * 255));
      ramp->pixels[i + 1] = static_cast<std::uint8_t>(std::lround(c.y * 255));
      ramp->pixels[i + 2] = static_cast<std::uint8_t>(std::lround(c.z * 255));
      ramp->pixels[i + 3] = 255;
    }
  }
  engine::RenderSettings::SetSkyRamp(ramp);
  engine::RenderSettings::fog = true;
  engine::RenderSettings::fogMode = engine::FogMode::Linear;
  // The same colour as the ramp's horizon, so distant walls melt into the sky without an edge. Fog
  // is complete at 110, well inside the camera's far plane of 250, so nothing is seen being cut
  // off there.
  engine::RenderSettings::fogColor = Color{horizon.x, horizon.y, horizon.z, 1};
  engine::RenderSettings::fogStartDistance = 25;
  engine::RenderSettings::fogEndDistance = 110;
  engine::RenderSettings::ambientLight = Color{0.5f, 0.52f, 0.58f, 1};
}

// The row of targets stands across the north half of the arena.
float TargetRowZ(const PrototypeConfig& c) {
  // An arena of 40 puts the row at z = 20 * 0.7 = 14. FromText repeats this product in its check
  // of spawnDistance, so the two must change together.
  return c.arenaSize * 0.5f * 0.7f;
}

// Where the player starts: facing the targets from a distance a first throw carries.
Vec3 SpawnPoint(const PrototypeConfig& c) {
  // The centre starts at 1.0 while a 1.8 tall capsule rests at 0.9, so the player begins slightly
  // above the ground and settles, not wedged into it.
  return {0, 1.0f, TargetRowZ(c) - c.spawnDistance};
}

// Half the width of the row of targets.
float TargetRowHalfWidth(const PrototypeConfig& c) {
  // Measured between the outermost centres: 5 targets give 4 * 0.5 * 2.5 = 5. The max keeps a
  // count of 0 from giving a negative width.
  return static_cast<float>(std::max(c.targetCount - 1, 0)) * 0.5f * kTargetSpacing;
}

void BuildArena(engine::World& world, const PrototypeConfig& c, const Palette& p) {
  GameObject& sun = world.CreateObject("Directional Light");
  sun.transform().SetRotation(engine::Euler(50, -30, 0));
  auto& light = sun.AddComponent<engine::Light>();
  light.color = Color{1.0f, 0.96f, 0.88f, 1};
  light.intensity = 1.1f;

  const float half = c.arenaSize * 0.5f;
  // One metre thick and centred at -0.5, so the walking surface is y = 0, the level all other
  // heights here are measured from.
  Block(world, "Ground", {0, -0.5f, 0}, {c.arenaSize, 1, c.arenaSize}, p.ground);
  const float h = c.wallHeight;
  // Walls are a metre thick and stand outside the ground's edge, so the full arenaSize stays free
  // between them. North and south are 2 longer to close the corners that the east and west walls
  // leave open.
  Block(world, "Wall North", {0, h * 0.5f, half + 0.5f}, {c.arenaSize + 2, h, 1}, p.wall);
  Block(world, "Wall South", {0, h * 0.5f, -half - 0.5f}, {c.arenaSize + 2, h, 1}, p.wall);
  Block(world, "Wall East", {half + 0.5f, h * 0.5f, 0}, {1, h, c.arenaSize}, p.wall);
  Block(world, "Wall West", {-half - 0.5f, h * 0.5f, 0}, {1, h, c.arenaSize}, p.wall);

  // Pillars with a beam across: something high to hook the grappling gun onto, low enough that the
  // rope lifts the player off the ground and swings him under the beam.
  const float pillarHeight = c.beamHeight;
  // Bit-like use of the index: odd or even picks the side in x, the first or second pair the side
  // in z. In an arena of 40 the pillars stand at 11 either way: (-11, -11), (11, -11), (-11, 11),
  // (11, 11).
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * half * 0.55f;
    const float z = (i < 2 ? -1.0f : 1.0f) * half * 0.55f;
    Block(world, "Pillar", {x, pillarHeight * 0.5f, z}, {1.5f, pillarHeight, 1.5f}, p.pillar);
  }
  // Pillar centres are half * 1.1 apart, and the extra 1.5 is one pillar's width, so the beam ends
  // flush with their outer faces. Its top is level with theirs.
  Block(world, "Beam", {0, pillarHeight - 0.5f, half * 0.55f}, {half * 1.1f + 1.5f, 1, 1}, p.pillar);
  Block(world, "Beam", {0, pillarHeight - 0.5f, -half * 0.55f}, {half * 1.1f + 1.5f, 1, 1}, p.pillar);

  // Crates on a fixed scatter (the scene must be the same on every run).
  for (int i = 0; i < c.boxCount; ++i) {
    float angle = static_cast<float>(i) * 2.399963f;  // golden angle
    // Crates move outwards with the index, staying between 0.25 and 0.8 of the half size and so
    // clear of the walls. With 4 crates in an arena of 40 the first is at 20 * (0.25 + 0.11) = 7.2
    // and the last at 20 * (0.25 + 0.44) = 13.8.
    const float radius =
        half * (0.25f + 0.55f * static_cast<float>(i + 1) / static_cast<float>(c.boxCount + 1));
    // Keep the spawn and the line of fire to the targets clear: a crate there would fill the first
    // view or catch the first throw.
    const Vec3 spawn = SpawnPoint(c);
    const float laneHalf = TargetRowHalfWidth(c) + 1.5f;
    // A blocked crate is turned round the centre at its own radius, which keeps the spread in
    // distance. The limit makes the search end even when no free angle exists there; eight turns
    // of 0.7 radians go 5.6 round, a little short of a full circle.
    for (int tries = 0; tries < 8; ++tries) {
      const float x = std::cos(angle) * radius, z = std::sin(angle) * radius;
      const bool nearSpawn = std::hypot(x - spawn.x, z - spawn.z) < 4;
      // The lane is a box as wide as the target row plus a margin, from a metre behind the spawn
      // to 1.5 past the targets.
      const bool inLane = std::abs(x) < laneHalf && z > spawn.z - 1 && z < TargetRowZ(c) + 1.5f;
      if (!nearSpawn && !inLane) break;
      angle += 0.7f;
    }
    // Sizes cycle through 0.8, 0.95 and 1.1 by index, with no random source, and half the size as
    // height sets each crate on the ground.
    const float size = 0.8f + 0.15f * static_cast<float>(i % 3);
    GameObject& crate =
        Block(world, "Crate", {std::cos(angle) * radius, size * 0.5f, std::sin(angle) * radius}, Vec3(size),
              p.crate);
    crate.transform().SetRotation(engine::Euler(0, static_cast<float>(i) * 37.0f, 0));
    engine::RigidbodyDef def;
    def.mass = 4;
    crate.AddComponent<engine::Rigidbody>(def);
  }

  // Targets on posts in a row ahead of the player.
  for (int i = 0; i < c.targetCount; ++i) {
    // Centres the row on x = 0: 5 targets stand at -5, -2.5, 0, 2.5 and 5. An even count has none
    // in the middle; 4 stand at -3.75, -1.25, 1.25 and 3.75.
    const float x = (static_cast<float>(i) - static_cast<float>(c.targetCount - 1) * 0.5f) * kTargetSpacing;
    const float z = TargetRowZ(c);
    Block(world, "Target Post", {x, 0.6f, z}, {0.3f, 1.2f, 0.3f}, p.post);
    GameObject& target = Block(world, "Target", {x, kTargetHeight, z}, {0.9f, 0.8f, 0.25f}, p.target);
    target.SetTag("Target");
    engine::RigidbodyDef def;
    def.mass = 1;
    // The target has a body while its post has none, so a hit knocks the target off and leaves the
    // post standing.
    target.AddComponent<engine::Rigidbody>(def);
    target.AddComponent<PrototypeTarget>();
  }
}

engine::Template BallTemplate(const PrototypeConfig& c, const Palette& p) {
  engine::Template t;
  // PrototypeTarget::OnContactEnter recognises a ball by this exact name; rename it in both places
  // or hits stop counting.
  t.name = "ThrownBall";
  // The builder runs at each throw, long after the palette of BuildPrototypeScene is gone, so it
  // captures values and its own share of the material instead of references.
  t.build = [radius = c.thrownRadius, mass = c.thrownMass, lifetime = c.thrownLifetime,
             material = p.ball](GameObject& root) {
    // The scale is the diameter and the collider's 0.5 is in unscaled units, so mesh and collider
    // agree: a radius of 0.15 gives a scale of 0.3 and a collider of 0.5 * 0.3 = 0.15.
    root.transform().SetLocalScale(Vec3(radius * 2));
    root.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere, material);
    root.AddComponent<engine::SphereCollider>(0.5f).SetBounciness(0.3f);
    engine::RigidbodyDef def;
    def.mass = mass;
    // A small fast ball could step right over a target: at 30 m/s it covers 0.6 m in a 0.02 s
    // step, and a target is only 0.25 deep.
    def.continuousCollision = true;
    root.AddComponent<engine::Rigidbody>(def);
    // Thrown balls are fresh objects, so they must leave by themselves or the arena fills up.
    root.world().Destroy(root, lifetime);
  };
  return t;
}

// Two states driven by one flag: the arm swings up while "RightShoot" is true and eases back once
// it is false. Clips find their object by name under the animator, so "RightArm" must match the
// child made below "Hands". The flag's name is equally a contract with whatever sets it.
std::shared_ptr<const engine::AnimatorController> ArmController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddBool("RightShoot");
  engine::AnimationClip idle("Idle", 2.0f, true);
  // A looping clip, so it ends in the pose it starts from; otherwise the arm would jump every 2
  // seconds.
  idle.Rotate("RightArm", {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {0, 0, 0}}});
  engine::AnimationClip shoot("RightShoot", 0.2f, false);
  shoot.Rotate("RightArm", {{0, {0, 0, 0}}, {0.2f, {-55, -10, 0}}});
  c->AddState("Idle", std::move(idle));
  c->AddState("RightShoot", std::move(shoot));
  c->AddTransition("Idle", "RightShoot").When("RightShoot", true).Duration(0.05f);
  c->AddTransition("RightShoot", "Idle").When("RightShoot", false).Duration(0.2f);
  return c;
}

GameObject& UiNode(engine::World& world, const char* name, engine::Transform& parent,
                   const engine::UiRectDef& def) {
  GameObject& o = world.CreateObject(name, &parent);
  o.AddComponent<engine::UiRect>(def);
  return o;
}

engine::Text& UiLabel(engine::World& world, const char* name, engine::Transform& parent,
                      const engine::UiRectDef& def, const std::string& text, float size) {
  GameObject& o = UiNode(world, name, parent, def);
  auto& label = o.AddComponent<engine::Text>(text);
  label.fontSize = size;
  label.bold = true;
  // Text must not catch touches: the "HOOK" label covers its whole button and would take the press
  // meant for it.
  label.raycastTarget = false;
  return label;
}

engine::Image& UiBox(engine::World& world, const char* name, engine::Transform& parent,
                     const engine::UiRectDef& def, Color color) {
  GameObject& o = UiNode(world, name, parent, def);
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// The overlay: a crosshair where throws and the hook aim, what the buttons do, the throws left, a
// pad along the bottom that looks around when a finger drags on it, and a hook button for fingers.
void BuildOverlay(engine::World& world, const PrototypeConfig& c, PlayerCam& look, ThrowingTutorial& thrower,
                  GrapplingGun& gun) {
  GameObject& root = world.CreateObject("Overlay");
  auto& canvas = root.AddComponent<engine::Canvas>();
  // Sizes below are in units of this portrait screen. The match of 0.5 weighs width and height
  // equally, so the overlay stays usable in landscape as well.
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  engine::Transform& r = root.transform();

  // The crosshair: four ticks round a dot, white on a dark rim so it reads on sky and on walls.
  GameObject& cross = UiNode(world, "Crosshair", r, {.sizeDelta = {120, 120}});
  const Color rim{0.05f, 0.06f, 0.1f, 0.65f}, white{1, 1, 1, 0.95f};
  const float gap = 16, length = 28, thick = 6, border = 3;
  // The whole rim is made before the white parts, since later siblings are drawn on top.
  for (Color col : {rim, white}) {
    // The pass is told apart by alpha alone, so the two colours must keep different alphas. The
    // rim's bars come out at 34 by 12 and the white ones at 28 by 6, leaving a border of 3 all
    // round.
    const float grow = col.a == rim.a ? border : 0;
    const engine::Vec2 bar{length + 2 * grow, thick + 2 * grow};
    const float at = gap + length * 0.5f;
    UiBox(world, "Tick", cross.transform(), {.anchoredPosition = {at, 0}, .sizeDelta = bar}, col);
    UiBox(world, "Tick", cross.transform(), {.anchoredPosition = {-at, 0}, .sizeDelta = bar}, col);
    UiBox(world, "Tick", cross.transform(), {.anchoredPosition = {0, at}, .sizeDelta = {bar.y, bar.x}}, col);
    UiBox(world, "Tick", cross.transform(), {.anchoredPosition = {0, -at}, .sizeDelta = {bar.y, bar.x}}, col);
    UiBox(world, "Dot", cross.transform(), {.sizeDelta = {thick + 2 * grow, thick + 2 * grow}}, col);
  }

  // What the buttons do, along the top.
  const engine::UiRectDef top{.anchorMin = {0.5f, 1},
                              .anchorMax = {0.5f, 1},
                              .pivot = {0.5f, 1},
                              .anchoredPosition = {0, -60},
                              .sizeDelta = {1000, 290}};
  GameObject& help = UiNode(world, "Controls", r, top);
  UiBox(world, "Backdrop", help.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
        {0.05f, 0.06f, 0.12f, 0.55f});
  UiLabel(world, "Hint", help.transform(),
          {.anchorMin = {0, 0.25f}, .anchorMax = {1, 1}, .sizeDelta = {-40, 0}},
          "LEFT BUTTON OR TAP: THROW\nRIGHT BUTTON OR HOOK (HOLD): GRAPPLE\nMOUSE OR DRAG BELOW: LOOK\nESC "
          "OR BACK: LEAVE",
          34);
  // Starts empty because ThrowCounter writes the text in its OnStart.
  engine::Text& count =
      UiLabel(world, "ThrowsLeft", help.transform(),
              {.anchorMin = {0, 0}, .anchorMax = {1, 0.27f}, .sizeDelta = {-40, 0}}, "", 44);
  auto& counter = root.AddComponent<ThrowCounter>();
  counter.thrower = &thrower;
  counter.label = &count;

  // The look pad: the lower part of the screen, where the view models are. A finger dragged on it
  // turns the view (and throws nothing); its hint shows while no finger is on it.
  const engine::UiRectDef band{
      .anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, 460}};
  GameObject& pad = UiNode(world, "LookPad", r, band);
  // Nearly invisible, yet needed as the surface that receives the drag. It is made without UiBox,
  // which would switch its raycastTarget off.
  auto& padImage = pad.AddComponent<engine::Image>();
  padImage.color = {1, 1, 1, 0.05f};
  engine::Text& padHint = UiLabel(world, "LookPadHint", pad.transform(),
                                  {.anchorMin = {0, 0},
                                   .anchorMax = {1, 0},
                                   .pivot = {0.5f, 0},
                                   .anchoredPosition = {0, 40},
                                   .sizeDelta = {0, 70}},
                                  "DRAG HERE TO LOOK", 34);
  padHint.color = {1, 1, 1, 0.7f};
  auto& field = pad.AddComponent<FixedTouchField>();
  field.Help = &padHint.gameObject();
  ApplyPlayerConfig(PlayerConfig::Load(), field);
  // Without this, a finger put down to look around or to hold the hook would also throw a ball.
  thrower.pressesOnControlsThrow = false;
  auto& touchLook = pad.AddComponent<TouchLook>();
  touchLook.look = &look;
  touchLook.yawPerScreen = c.touchYawPerScreen;
  touchLook.pitchPerScreen = c.touchPitchPerScreen;

  // The hook button, for fingers: held, the grappling gun hooks what the crosshair is on.
  const engine::UiRectDef corner{.anchorMin = {1, 0},
                                 .anchorMax = {1, 0},
                                 .pivot = {1, 0},
                                 .anchoredPosition = {-40, 500},
                                 .sizeDelta = {280, 150}};
  // Its lower edge is at 500, above the look pad's top at 460, so a press belongs to one control
  // or the other.
  GameObject& hook = UiNode(world, "HookButton", r, corner);
  auto& hookImage = hook.AddComponent<engine::Image>();
  hookImage.color = {0.16f, 0.56f, 1.0f, 0.8f};
  UiLabel(world, "Text", hook.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
          "HOOK", 48);
  gun.holdButton = &hook.AddComponent<engine::Button>();
}

}  // namespace

void PrototypeTarget::OnContactEnter(const engine::Collision& collision) {
  // The first ball to touch decides; later contacts, and those with the post, a crate or the
  // ground, are ignored. The object is tested for null before its name is read.
  if (wasHit || !collision.gameObject || collision.gameObject->name() != "ThrownBall") return;
  wasHit = true;
  engine::Log::Info("Flow : Prototype Target : Hit");
  if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) {
    engine::PropertyBlock block;
    block.SetColor("_Color", hitColor);
    r->SetPropertyBlock(block);
  }
}

PrototypeConfig PrototypeConfig::FromText(const std::string& file, const std::string& text) {
  PrototypeConfig c;
  std::string why;
  // A parse failure becomes a discarded value, so broken text and valid JSON that is not an object
  // share the one check below. `why` is filled only by the first kind and is added to the message
  // when present.
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Prototype Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  if (const json* s = Section(doc, file, "look")) {
    const Reader r{*s, file, "look."};
    r.Number("sensX", 0, 1000, c.sensX);
    r.Number("sensY", 0, 1000, c.sensY);
    r.Number("multiplier", 0, 1000, c.multiplier);
    r.Flag("useFluentFov", c.useFluentFov);
    r.Number("minMovementSpeed", 0, kBig, c.minMovementSpeed);
    r.Number("maxMovementSpeed", 0, kBig, c.maxMovementSpeed);
    r.Number("minFov", 1, 179, c.minFov);
    r.Number("maxFov", 1, 179, c.maxFov);
    r.Number("fovFollowRate", 0, 1000, c.fovFollowRate);
  }
  if (const json* s = Section(doc, file, "thrower")) {
    const Reader r{*s, file, "thrower."};
    r.Whole("totalThrows", 0, 1000000, c.totalThrows);
    r.Number("throwCooldown", 0, 60, c.throwCooldown);
    r.Number("throwForce", 0, kBig, c.throwForce);
    r.Number("throwUpwardForce", -kBig, kBig, c.throwUpwardForce);
    r.Number("grapplingCd", 0, 60, c.grapplingCd);
    r.Number("thrownLifetime", 0.1f, 3600, c.thrownLifetime);
    r.Number("thrownMass", 0.001f, kBig, c.thrownMass);
    r.Number("thrownRadius", 0.01f, 10, c.thrownRadius);
  }
  if (const json* s = Section(doc, file, "grapplingGun")) {
    const Reader r{*s, file, "grapplingGun."};
    r.Number("maxDistance", 0, 10000, c.grappleDistance);
    r.Number("spring", 0, kBig, c.grappleSpring);
    r.Number("damper", 0, kBig, c.grappleDamper);
    r.Number("rotationSpeed", 0, 1000, c.gunRotationSpeed);
    r.Number("maxRopeFactor", 0.05f, 1, c.maxRopeFactor);
    r.Number("minRopeFactor", 0, 1, c.minRopeFactor);
  }
  if (const json* s = Section(doc, file, "touchLook")) {
    const Reader r{*s, file, "touchLook."};
    r.Number("yawPerScreen", 0, 3600, c.touchYawPerScreen);
    r.Number("pitchPerScreen", 0, 3600, c.touchPitchPerScreen);
  }
  if (const json* s = Section(doc, file, "player")) {
    const Reader r{*s, file, "player."};
    r.Number("mass", 0.001f, kBig, c.playerMass);
  }
  if (const json* s = Section(doc, file, "arena")) {
    const Reader r{*s, file, "arena."};
    r.Number("size", 10, 500, c.arenaSize);
    r.Number("wallHeight", 0.5f, 100, c.wallHeight);
    r.Whole("boxCount", 0, 200, c.boxCount);
    r.Whole("targetCount", 0, 50, c.targetCount);
    r.Number("spawnDistance", 2, 200, c.spawnDistance);
    r.Number("beamHeight", 2, 100, c.beamHeight);
  }
  // Checks between two fields wait until all sections are read, because either side may come from
  // the file or from the defaults. Each one repairs the value, so the scene builder can rely on
  // the ordering.
  if (c.minRopeFactor > c.maxRopeFactor) {
    Bad(file, "grapplingGun.minRopeFactor", "must not be above grapplingGun.maxRopeFactor");
    c.minRopeFactor = c.maxRopeFactor;
  }
  // The limit leaves the player a metre inside the south wall. In an arena of 40 it is 14 + 20 - 1
  // = 33, which puts the spawn at z = 14 - 33 = -19 with the wall at -20.
  if (c.spawnDistance > c.arenaSize * 0.5f * 0.7f + c.arenaSize * 0.5f - 1) {
    Bad(file, "arena.spawnDistance", "puts the player outside the arena");
    // The default distance may itself be too long for a small arena, so it is capped at half the
    // size. That cap puts the spawn at -0.15 of the size, still well inside.
    c.spawnDistance = std::min(PrototypeConfig{}.spawnDistance, c.arenaSize * 0.5f);
  }
  if (c.maxFov < c.minFov) {
    Bad(file, "look.maxFov", "must not be below look.minFov");
    c.maxFov = c.minFov;
  }
  return c;
}

PrototypeConfig PrototypeConfig::Load(const std::string& path) {
  const std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    engine::Log::Error("Prototype Config : " + path + ": cannot be read; defaults are used");
    return {};
  }
  return FromText(path, *text);
}

void BuildPrototypeScene(engine::World& world) {
  BuildPrototypeScene(world, PrototypeConfig::Load());
}

void BuildPrototypeScene(engine::World& world, const PrototypeConfig& c) {
  const Palette p;
  SetUpLook();
  BuildArena(world, c, p);

  // The player: an upright capsule that only yaws. Queries skip it, so aiming from inside it works.
  GameObject& player = world.CreateObject("Player");
  player.SetLayer(engine::Layers::kIgnoreRaycast);
  player.transform().SetPosition(SpawnPoint(c));
  player.AddComponent<engine::CapsuleCollider>(0.4f, 1.8f).SetFriction(0.4f);
  engine::RigidbodyDef body;
  body.mass = c.playerMass;
  body.drag = 0.1f;
  // Physics may not turn the body, or a bump would topple the capsule. Its yaw is set from the
  // look component, which has the player as its orientation.
  body.constraints = engine::RigidbodyConstraints::FreezeRotation;
  auto& rb = player.AddComponent<engine::Rigidbody>(body);

  // Not a child of the player: CameraMount copies the position each frame, so the view does not
  // inherit the body's rotation on top of its own.
  GameObject& holder = world.CreateObject("CameraHolder");
  auto& mount = holder.AddComponent<CameraMount>();
  mount.target = &player;
  mount.offset = {0, kEyeOffset, 0};
  holder.transform().SetPosition(player.transform().position() + mount.offset);

  GameObject& camObject = world.CreateObject("Main Camera", &holder.transform());
  camObject.SetTag("MainCamera");
  auto& camera = camObject.AddComponent<engine::Camera>();
  camera.fieldOfView = c.minFov;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 250;

  auto& look = camObject.AddComponent<PlayerCam>();
  look.sensX = c.sensX;
  look.sensY = c.sensY;
  look.multiplier = c.multiplier;
  look.orientation = &player;
  look.camHolder = &holder;
  look.useFluentFov = c.useFluentFov;
  look.rb = &rb;
  look.cam = &camera;
  look.minMovementSpeed = c.minMovementSpeed;
  look.maxMovementSpeed = c.maxMovementSpeed;
  look.minFov = c.minFov;
  look.maxFov = c.maxFov;
  look.fovFollowRate = c.fovFollowRate;
  // Start looking at the middle target, so the crosshair is on it before the first move. The player
  // settles on the ground with his centre at half his height.
  {
    // Uses the settled eye height, 0.9 + 0.7 = 1.6, not the spawn height. That equals the target
    // height, so the opening pitch is level; with the spawn at z = 2 and the row at 14, the yaw is
    // atan2(0, 12) = 0.
    const Vec3 eye = SpawnPoint(c) * Vec3(1, 0, 1) + Vec3(0, 0.9f + kEyeOffset, 0);
    const Vec3 to = Vec3(0, kTargetHeight, TargetRowZ(c)) - eye;
    look.yRotation = glm::degrees(std::atan2(to.x, to.z));
    look.xRotation = glm::degrees(std::atan2(-to.y, std::hypot(to.x, to.z)));
    // Applied at once to both objects, so the scene already faces the targets before the look
    // component first runs.
    holder.transform().SetRotation(engine::Euler(look.xRotation, look.yRotation, 0));
    player.transform().SetRotation(engine::Euler(0, look.yRotation, 0));
  }

  // The right arm that the thrower animates.
  GameObject& hands = world.CreateObject("Hands", &camObject.transform());
  GameObject& arm = world.CreateObject("RightArm", &hands.transform());
  GameObject& forearm = world.CreateObject("RightForearm", &arm.transform());
  // Moved forward by half its length of 0.4, so the unscaled parent pivots at the arm's near end.
  // The animation turns that parent while the placer moves "Hands" above it, and neither
  // overwrites the other.
  forearm.transform().SetLocalPosition({0, 0, 0.2f});
  forearm.transform().SetLocalScale({0.09f, 0.09f, 0.4f});
  forearm.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, p.arm);
  auto& animator = hands.AddComponent<engine::Animator>(ArmController());

  GameObject& attack = world.CreateObject("AttackPoint", &camObject.transform());

  // The grappling gun in the left hand.
  GameObject& gun = world.CreateObject("GrapplingGun", &camObject.transform());
  GameObject& barrel = world.CreateObject("Barrel", &gun.transform());
  barrel.transform().SetLocalScale({0.08f, 0.1f, 0.35f});
  barrel.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, p.gun);
  GameObject& tip = world.CreateObject("GunTip", &gun.transform());
  // The scaled barrel is a sibling, so its scale does not distort this offset. The barrel ends at
  // 0.175, which puts the tip just beyond it.
  tip.transform().SetLocalPosition({0, 0, 0.2f});
  auto& rope = gun.AddComponent<engine::LineRenderer>();
  rope.SetWidth(0.03f);
  rope.material = p.rope;
  auto& grapplingGun = gun.AddComponent<GrapplingGun>();
  grapplingGun.gunTip = &tip;
  // Aiming goes by the camera and not the barrel, so the hook meets what the crosshair is on
  // although the gun sits to the left.
  grapplingGun.aim = &camObject;
  grapplingGun.player = &rb;
  grapplingGun.rope = &rope;
  grapplingGun.whatIsGrappleable = engine::LayerMask::DefaultRaycastLayers().value;
  grapplingGun.maxDistance = c.grappleDistance;
  grapplingGun.spring = c.grappleSpring;
  grapplingGun.damper = c.grappleDamper;
  grapplingGun.maxRopeFactor = c.maxRopeFactor;
  grapplingGun.minRopeFactor = c.minRopeFactor;
  auto& rotateGun = gun.AddComponent<RotateGun>();
  rotateGun.grappling = &grapplingGun;
  rotateGun.rotationSpeed = c.gunRotationSpeed;

  // Gun low on the left, arm low on the right, inside the view at any window shape.
  auto& placer = camObject.AddComponent<ViewModelPlacer>();
  placer.camera = &camera;
  placer.models = {
      {&gun, {-0.5f, -0.6f}, 0.7f}, {&hands, {0.45f, -0.8f}, 0.6f}, {&attack, {0.4f, -0.45f}, 0.8f}};
  // Placed here as well, so the models are in position as soon as the scene is built and not only
  // once the component starts.
  placer.Place();

  // The thrower and its grapple tracking share the player object.
  auto& grappling = player.AddComponent<Grappling>();
  grappling.cam = &camObject;
  grappling.grapplingCd = c.grapplingCd;
  auto& thrower = player.AddComponent<ThrowingTutorial>();
  thrower.attackPoint = &attack;
  thrower.objectToThrow = BallTemplate(c, p);
  thrower.totalThrows = c.totalThrows;
  thrower.throwCooldown = c.throwCooldown;
  thrower.throwForce = c.throwForce;
  thrower.throwUpwardForce = c.throwUpwardForce;
  thrower.playerAnimator = &animator;

  // Has an object of its own because the gun's LineRenderer already draws the rope; the two lines
  // can be shown independently.
  GameObject& tetherObject = world.CreateObject("GrappleTether");
  auto& tetherLine = tetherObject.AddComponent<engine::LineRenderer>();
  tetherLine.startWidth = 0.02f;
  tetherLine.endWidth = 0.005f;
  tetherLine.material = p.tether;
  auto& tether = tetherObject.AddComponent<GrappleTether>();
  tether.grappling = &grappling;
  tether.from = &attack;
  tether.line = &tetherLine;

  // Comes last because it also finishes wiring the others: it stops presses on controls from
  // throwing and gives the gun its hold button.
  BuildOverlay(world, c, look, thrower, grapplingGun);
}
