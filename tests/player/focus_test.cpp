/*
 * Checks how focus markers show, fill, move and hide the one focus panel they share. The fixture
 * wires the chain a marker depends on: game manager, level manager, the level with its tutorial
 * flag, and the panel with its title and bar. Each test sets that flag, gets a marker on the enemy
 * or another object, starts or stops it and reads the panel's state back. Tests that check
 * positions also add a tagged main camera and step the world, since the panel is moved during the
 * frame updates.
 */
#include <gtest/gtest.h>

#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "player/focus_on_object.h"
#include "player/focus_panel.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class FocusTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::ScopedLogCapture log;
  GameManager* gm = nullptr;
  LevelInfo* level = nullptr;
  FocusPanel* panel = nullptr;
  engine::Text* title = nullptr;
  engine::UiRect* bar = nullptr;
  engine::GameObject* enemy = nullptr;

  void SetUp() override {
    // The fixed screen size gives the position tests their numbers: the middle of the screen is at
    // 540, 960.
    world.AddSystem<engine::UiSystem>(world).SetScreenSize(1080, 1920);
    // The game manager only answers "is this a tutorial level?" here: its own set-up stays off.
    auto& flow = world.CreateObject("Game");
    gm = &flow.AddComponent<GameManager>();
    gm->SetEnabled(false);
    auto& lm = flow.AddComponent<LevelManager>();
    lm.SetEnabled(false);
    gm->levelManager = &lm;
    level = &world.CreateObject("Level").AddComponent<LevelInfo>();
    lm.currentLevel = level;

    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panelObject = world.CreateObject("Focus Panel", &canvas.transform());
    panelObject.AddComponent<engine::UiRect>();
    auto& titleObject = world.CreateObject("Title", &panelObject.transform());
    title = &titleObject.AddComponent<engine::Text>();
    auto& barObject = world.CreateObject("Bar", &panelObject.transform());
    bar = &barObject.AddComponent<engine::UiRect>();
    panel = &panelObject.AddComponent<FocusPanel>();
    panel->Title = title;
    panel->FocusBar = bar;
    gm->focusPanel = panel;
    // Panel and title both start hidden, so a test that finds one of them shown knows that a
    // marker did it.
    panelObject.SetActive(false);
    titleObject.SetActive(false);

    enemy = &world.CreateObject("Enemy");
  }
  void TearDown() override {
    // The static instance outlives the fixture's world, so it is cleared for the next test, but
    // only while it still refers to this fixture's manager.
    if (GameManager::instance.get() == gm) GameManager::instance.reset();
  }
  // Puts a marker on the enemy and returns it ready but not started. The enemy is inactive while
  // the component is added and filled, so the marker comes to life with its fields already set.
  FocusOnObject& Marker(bool autoDisable = false) {
    enemy->SetActive(false);
    auto& m = enemy->AddComponent<FocusOnObject>();
    m.Title = "Shoot the head!";
    m.focusSize = {320, 180};
    m.focusTarget = enemy;
    m.autoDisable = autoDisable;
    enemy->SetActive(true);
    return m;
  }
  bool PanelShown() const { return panel->gameObject().activeSelf(); }
};

TEST_F(FocusTest, OutsideATutorialFocusingChangesNothing) {
  level->isTutorial = false;
  FocusOnObject& m = Marker();
  m.StartFocus();
  EXPECT_FALSE(m.isActive);
  EXPECT_FALSE(m.canFocus);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(m.FocusPanelObject);
  // Stopping a marker that never started must be a no-op: it stays enabled and logs nothing,
  // unlike the real stop in the next test, which disables the marker and logs once.
  m.StopFocus();
  EXPECT_TRUE(m.enabled());
  EXPECT_FALSE(log.Contains("StopFocus"));
}

TEST_F(FocusTest, FocusingShowsThePanelWithItsTitleAndSizeAndStoppingHidesIt) {
  level->isTutorial = true;
  FocusOnObject& m = Marker();
  m.StartFocus();
  EXPECT_TRUE(m.isActive);
  EXPECT_TRUE(m.canFocus);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(m.FocusPanelObject.get(), &panel->gameObject());
  EXPECT_EQ(title->text(), "Shoot the head!");
  EXPECT_EQ(bar->sizeDelta, engine::Vec2(320, 180));
  EXPECT_FALSE(title->gameObject().activeSelf())
      << "the title object is shown only by auto-disabling markers";

  m.StopFocus();
  EXPECT_FALSE(m.isActive);
  EXPECT_FALSE(m.canFocus);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(title->gameObject().activeSelf()) << "the title is reset for the next marker";
  EXPECT_FALSE(m.enabled());
  EXPECT_EQ(log.Count("StopFocus"), 1);

  // Focusing again (the enemy got up after a hit) shows the panel and runs the marker again, so the
  // panel follows its target instead of standing where the hit was.
  m.StartFocus();
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(m.enabled());
}

