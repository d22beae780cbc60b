// The bot in a fight: the web's own scene (real physics, input and web shooter, ragdoll enemies) with
// the interface module on top, the bot on its own object and a probe watching the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/autoplay.h"
#include "autoplay_probe.h"
#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "services/services_flow_config.h"
#include "services/services_panels.h"
#include "support/web_fixture.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"

namespace {

using autoplay_test::InputProbe;
using autoplay_test::Press;
using engine::RagdollPart;
using engine::Vec2;
using engine::Vec3;
using webtest::WebEnemy;
using webtest::WebScene;

constexpr float kFrame = webtest::kFrame;

// No grabs unless a test asks for them, and quick pacing so fights stay short.
app::AutoplayConfig QuickConfig(std::uint64_t seed = 1) {
  app::AutoplayConfig c;
  c.seed = seed;
  c.grabEvery = 0;
  c.reactionDelay = 0.2f;
  c.shotInterval = 0.3f;
  c.shotJitter = 0.1f;
  return c;
}

struct BotFight {
  WebScene scene;
  engine::UiSystem* ui = nullptr;
  app::Autoplay* bot = nullptr;
  InputProbe* probe = nullptr;
  std::vector<bool> finished;

  explicit BotFight(const app::AutoplayConfig& config) {
    ui = &scene.world.AddSystem<engine::UiSystem>(scene.world);
    ui->SetScreenSize(engine::Screen::width(), engine::Screen::height());
    // Touches reach the interface as in the game: the bot presses buttons with a finger.
    scene.world.AddSystem<engine::UiInputBridge>();
    engine::GameObject& o = scene.world.CreateObject("Autoplay");
    bot = &o.AddComponent<app::Autoplay>(config);
    bot->onLevelFinished = [this](bool won) { finished.push_back(won); };
    probe = &scene.world.CreateObject("Probe").AddComponent<InputProbe>();
    probe->shooter = scene.shooter.get();
  }

  Vec2 Screen(Vec3 p) const { return scene.ScreenOf(p); }

  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      scene.Frames(1);
    }
    return done();
  }

  // A raycast-catching panel of `size` pixels centred on a screen point.
  engine::GameObject& Cover(Vec2 centre, Vec2 size) {
    engine::GameObject& canvas = scene.world.CreateObject("Canvas");
    auto& c = canvas.AddComponent<engine::Canvas>();
    c.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    engine::GameObject& panel = scene.world.CreateObject("Cover", &canvas.transform());
    auto& rect = panel.AddComponent<engine::UiRect>();
    rect.SetAnchored({0, 0}, centre, size);
    panel.AddComponent<engine::Image>().raycastTarget = true;
    return canvas;
  }
};

float Distance(Vec2 a, Vec2 b) {
  return glm::length(a - b);
}

// The shots the game counted as shots: presses it did not take for a hold at once.
std::vector<Press> Shots(const std::vector<Press>& presses) {
  std::vector<Press> out;
  for (const Press& p : presses)
    if (!p.holdingAtDown) out.push_back(p);
  return out;
}

TEST(AutoplayPlayTest, TapsHeadsNearestFirstWithTouchesFarShorterThanTheHold) {
  for (int tapFrames : {1, 2}) {
    SCOPED_TRACE(tapFrames);
    app::AutoplayConfig config = QuickConfig();
    config.tapFrames = tapFrames;
    BotFight fight(config);
    WebEnemy far = fight.scene.AddEnemy({1.2f, 0, 13});
    WebEnemy near = fight.scene.AddEnemy({-0.8f, 0, 8});
    const Vec2 nearHead = fight.Screen(near.PartPosition(RagdollPart::Head));
    const Vec2 farHead = fight.Screen(far.PartPosition(RagdollPart::Head));

    ASSERT_TRUE(fight.RunUntil([&] { return near.body->isDead && far.body->isDead; }, 8));
    // The nearer one went first: its head was the first point the bot shot at.
    const std::vector<Press> shots = Shots(fight.probe->Presses());
    ASSERT_GE(shots.size(), 2u);
    EXPECT_LT(Distance(shots.front().downPosition, nearHead), 2.0f);
    bool shotFar = false;
    for (const Press& s : shots) shotFar = shotFar || Distance(s.downPosition, farHead) < 2.0f;
    EXPECT_TRUE(shotFar);

    for (const Press& p : fight.probe->Presses()) {
      ASSERT_GE(p.upFrame, 0) << "a press was never released";
      EXPECT_EQ(p.upFrame - p.downFrame, tapFrames);
      EXPECT_LT((p.upFrame - p.downFrame) * kFrame, kHoldTouchTime);
      EXPECT_EQ(p.travel, 0.0f);
    }
    // A real shot is never a hold; only the re-arming taps are (the game's slow-tap makes them one).
    for (const Press& s : shots) EXPECT_FALSE(s.everHolding);
    EXPECT_EQ(static_cast<int>(shots.size()), fight.bot->stats().taps);
    EXPECT_EQ(static_cast<int>(fight.probe->Presses().size() - shots.size()), fight.bot->stats().reArms);
    EXPECT_EQ(fight.bot->stats().grabs, 0);

    // With nobody left the bot keeps its hands off the screen.
    const std::size_t pressed = fight.probe->Presses().size();
    fight.scene.Seconds(1.5f);
    EXPECT_EQ(fight.probe->Presses().size(), pressed);
  }
}

