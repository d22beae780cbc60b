// Level objects: what a level file may attach to its scenery, how a bad entry is named, and that the
// built objects behave (a patrol steps and turns, an animation's events run their actions, a web ball
// breaks a target).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "characters/animation_event.h"
#include "characters/body_utilities.h"
#include "characters/objects_ht_detector.h"
#include "characters/props_hit_detector.h"
#include "game/basic_enemy_done.h"
#include "game/enemy_destroyer.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/tween/tween_system.h"
#include "player/cam_shaker.h"
#include "player/movement_broadcast.h"
#include "player/movement_controller.h"
#include "ui/sound_player.h"

using json = nlohmann::json;

namespace {

// Wraps the given value as the "objects" of a small level with a path, one stop and one enemy, so
// an error reported by a test comes from the part it adds. The value may be any JSON, which lets a
// test pass something other than an array.
json Level(json objects) {
  json doc = json::parse(R"({
    "path": [[0,0,0],[0,0,5],[0,0,10]],
    "stoppingWaypoints": [1],
    "checkpoints": [{"enemies": [{"position": [0,0,8]}]}]
  })");
  doc["objects"] = std::move(objects);
  return doc;
}

// Runs the document through the parser as text and returns the errors as printed lines, each
// starting with the name "l.json" passed here. An empty result means the level was accepted
// without complaint.
std::vector<std::string> Errors(const json& doc) {
  LevelData data;
  std::vector<LevelError> errors;
  ParseLevel("l.json", doc.dump(), data, errors);
  std::vector<std::string> lines;
  for (auto& e : errors) lines.push_back(e.ToString());
  return lines;
}

// Builds levels from JSON in a world with physics, tweens and animation, so the objects can be
// stepped and not just inspected. The level factories are shared by the process: each test runs on
// default ones, and the previous set is restored afterwards.
class LevelObjectsBuild : public ::testing::Test {
 protected:
  engine::World world;
  // Copied while the fixture is constructed, which comes before SetUp overwrites the shared
  // factories.
  LevelFactories saved = LevelFactories::Get();

  void SetUp() override {
    world.AddSystem<engine::PhysicsWorld>();
    world.AddSystem<engine::TweenSystem>();
    world.AddSystem<engine::AnimationSystem>();
    LevelFactories::Get() = LevelFactories{};
  }
  void TearDown() override { LevelFactories::Get() = saved; }

  // Goes the whole way from JSON text through the loader to an instance in the world, so parsing
  // and building are tested together. Keys in extra are set at the top level of the document and
  // replace those already there; that is how a test adds a level-wide field such as "scroll".
  engine::GameObject& Build(const json& objects, json extra = json::object()) {
    json doc = Level(objects);
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    std::optional<engine::Template> t = LoadLevelTemplate("levels/objects", doc.dump());
    EXPECT_TRUE(t);
    return world.Instantiate(*t);
  }
  // The object of that name under the level's "Objects", or null once it is gone.
  static engine::GameObject* Object(engine::GameObject& root, const std::string& name) {
    // Only the direct children of a holder named "Objects" are compared; deeper descendants are
    // not searched. Tests look an object up again through this function to learn whether it still
    // exists, instead of following an old pointer.
    for (int i = 0; i < root.transform().childCount(); ++i) {
      engine::Transform* holder = root.transform().GetChild(i);
      if (holder->gameObject().name() != "Objects") continue;
      for (int j = 0; j < holder->childCount(); ++j)
        if (holder->GetChild(j)->gameObject().name() == name) return &holder->GetChild(j)->gameObject();
    }
    return nullptr;
  }
};

}  // namespace

