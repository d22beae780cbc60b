// The procedural characters: the six enemy types look different, levels get their enemies and hostages
// through the factories, the designer file is read with every bad value named, and a limp body that is
// told to walk gets back on its feet.
#include <cmath>

#include "characters/hostage.h"
#include "characters_fixture.h"
#include "game/level_builder.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "player/focus_on_object.h"
#include "web/grabbable_ragdoll_part.h"

namespace {

using engine::Vec3;

// The colour a body part draws in: its own block's, over the shared material's.
engine::Vec4 Colour(const engine::MeshRenderer& r) {
  engine::Vec4 c(1);
  if (!r.propertyBlock().properties().TryGetVector(engine::property::Color(), c))
    r.sharedMaterial->properties().TryGetVector(engine::property::Color(), c);
  return c;
}

// Packs a colour into one integer, red in the top byte and alpha in the lowest, so colours can be
// sorted and compared exactly. For example (1, 0.5, 0, 1) becomes 0xFF8000FF, as 127.5 rounds up
// to 128. Channels must lie in 0 to 1, or they would spill into their neighbours.
std::uint32_t Key(engine::Vec4 c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return byte(c.x) << 24 | byte(c.y) << 16 | byte(c.z) << 8 | byte(c.w);
}

// Measured from the enemy's own root, so enemies standing in different places can be compared.
// Without a head bone the result is 0.
float Height(Enemy& e) {
  engine::Transform* head = e.movementController->animator->GetBoneTransform(engine::HumanBone::Head);
  return head ? head->position().y - e.transform().position().y : 0;
}

TEST_F(CharactersTest, EveryEnemyTypeIsARagdollOfItsOwnLook) {
  std::vector<Enemy*> enemies;
  for (int type = 0; type < 6; ++type) {
    EnemyData data;
    data.type = type;
    // Placed 3 m apart so that the bodies don't touch and disturb each other's pose.
    enemies.push_back(&MakeEnemy({3.0f * type, 0, 0}, data));
  }
  // The heads are measured only after a frame has run, so the heights come from the animated pose.
  Frame();
  std::vector<float> heights;
  std::vector<std::uint32_t> trunkColours;
  std::vector<int> shapeCounts;
  for (Enemy* e : enemies) {
    BasicMovement& body = Body(*e);
    // Every ragdoll part needs both a rigid body and a grabbable component, and exactly one of the
    // parts is marked as the head.
    EXPECT_EQ(body._rigidBodies.size(), engine::kRagdollPartCount);
    EXPECT_TRUE(body.IsAnimated());
    std::vector<GrabbableRagdollPart*> parts;
    body.gameObject().GetComponentsInChildren(parts);
    EXPECT_EQ(parts.size(), engine::kRagdollPartCount);
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](auto* p) { return p->isHead; }), 1);
    ASSERT_EQ(e->allExpressions.size(), 3u);
    // An enemy starts with its first expression showing and the second hidden.
    EXPECT_TRUE(e->allExpressions[0]->activeSelf());
    EXPECT_FALSE(e->allExpressions[1]->activeSelf());
    EXPECT_TRUE(e->LookAtTarget);
    EXPECT_TRUE(e->currentEffect);
    ASSERT_TRUE(e->bodyRenderer);
    heights.push_back(Height(*e));
    trunkColours.push_back(Key(Colour(*e->bodyRenderer)));
    // One material for every part of every character: a crowd draws in one call per shape.
    EXPECT_EQ(e->bodyRenderer->sharedMaterial, enemies[0]->bodyRenderer->sharedMaterial);
    std::vector<engine::MeshRenderer*> shapes;
    e->gameObject().GetComponentsInChildren(shapes);
    shapeCounts.push_back(static_cast<int>(shapes.size()));
  }
  // Standing heads follow the type's height: B, D and F are the big ones, E the small one.
  EXPECT_GT(heights[1], heights[0]);
  // The indices follow the letters, A being 0, so this compares D with A and the next line F with
  // D.
  EXPECT_GT(heights[3], heights[0]);
  EXPECT_GT(heights[5], heights[3]);
  EXPECT_LT(heights[4], heights[0]);
  // Each type wears its own shirt.
  std::sort(trunkColours.begin(), trunkColours.end());
  // std::unique removes only neighbouring duplicates, which is why the keys are sorted first. It
  // returns the end only if no two types share a colour.
  EXPECT_EQ(std::unique(trunkColours.begin(), trunkColours.end()), trunkColours.end());
  // A (cap) and B (none) differ in what they wear.
  EXPECT_NE(shapeCounts[0], shapeCounts[1]);

  // Another skin of a type is another colour scheme.
  EnemyData again;
  // Built before the skin is changed, so this one must match the first enemy of the row, while the
  // next differs from it in skin alone.
  Enemy& same = MakeEnemy({0, 0, 4}, again);
  again.skin = 1;
  Enemy& other = MakeEnemy({3, 0, 4}, again);
  EXPECT_EQ(Key(Colour(*same.bodyRenderer)), Key(Colour(*enemies[0]->bodyRenderer)));
  EXPECT_NE(Key(Colour(*other.bodyRenderer)), Key(Colour(*enemies[0]->bodyRenderer)));
}