TEST(AutoplayPlayTest, HoldsFireWhileAHostageStandsInTheWebsWay) {
  BotFight fight(QuickConfig());
  WebEnemy e = fight.scene.AddEnemy({0, 0, 10});
  engine::GameObject& hostage = fight.scene.world.CreateObject("Hostage");
  hostage.transform().SetPosition({0.3f, 0, 5});
  hostage.AddComponent<Hostage>();
  fight.scene.Seconds(2);
  EXPECT_TRUE(fight.probe->Presses().empty());
  EXPECT_FALSE(e.body->isDead);
  // Once it has stepped aside the shot is clear.
  hostage.transform().SetPosition({4, 0, 5});
  ASSERT_TRUE(fight.RunUntil([&] { return e.body->isDead; }, 4));
}

TEST(AutoplayPlayTest, NeverTouchesTheInterfaceAndWaitsWhileEverythingIsUnderIt) {
  BotFight fight(QuickConfig());
  WebEnemy near = fight.scene.AddEnemy({-0.8f, 0, 8});
  WebEnemy far = fight.scene.AddEnemy({1.2f, 0, 13});
  const Vec2 nearHead = fight.Screen(near.PartPosition(RagdollPart::Head));
  const Vec2 farHead = fight.Screen(far.PartPosition(RagdollPart::Head));
  const Vec2 coverSize(160, 160);
  engine::GameObject& nearCover = fight.Cover(nearHead, coverSize);
  ASSERT_TRUE(fight.ui->IsPointerOverUi(nearHead));
  ASSERT_FALSE(fight.ui->IsPointerOverUi(farHead));

  // The nearer head lies under a panel: the bot takes the farther one.
  ASSERT_TRUE(fight.RunUntil([&] { return far.body->isDead; }, 5));
  EXPECT_FALSE(near.body->isDead);
  for (const Press& p : fight.probe->Presses()) EXPECT_FALSE(fight.ui->IsPointerOverUi(p.downPosition));

  // Now the nearer one's head and body are both covered, so there is nothing to touch.
  engine::GameObject& bodyCover =
      fight.Cover(fight.Screen(near.PartPosition(RagdollPart::Hips)), Vec2(400, 900));
  const std::size_t pressed = fight.probe->Presses().size();
  fight.scene.Seconds(2);
  EXPECT_EQ(fight.probe->Presses().size(), pressed);
  EXPECT_FALSE(near.body->isDead);

  // Uncovered, it gets its shot.
  nearCover.SetActive(false);
  bodyCover.SetActive(false);
  ASSERT_TRUE(fight.RunUntil([&] { return near.body->isDead; }, 5));
}