TEST(LevelObjectFiles, BadFieldsAreNamedWithTheirPath) {
  // One faulty object and the message it must produce, written without the "l.json: " prefix that
  // the loop adds.
  struct Case {
    const char* object;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"position": [0,0,1], "shape": "cone"})",
       "objects[0].shape: must be one of box, sphere, cylinder, capsule"},
      {R"({"shape": "box"})", "objects[0].position: is required"},
      {R"({"position": [0,0,1], "size": [1,0,1]})",
       "objects[0].size: every side must be > 0 and at most 100 metres"},
      {R"({"position": [0,0,1], "color": "red"})", "objects[0].color: must be a colour written #rrggbb"},
      {R"({"position": [0,0,1], "hitForce": 10})",
       "objects[0].hitForce: a web can only push an object with a body (\"body\": \"kinematic\" or "
       "\"dynamic\")"},
      {R"({"position": [0,0,1], "onHit": ["ring"]})",
       "objects[0].onHit[0]: unknown action 'ring' (one of \"sound:NAME\", \"shake\", \"damage:N\")"},
      {R"({"position": [0,0,1], "onHit": ["sound:bang"]})",
       "objects[0].onHit[0]: names no sound: 'bang' (one of bg, click, unlock, complete, fail, shoot, hit, "
       "onWebHit, onEnemyDeath, gong)"},
      {R"({"position": [0,0,1], "onHit": ["damage:5"]})",
       "objects[0].onHit: a \"damage\" action needs the object's \"health\""},
      {R"({"position": [0,0,1], "health": 5, "onHit": ["damage:0"]})",
       "objects[0].onHit[0]: damage must be a whole number > 0 (\"damage:10\")"},
      {R"({"position": [0,0,1], "patrol": {}})",
       "objects[0].patrol: a patrolling object must have \"body\": \"kinematic\""},
      {R"({"position": [0,0,1], "body": "kinematic", "patrol": {"directionDelay": 0}})",
       "objects[0].patrol.directionDelay: must lie between 0.05 and 600 seconds"},
      {R"({"position": [0,0,1], "body": "dynamic", "disableKinematic": true})",
       "objects[0].disableKinematic: only a kinematic body can be made dynamic"},
      {R"({"position": [0,0,1], "animation": {"kind": "spin", "period": 2, "events": [{"time": 3, "actions": []}]}})",
       "objects[0].animation.events[0].time: must lie within the animation's period (0 to 2.000000 s)"},
      {R"({"position": [0,0,1], "animation": {"kind": "wobble"}})",
       "objects[0].animation.kind: must be one of spin, swing, bob"},
      {R"({"position": [0,0,1], "healht": 3})", "objects[0].healht: unknown field"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> errors = Errors(Level(json::array({json::parse(c.object)})));
    // The whole list is searched because one faulty object may give more than one error; the
    // expected line only has to be among them, in any position.
    EXPECT_NE(std::find(errors.begin(), errors.end(), std::string("l.json: ") + c.expected), errors.end())
        << c.object << "\n got: " << (errors.empty() ? "(nothing)" : errors[0]);
  }
  // An empty array is valid: a level may list no objects.
  EXPECT_TRUE(Errors(Level(json::array())).empty());
  // Of the two speeds 1 is within the range and 20 is not, so a single bad component is enough for
  // the error.
  EXPECT_NE(Errors(json::parse(R"({"path": [[0,0,0],[0,0,5]], "stoppingWaypoints": [1],
      "checkpoints": [{}], "scroll": [1, 20]})"))[0]
                .find("scroll: each speed must lie between -10 and 10"),
            std::string::npos);
  // An object in place of the array is reported against the field itself, with no index in the
  // path.
  EXPECT_EQ(Errors(Level(json::object()))[0], "l.json: objects: must be an array");
}