TEST_F(FocusTest, AnAutoDisablingMarkerHidesThePanelAfterThreeSeconds) {
  level->isTutorial = true;
  FocusOnObject& m = Marker(/*autoDisable=*/true);
  m.StartFocus();
  EXPECT_TRUE(title->gameObject().activeSelf());
  // 2.9 s and then 3.1 s lie on either side of the three-second limit, with enough margin that the
  // rounding of whole frames cannot tip the result.
  world.StepSeconds(2.9f, kDt);
  EXPECT_TRUE(PanelShown());
  world.StepSeconds(0.2f, kDt);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(m.enabled());
}

TEST_F(FocusTest, AMarkerNotOnAnEnemyStartsByItselfAndADelayedStartWaits) {
  level->isTutorial = true;
  auto& sign = world.CreateObject("Sign");
  sign.SetActive(false);
  auto& m = sign.AddComponent<FocusOnObject>();
  m.otherThanEnemy = true;
  sign.SetActive(true);
  // Activation alone does not start the focus; it begins with the first frame after it, hence the
  // step between the two checks.
  EXPECT_FALSE(m.isActive);
  world.Step(kDt);
  EXPECT_TRUE(m.isActive);

  FocusOnObject& later = Marker();
  // The delay is a routine that must be handed to StartRoutine to run. The checks at 0.9 s and 1.1
  // s lie on either side of the one-second delay.
  later.StartRoutine(later.StartFocusWithDelay(1.0f));
  world.StepSeconds(0.9f, kDt);
  EXPECT_FALSE(later.isActive);
  world.StepSeconds(0.2f, kDt);
  EXPECT_TRUE(later.isActive);
}

TEST_F(FocusTest, ThePanelFollowsItsTargetOnTheScreen) {
  level->isTutorial = true;
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 1, -10});
  cameraObject.AddComponent<engine::Camera>();
  FocusOnObject& m = Marker();
  // The offset lifts the followed point from 0.5 to 1, the camera's own height, so it lies
  // straight ahead and lands in the middle of the screen. Its depth is the distance from z -10 to
  // z 0, which is 10.
  m.Offset = {0, 0.5f, 0};
  enemy->transform().SetPosition({0, 0.5f, 0});
  m.StartFocus();
  world.Step(kDt);
  world.Step(kDt);
  auto* rect = panel->gameObject().GetComponent<engine::UiRect>();
  EXPECT_NEAR(m.screenPos.x, 540, 0.5f);
  EXPECT_NEAR(m.screenPos.y, 960, 0.5f);
  EXPECT_NEAR(m.screenPos.z, 10, 1e-3f) << "depth along the camera";
  EXPECT_NEAR(rect->screenPivot().x, 540, 0.5f);
  EXPECT_NEAR(rect->screenPivot().y, 960, 0.5f);

  // Only x changes, so the point moves right of the middle at 540 while its depth stays 10, and
  // the panel has to move along with it.
  enemy->transform().SetPosition({2, 0.5f, 0});
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_GT(m.screenPos.x, 600);
  EXPECT_NEAR(rect->screenPivot().x, m.screenPos.x, 0.5f);

  // Once the level is no longer a tutorial the panel stays where it is.
  level->isTutorial = false;
  const float x = m.screenPos.x;
  enemy->transform().SetPosition({-2, 0.5f, 0});
  world.Step(kDt);
  EXPECT_EQ(m.screenPos.x, x);
}

// Two markers focusing at once share the one panel: it shows the title of the one started last and
// follows that one's target; the other stopping (its enemy hit) leaves the panel to it.
TEST_F(FocusTest, WithTwoMarkersThePanelFollowsTheOneStartedLast) {
  level->isTutorial = true;
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 1, -10});
  cameraObject.AddComponent<engine::Camera>();
  FocusOnObject& near = Marker();
  // The two targets lie on opposite sides of the camera's axis, this one at x -2 and the far one
  // at x 3. The side of the screen the panel is on therefore tells which target it follows: left
  // of 540 means this one.
  enemy->transform().SetPosition({-2, 1, 0});
  auto& far = world.CreateObject("Far").AddComponent<FocusOnObject>();
  far.Title = "Fling the barrel!";
  far.focusTarget = &far.gameObject();
  far.transform().SetPosition({3, 1, 20});
  // The order of the two starts is the point of the test: the second replaces the title and the
  // target of the first although the first is still active.
  far.StartFocus();
  near.StartFocus();
  world.Step(kDt);
  world.Step(kDt);
  auto* rect = panel->gameObject().GetComponent<engine::UiRect>();
  EXPECT_EQ(title->text(), "Shoot the head!");
  EXPECT_NEAR(rect->screenPivot().x, near.screenPos.x, 0.5f);
  EXPECT_LT(rect->screenPivot().x, 540);

  // The marker that no longer owns the panel stops first. Hiding the panel here would take it from
  // the near marker, so only the owner's own stop may hide it.
  far.StopFocus();
  EXPECT_TRUE(PanelShown()) << "still the near marker's";
  near.StopFocus();
  EXPECT_FALSE(PanelShown());
}

}  // namespace