TEST_F(CharactersTest, LevelsGetTheirEnemiesAndHostagesThroughTheFactories) {
  // The factories are global state. The test puts back an empty set at its end so that later tests
  // don't build levels with these.
  RegisterCharacterFactories();
  LevelData d;
  d.path = {{0, 0, 0}, {0, 0, 10}};
  d.stoppingWaypoints = {1};
  CheckpointData cp;
  EnemyData e;
  e.pose.position = {1, 0, 14};
  e.health = 30;
  e.moveSpeed = 2.5f;
  e.stoppingDistance = 1.2f;
  e.type = 2;
  e.focus = FocusMarkerData{"Shoot!", {100, 40}, {0, 2, 0}};
  cp.enemies.push_back(e);
  // The hostage is optional in a checkpoint, so it has to be given a value before its fields can
  // be set.
  cp.hostage = HostageData{};
  cp.hostage->pose.position = {-1, 0, 14};
  cp.hostage->pos = {-3, 0, 14};
  d.checkpoints.push_back(cp);
  // The level is built as a template and then instantiated, so the checks below are made on the
  // instance, including its links between objects.
  engine::GameObject& root = world.Instantiate(BuildLevelTemplate(d, "Factory Level"));
  LevelInfo* info = root.GetComponent<LevelInfo>();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->totalCheckpoints.size(), 1u);
  ASSERT_EQ(info->totalCheckpoints[0].enemies.size(), 1u);
  Enemy& enemy = *info->totalCheckpoints[0].enemies[0];
  EXPECT_EQ(enemy.health, 30);
  EXPECT_FLOAT_EQ(enemy.moveSpeed, 2.5f);
  EXPECT_EQ(enemy.type, enemyType::C);
  FocusOnObject* focus = enemy.gameObject().GetComponent<FocusOnObject>();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->Title, "Shoot!");
  EXPECT_TRUE(focus->focusTarget);
  ASSERT_TRUE(info->totalCheckpoints[0].Hostage);
  Hostage& hostage = *info->totalCheckpoints[0].Hostage;
  // The hostage must point to this instance's level, not to the template it was made from.
  EXPECT_EQ(hostage.levelInfo.get(), info);
  // The hostage stands at x = -1; its pos is a separate object with a place of its own at -3.
  EXPECT_NEAR(hostage.pos->transform().position().x, -3, 1e-4f);
  EXPECT_TRUE(hostage.sad->activeSelf());
  EXPECT_FALSE(hostage.happy->activeSelf());

  // Init passes the level's numbers on to the body that moves and takes damage, so they are
  // checked there as well as on the enemy.
  enemy.Init(&hero->transform(), info, gm);
  EXPECT_EQ(Body(enemy).totalHealth, 30);
  EXPECT_FLOAT_EQ(Body(enemy).stoppingDistance, 1.2f);
  LevelFactories::Get() = LevelFactories{};
}