// Three objects share out the optional fields, and each is then checked for the components its
// fields ask for and for the values passed on to them.
TEST_F(LevelObjectsBuild, EachFieldAttachesItsComponent) {
  engine::GameObject& root = Build(json::parse(R"([
    {"name": "Crate", "position": [2,0.5,3], "body": "dynamic", "hitForce": 300, "onWebHit": ["sound:gong"],
     "lockRotation": true, "disableCenterOfMass": true},
    {"name": "Sign", "position": [-2,0.5,3], "body": "kinematic", "disableKinematic": true,
     "rotationOverride": [0, 30, 0], "onHit": ["shake"]},
    {"name": "Cart", "position": [0,0.3,6], "body": "kinematic", "destroyer": true,
     "patrol": {"velocity": [0,0,2], "directionDelay": 1.5, "directionDuration": 0.5}}
  ])"),
                                   json::parse(R"({"scroll": [0.5, 0]})"));
  // The scroll speed belongs to the level as a whole, so its component sits on the root and not on
  // an object.
  EXPECT_FLOAT_EQ(root.GetComponent<MovementBroadcast>()->speed.x, 0.5f);
  engine::GameObject* crate = Object(root, "Crate");
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(crate->GetComponent<PropsHitDetector>(), nullptr);
  EXPECT_FLOAT_EQ(crate->GetComponent<PropsHitDetector>()->_hitForce, 300);
  // The detector must refer to the crate's own body, since that is what the hit force is meant to
  // push.
  EXPECT_EQ(crate->GetComponent<PropsHitDetector>()->_rb.get(), crate->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(crate->GetComponent<SoundPlayer>()->_clip, SoundClip::gong);
  EXPECT_NE(crate->GetComponent<LockRotation>(), nullptr);
  EXPECT_NE(crate->GetComponent<DisableCenterOfMass>(), nullptr);
  engine::GameObject* sign = Object(root, "Sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_NE(sign->GetComponent<ObjectsHtDetector>(), nullptr);
  EXPECT_NE(sign->GetComponent<CamShaker>(), nullptr);
  EXPECT_EQ(sign->GetComponent<RotationOverride>()->_rot, engine::Vec3(0, 30, 0));
  // Laid out kinematic, dynamic once created.
  EXPECT_FALSE(sign->GetComponent<engine::Rigidbody>()->isKinematic());
  engine::GameObject* cart = Object(root, "Cart");
  ASSERT_NE(cart, nullptr);
  EXPECT_NE(cart->GetComponent<EnemyDestroyer>(), nullptr);
  // Searched through the children as well, so the test does not depend on whether the controller
  // sits on the cart itself or below it.
  EXPECT_NE(cart->GetComponentInChildren<MovementController>(), nullptr);
}

// The patrol advances only while its walking animation has a step on, and turns about at its period.
TEST_F(LevelObjectsBuild, APatrolStepsForwardAndTurnsAboutAtItsPeriod) {
  engine::GameObject& root = Build(json::parse(R"([
    {"name": "Cart", "position": [0,0.3,6], "body": "kinematic",
     "patrol": {"velocity": [0,0,2], "directionDelay": 2, "directionDuration": 0.5, "stepTime": 0.25}}
  ])"));
  engine::GameObject* cart = Object(root, "Cart");
  ASSERT_NE(cart, nullptr);
  MovementController* patrol = cart->GetComponentInChildren<MovementController>();
  ASSERT_TRUE(patrol && patrol->canMove);
  // Stops short of the turn at 2 s, so the distance measured is from the outward walk alone.
  world.StepSeconds(1.8f);
  const float z = cart->transform().position().z;
  // Steps are on for 60 % of the time: some 2 m/s x 1.8 s x 0.6.
  EXPECT_GT(z, 6.0f + 1.5f);
  // Moving without pauses would cover 2 x 1.8 = 3.6 m and break this bound, while the stepped walk
  // comes to about 2.16 m. The bounds are loose because the distance depends on where in a step
  // the time ends.
  EXPECT_LT(z, 6.0f + 3.0f);
  // The dot product of two unit vectors is the cosine of the angle between them: above 0.99 the
  // cart faces within about 8 degrees of +z, and below -0.99 it faces as nearly the other way.
  EXPECT_GT(glm::dot(cart->transform().forward(), engine::Vec3(0, 0, 1)), 0.99f);
  world.StepSeconds(0.8f);  // the half turn ran from 2 s to 2.5 s
  EXPECT_LT(glm::dot(cart->transform().forward(), engine::Vec3(0, 0, 1)), -0.99f);
  world.StepSeconds(1.0f);
  // Going on forward for these 1.8 s would add about 2.16 m. The 0.6 m of slack leaves room for
  // the last 0.2 s of the outward walk, at most 0.4 m.
  EXPECT_LT(cart->transform().position().z, z + 0.6f) << "walks back after the turn";
}

// A target breaks after enough web balls ("Hit"-tagged) strike it; a bob animation's event hits it too.
TEST_F(LevelObjectsBuild, HitsAndAnimationEventsRunTheirActions) {
  // Health is spent in three parts: 20 less 5 from the animation event is 15, less 10 from the
  // ball is 5, and another 10 uses it up. Using different amounts shows which source did the
  // damage.
  engine::GameObject& root = Build(json::parse(R"([
    {"name": "Target", "position": [0,1,3], "health": 20, "onHit": ["damage:10"],
     "animation": {"kind": "bob", "period": 1, "amount": 0.2, "events": [{"time": 0.5, "actions": ["damage:5"]}]}}
  ])"));
  engine::GameObject* target = Object(root, "Target");
  ASSERT_NE(target, nullptr);
  BasicEnemyDone* health = target->GetComponent<BasicEnemyDone>();
  ASSERT_NE(health, nullptr);
  // Passes the event at 0.5 s once. With a period of 1 s the next comes at 1.5 s, after the last
  // step of this test, so no further 5 is taken.
  world.StepSeconds(0.7f);
  EXPECT_EQ(health->health, 15) << "the animation's event took 5";

  engine::GameObject& ball = world.CreateObject("Web Ball");
  ball.SetTag("Hit");
  // Without gravity the ball keeps its height of 1 and flies straight at the target, which is laid
  // out at the same height.
  ball.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = 0.2f, .useGravity = false});
  ball.AddComponent<engine::SphereCollider>(0.1f);
  ball.transform().SetPosition({0, 1, 1});
  ball.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 8});
  // At 8 m/s the ball can travel 2.4 m in this time, enough to cover the 2 m from its start at z =
  // 1 to the target's centre at z = 3.
  world.StepSeconds(0.3f);
  // Confirms that the target still exists before its health is read through the pointer taken
  // earlier.
  ASSERT_TRUE(Object(root, "Target"));
  EXPECT_EQ(health->health, 5) << "the ball took 10";
  // Invokes the hit event directly in place of a second ball, so its action takes 10 from the 5
  // left. The step that follows gives the world time to remove the object, after which the
  // pointers to the target and its health must not be used.
  target->GetComponent<ObjectsHtDetector>()->_onHit.Invoke();
  world.StepSeconds(0.1f);
  EXPECT_EQ(Object(root, "Target"), nullptr) << "used up, the target is gone";
}