TEST(AutoplayPlayTest, GrabsHoldsPastTheThresholdDragsUpAndSidewaysAndFlings) {
  app::AutoplayConfig config = QuickConfig();
  config.grabEvery = 1;
  config.propChance = 0;
  BotFight fight(config);
  fight.scene.AddGround();
  WebEnemy e = fight.scene.AddEnemy({0, 0, 8}, 100);
  const Vec2 chest = fight.Screen(e.PartPosition(RagdollPart::Chest));

  ASSERT_TRUE(fight.RunUntil([&] { return fight.bot->stats().grabs == 1 && !fight.bot->fingerDown(); }, 4));
  fight.scene.Frames(1);
  const std::vector<Press> presses = fight.probe->Presses();
  ASSERT_FALSE(presses.empty());
  const Press& grab = presses.front();
  ASSERT_GE(grab.upFrame, 0);
  EXPECT_LT(Distance(grab.downPosition, chest), 2.0f);
  // Held past the web's threshold: it became a hold and the web brought the body to the finger.
  EXPECT_GT((grab.upFrame - grab.downFrame) * kFrame, kHoldTouchTime + config.dragSeconds);
  EXPECT_TRUE(grab.everHolding);
  EXPECT_TRUE(grab.everGrabbed);
  // Let go up and to one side, by the configured share of the screen.
  const Vec2 screen(engine::Screen::width(), engine::Screen::height());
  const Vec2 drag = grab.upPosition - grab.downPosition;
  EXPECT_NEAR(drag.y, config.dragUp * screen.y, 1.0f);
  EXPECT_NEAR(std::abs(drag.x), config.dragSide * screen.x, 1.0f);
  // The fling: nothing is held any more and the body flies off.
  fight.scene.Frames(2);
  EXPECT_FALSE(fight.scene.shooter->isHolding);
  EXPECT_FALSE(fight.scene.shooter->grappledObject);
  EXPECT_FALSE(e.body->isGrabbed);
  EXPECT_TRUE(e.body->hasBeenGrabbed);
  EXPECT_EQ(fight.bot->stats().taps, 0);
}

TEST(AutoplayPlayTest, AGrabDueWithAPropInSightFlingsThePropAtTheEnemy) {
  app::AutoplayConfig config = QuickConfig();
  config.grabEvery = 1;
  config.propChance = 1;
  BotFight fight(config);
  fight.scene.AddGround();
  WebEnemy e = fight.scene.AddEnemy({0.5f, 0, 10}, 100);
  GrabbableObject& crate = fight.scene.AddProp({-1.5f, 0.3f, 6}, false, 0.6f);
  fight.scene.Frames(1);
  const Vec2 crateAt = fight.Screen(crate.transform().position());
  const Vec2 enemyAt = fight.Screen(e.PartPosition(RagdollPart::Chest));

  ASSERT_TRUE(fight.RunUntil([&] { return fight.bot->stats().grabs == 1 && !fight.bot->fingerDown(); }, 4));
  fight.scene.Frames(1);
  const Press grab = fight.probe->Presses().front();
  EXPECT_LT(Distance(grab.downPosition, crateAt), 2.0f);
  EXPECT_TRUE(grab.everGrabbed);
  // Let go over the enemy, so the crate flies at it.
  EXPECT_LT(Distance(grab.upPosition, enemyAt), 2.0f);
  EXPECT_TRUE(crate.hasBeenGrabbed);
}