TEST_F(CharactersTest, ALimpBodyToldToWalkStandsUpOnceAtRest) {
  // Far away along +Z, which gives the walk a known direction for the last check.
  hero->transform().SetPosition({0, 0, 20});
  Enemy& enemy = MakeEnemy({0, 0, 0});
  enemy.StartAttack();
  Seconds(0.5f);
  BasicMovement& body = Body(enemy);
  body.animator->SetEnabled(false);  // a web hit
  body.SwitchMovement(false);
  // Long enough for the body to fall and come to rest, which it must do before it can stand up.
  Seconds(2.0f);
  EXPECT_FALSE(body.IsAnimated());
  // Fallen over: the hips are low.
  EXPECT_LT(body.CenterPosition().y, 0.6f);
  // Taken before the body is told to walk, since standing up moves the root to this place.
  const Vec3 lying = body.CenterPosition();

  body.SwitchMovement(true);
  Frame();
  EXPECT_TRUE(body.IsAnimated());
  EXPECT_TRUE(body.animator->enabled());
  // Up where the hips lay (and one frame's walk on).
  EXPECT_NEAR(body.transform().position().x, lying.x, 0.05f);
  EXPECT_NEAR(body.transform().position().z, lying.z, 0.05f);
  Seconds(1.0f);
  // The hips were below 0.6 m when lying, so 0.9 m means the body is really standing and not just
  // animated again.
  EXPECT_GT(body.CenterPosition().y, 0.9f);
  EXPECT_GT(body.transform().position().z, lying.z + 0.5f);  // walking on towards the hero
}

TEST(CharacterConfigTest, ReadsTheFileAndNamesEveryBadValue) {
  engine::ScopedLogCapture log;
  // Good and bad values are mixed in the same objects, to show that a bad one costs only itself:
  // its neighbours are still read.
  CharacterConfig c = CharacterConfig::FromText("characters.json", R"({
    "enemy": {"health": 40, "moveSpeed": -1, "checkpointDelay": 2.5, "landingDamage": "five",
              "head": {"ignoreCamera": true}},
    "hostage": {"runDuration": 4, "skin": {"shirt": "#00ff00", "skin": "green"}},
    "types": {"B": {"height": 2.2, "attachment": "wings", "skins": [{"shirt": "#102030"}]}, "Z": {}}
  })");
  EXPECT_EQ(c.health, 40);
  EXPECT_FLOAT_EQ(c.checkpointDelay, 2.5f);
  // A negative speed is refused and the default kept. In the same way the text "five" leaves the
  // landing damage at its default of 5.
  EXPECT_FLOAT_EQ(c.moveSpeed, CharacterConfig{}.moveSpeed);
  EXPECT_EQ(c.landingDamage, 5);
  EXPECT_TRUE(c.enemyHead.ignoreCamera);
  EXPECT_FLOAT_EQ(c.hostageRunDuration, 4);
  // The shirt is kept although the skin colour beside it, a name and not a hex value, is refused.
  EXPECT_FLOAT_EQ(c.hostageSkin.shirt.g, 1);
  EXPECT_FLOAT_EQ(c.types[1].height, 2.2f);
  EXPECT_EQ(c.types[1].attachment, CharacterConfig{}.types[1].attachment);
  ASSERT_EQ(c.types[1].skins.size(), 1u);
  // The last two hex digits are blue: 0x30 is 48, and 48 / 255 is about 0.188.
  EXPECT_NEAR(c.types[1].skins[0].shirt.b, 0x30 / 255.0f, 1e-6f);
  // Each complaint gives the full path of its field, and the unknown type Z is reported like a bad
  // value.
  for (const char* field :
       {"enemy.moveSpeed", "enemy.landingDamage", "hostage.skin.skin", "types.B.attachment", "types.Z"})
    EXPECT_TRUE(log.Contains(std::string("characters.json: ") + field)) << field;

  // Text that doesn't parse gives the defaults throughout, and the complaint names the root
  // because no single field is to blame.
  CharacterConfig broken = CharacterConfig::FromText("characters.json", "{ not json");
  EXPECT_EQ(broken.health, 100);
  EXPECT_TRUE(log.Contains("characters.json: (root)"));
}

TEST(CharacterConfigTest, TheShippedFileIsClean) {
  engine::ScopedLogCapture log;
  // The resource root is shared by the whole process, so it is put back right after loading and
  // before any check.
  const std::filesystem::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  CharacterConfig c = CharacterConfig::Load();
  engine::Resources::SetRoot(oldRoot);
  EXPECT_FALSE(log.Contains("Character Config"));
  EXPECT_EQ(c.landingDamage, 5);
}

}  // namespace