TEST(AutoplayPlayTest, WithoutALockOnItAimsAlongTheHandsLineAndGrabsNothing) {
  struct Case {
    const char* name;
    void (*apply)(WebScene&);
  };
  const Case cases[] = {
      {"a checkpoint was found cleared", [](WebScene& s) { s.gameManager->isLevelComplete = true; }},
      {"the level forbids grabbing", [](WebScene& s) { s.level->cannotGrab = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::AutoplayConfig config = QuickConfig();
    config.grabEvery = 1;
    BotFight fight(config);
    WebEnemy e = fight.scene.AddEnemy({0.5f, 0, 9});
    c.apply(fight.scene);
    const Vec3 head = e.PartPosition(RagdollPart::Head);
    const Vec3 muzzle = fight.scene.shooter->attackPoint->transform().position();
    const Vec2 aim = fight.Screen(fight.scene.camera->transform().position() + (head - muzzle));
    ASSERT_GT(Distance(aim, fight.Screen(head)), 20.0f) << "the fixture's hand sits too close to the eye";

    ASSERT_TRUE(fight.RunUntil([&] { return e.body->isDead; }, 4));
    const std::vector<Press> presses = fight.probe->Presses();
    ASSERT_FALSE(presses.empty());
    EXPECT_LT(Distance(presses.front().downPosition, aim), 2.0f);
    EXPECT_EQ(fight.bot->stats().grabs, 0);
    EXPECT_EQ(fight.bot->stats().reArms, 0);
  }
}

TEST(AutoplayPlayTest, TheGrabbingTutorialsEnemyIsGrabbedWhateverTheCount) {
  BotFight fight(QuickConfig());  // grabs nobody by count
  fight.scene.AddGround();
  WebEnemy e = fight.scene.AddEnemy({0, 0, 8}, 100);
  e.enemy->isGrabbingTutorial = true;
  ASSERT_TRUE(fight.RunUntil([&] { return fight.bot->stats().grabs == 1; }, 4));
  EXPECT_EQ(fight.bot->stats().taps, 0);
}

TEST(AutoplayPlayTest, EveryNthEnemyIsGrabbedFromASeededOffset) {
  // Which of the first four enemies a seed grabs: the first engaged one whose count lines up.
  auto firstGrabbed = [](std::uint64_t seed) {
    app::BotRandom r(seed);
    return r.Below(4);
  };
  std::uint64_t seedA = 1, seedB = 2;
  while (firstGrabbed(seedB) == firstGrabbed(seedA)) ++seedB;

  for (std::uint64_t seed : {seedA, seedB}) {
    SCOPED_TRACE(seed);
    app::AutoplayConfig config = QuickConfig(seed);
    config.grabEvery = 4;
    config.propChance = 0;
    BotFight fight(config);
    fight.scene.AddGround();
    std::vector<WebEnemy> enemies;
    for (int i = 0; i < 4; ++i) enemies.push_back(fight.scene.AddEnemy({-1.5f + i, 0, 7.0f + 2.5f * i}, 100));
    // The enemies are engaged nearest first, one at a time: the grabbed one is the offset's.
    const int expected = (4 - firstGrabbed(seed)) % 4;
    ASSERT_TRUE(
        fight.RunUntil([&] { return fight.bot->stats().grabs == 1 && !fight.bot->fingerDown(); }, 12));
    EXPECT_TRUE(enemies[static_cast<std::size_t>(expected)].body->hasBeenGrabbed);
    for (int i = 0; i < expected; ++i) EXPECT_TRUE(enemies[static_cast<std::size_t>(i)].body->isDead) << i;
  }
}

TEST(AutoplayPlayTest, TheSameSeedPlaysTheSameTouches) {
  auto run = [](std::uint64_t seed) {
    app::AutoplayConfig config = QuickConfig(seed);
    config.grabEvery = 2;
    config.shotJitter = 0.3f;
    BotFight fight(config);
    fight.scene.AddGround();
    fight.scene.AddEnemy({-1, 0, 8}, 100);
    fight.scene.AddEnemy({1, 0, 11}, 100);
    fight.scene.AddEnemy({0, 0, 14}, 100);
    fight.scene.Seconds(6);
    std::vector<autoplay_test::FrameRecord> touches;
    for (const auto& r : fight.probe->frames)
      if (r.down || r.up || r.held) touches.push_back(r);
    return touches;
  };
  auto same = [](const std::vector<autoplay_test::FrameRecord>& a,
                 const std::vector<autoplay_test::FrameRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].frame != b[i].frame || a[i].down != b[i].down || a[i].up != b[i].up ||
          a[i].position != b[i].position)
        return false;
    return true;
  };
  const auto first = run(5);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(same(first, run(5)));
  EXPECT_FALSE(same(first, run(6)));
}

TEST(AutoplayPlayTest, ClosesTheRatingPopupBeforeItPlaysOn) {
  BotFight fight(QuickConfig());
  WebEnemy e = fight.scene.AddEnemy({0, 0, 8});
  engine::GameObject& popup = fight.scene.world.CreateObject("ReviewPanel");
  popup.AddComponent<engine::Canvas>().sortOrder = 50;
  services_panels::BuildReviewPanel(popup, ServicesFlowConfig{});
  engine::Ref<engine::GameObject> popupRef(&popup);

  // Read for a moment, then closed with a touch on its own button, the only touch meanwhile.
  fight.scene.Seconds(fight.bot->config.panelDelay * 0.5f);
  EXPECT_EQ(fight.bot->activity(), app::AutoplayActivity::Popup);
  EXPECT_TRUE(fight.probe->Presses().empty());
  ASSERT_TRUE(fight.RunUntil([&] { return !popupRef || !popupRef->activeInHierarchy(); }, 3));
  EXPECT_EQ(fight.bot->stats().clicks, 1);
  EXPECT_EQ(fight.probe->Presses().size(), 1u);
  ASSERT_TRUE(fight.RunUntil([&] { return e.body->isDead; }, 4));
}

TEST(AutoplayPlayTest, KeepsOffTheScreenWhenPlayCannotTakeATouch) {
  struct Case {
    const char* name;
    void (*apply)(WebScene&);
  };
  const Case cases[] = {
      {"shooter not activated", [](WebScene& s) { s.shooter->isActivated = false; }},
      {"level over", [](WebScene& s) { s.gameManager->isGameover = true; }},
      {"no game manager", [](WebScene&) { GameManager::instance.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BotFight fight(QuickConfig());
    fight.scene.AddEnemy({0, 0, 8});
    c.apply(fight.scene);
    fight.scene.Seconds(2);
    EXPECT_TRUE(fight.probe->Presses().empty());
  }
}

TEST(AutoplayPlayTest, ALevelEndLiftsTheFingerInTheMiddleOfAGrab) {
  app::AutoplayConfig config = QuickConfig();
  config.grabEvery = 1;
  config.propChance = 0;
  config.grabAttachTimeout = 2;
  config.dragSeconds = 2;
  BotFight fight(config);
  fight.scene.AddGround();
  fight.scene.AddEnemy({0, 0, 8}, 100);
  ASSERT_TRUE(fight.RunUntil([&] { return fight.bot->fingerDown() && fight.bot->stats().grabs == 1; }, 3));
  fight.scene.Seconds(0.3f);
  fight.scene.gameManager->isGameover = true;
  fight.scene.Frames(3);
  EXPECT_FALSE(fight.bot->fingerDown());
  const std::vector<Press> presses = fight.probe->Presses();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_GE(presses.front().upFrame, 0);
}

TEST(AutoplayPlayTest, CountsEachLevelEndOnceFromTheGameManagersFlags) {
  engine::Prefs::DeleteAll();
  BotFight fight(QuickConfig());
  GameManager& gm = *fight.scene.gameManager;
  fight.scene.Frames(2);
  EXPECT_TRUE(fight.finished.empty());
  // What the game manager's level end does for a win.
  auto win = [&] {
    gm.isGameover = true;
    gm.isLevelComplete = true;
    engine::Prefs::SetInt(kCurrentLevelIndexKey, engine::Prefs::GetInt(kCurrentLevelIndexKey, 1) + 1);
  };
  // The annoying variant clears the flags for its next level in the same scene.
  auto nextLevel = [&] {
    gm.isGameover = false;
    gm.isLevelComplete = false;
    fight.scene.Frames(2);
  };

  win();
  fight.scene.Frames(5);
  EXPECT_EQ(fight.finished, std::vector<bool>{true});

  nextLevel();
  gm.isGameover = true;
  fight.scene.Frames(2);
  EXPECT_EQ(fight.finished, (std::vector<bool>{true, false}));

  // The last checkpoint found empty sets isLevelComplete ahead of the win; a loss in between is a loss.
  nextLevel();
  gm.isLevelComplete = true;
  fight.scene.Frames(2);
  gm.isGameover = true;
  fight.scene.Frames(2);
  EXPECT_EQ(fight.finished, (std::vector<bool>{true, false, false}));

  nextLevel();
  win();
  fight.scene.Frames(2);
  EXPECT_EQ(fight.finished, (std::vector<bool>{true, false, false, true}));

  // From the sixth level on, the annoying variant prepares the next level in the very step that wins,
  // which clears isLevelComplete before the bot looks.
  nextLevel();
  win();
  gm.isLevelComplete = false;
  fight.scene.Frames(2);
  EXPECT_EQ(fight.finished, (std::vector<bool>{true, false, false, true, true}));

  // A new scene's game manager that starts with its level over was not seen ending.
  engine::GameObject& holder = fight.scene.world.CreateObject("Next");
  holder.SetActive(false);
  GameManager& next = holder.AddComponent<GameManager>();
  next.isGameover = true;
  GameManager::instance = &next;
  fight.scene.Frames(2);
  EXPECT_EQ(fight.finished.size(), 5u);
  EXPECT_EQ(fight.bot->stats().levelsWon, 3);
  EXPECT_EQ(fight.bot->stats().levelsLost, 2);
  GameManager::instance = &gm;
  engine::Prefs::DeleteAll();
}

}  // namespace
