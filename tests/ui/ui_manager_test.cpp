/*
 * Checks the panel switching, labels and effects of UIManager on bare objects, and then a toggle,
 * a tutorial and a cut-out image, each in a world of its own. The manager's fixture registers five
 * panels and leaves the shop out, which gives the tests a panel that cannot be found. A switch is
 * judged by two things: the manager's current record and the active flags of the objects. Effects
 * run on tweens, so their tests step time and look at scale and opacity on the way.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "ui/custom_toggle.h"
#include "ui/cut_out_image.h"
#include "ui/tutorial.h"
#include "ui_test_fixture.h"

namespace {

class UIManagerTest : public UiSceneTest {
 protected:
  UIManager& ui = world.CreateObject("UI").AddComponent<UIManager>();
  // Indexed by the value of Panel. Slots of panels that the constructor does not register stay
  // null, so Shown may be asked about the registered five alone.
  engine::GameObject* panels[7] = {};

  UIManagerTest() {
    for (Panel p : {Panel::MainMenu, Panel::Gameplay, Panel::Complete, Panel::Fail, Panel::Settings}) {
      engine::GameObject& o = world.CreateObject(PanelName(p));
      // All panels start hidden, so one found active was shown by the manager.
      o.SetActive(false);
      panels[static_cast<int>(p)] = &o;
      ui.gamePanels.push_back({p, &o});
    }
  }
  // Looks at the object and not at currentPanel, so the tests can tell the two apart when a switch
  // fails.
  bool Shown(Panel p) { return panels[static_cast<int>(p)]->activeSelf(); }
};

TEST_F(UIManagerTest, SwitchShowsOnePanelAndTheSameOneAgainChangesNothing) {
  // The start value is the empty record: the first switch hides nothing.
  ui.OnPanelChanged(Panel::MainMenu);
  EXPECT_TRUE(Shown(Panel::MainMenu));
  EXPECT_EQ(ui.currentPanel.panel, Panel::MainMenu);

  // Hiding the object by hand shows that a repeat switch neither hides nor re-shows it.
  panels[static_cast<int>(Panel::MainMenu)]->SetActive(false);
  ui.OnPanelChanged(Panel::MainMenu);
  EXPECT_FALSE(Shown(Panel::MainMenu));
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);

  ui.OnPanelChanged(Panel::Settings);
  EXPECT_TRUE(Shown(Panel::Settings));
  ui.OnPanelChanged(Panel::MainMenu);
  EXPECT_TRUE(Shown(Panel::MainMenu));
  EXPECT_FALSE(Shown(Panel::Settings));
}

TEST_F(UIManagerTest, MissingPanelLogsItsNameAndKeepsTheCurrentOne) {
  ui.OnPanelChanged(Panel::Settings);
  ui.OnPanelChanged(Panel::Shop);
  EXPECT_TRUE(log.Contains("Panel Shop not found in gamePanels array."));
  // The old panel is hidden before the lookup fails, while the record stays on Settings. The
  // screen is then without a panel.
  EXPECT_EQ(ui.currentPanel.panel, Panel::Settings);
  EXPECT_FALSE(Shown(Panel::Settings));  // already hidden: nothing is shown now

  // An entry without an object counts as missing too.
  ui.gamePanels.push_back({Panel::Shop, nullptr});
  ui.OnPanelChanged(Panel::Shop);
  // The second try logs again: the record still says Settings, so asking for Shop does not count
  // as a repeat.
  EXPECT_EQ(log.Count("Panel Shop not found in gamePanels array."), 2);
  EXPECT_EQ(ui.currentPanel.panel, Panel::Settings);
}

TEST_F(UIManagerTest, StartAndEndOfALevelSwitchPanelsAndHideRestart) {
  engine::GameObject& restart = world.CreateObject("Restart");
  ui.RestartBtn = &restart;
  ui.StartGame();
  EXPECT_TRUE(Shown(Panel::Gameplay));
  EXPECT_FALSE(restart.activeSelf());
  // Switched on by hand, because StartGame has hidden it and GameOver would otherwise have nothing
  // to hide.
  restart.SetActive(true);
  ui.GameOver(false);
  EXPECT_TRUE(Shown(Panel::Fail));
  EXPECT_FALSE(restart.activeSelf());
  ui.OnPanelChanged(Panel::Gameplay);
  ui.GameOver(true);
  EXPECT_TRUE(Shown(Panel::Complete));
}

TEST_F(UIManagerTest, LabelsShowLevelAndCoins) {
  ui.levelText = &world.CreateObject("Level").AddComponent<engine::Text>();
  ui.resourceText = &world.CreateObject("Coins").AddComponent<engine::Text>();
  ui.UpdateLevelNumber(12);
  // The coins are written as plain digits, without a thousands separator.
  ui.ShowResources(1350);
  EXPECT_EQ(ui.levelText->text(), "LEVEL 12");
  EXPECT_EQ(ui.resourceText->text(), "1350");
}

TEST_F(UIManagerTest, HitFlashFadesInAndStays) {
  engine::GameObject& hit = world.CreateObject("Hit");
  engine::Image& image = hit.AddComponent<engine::Image>();
  // The fade starts from the opacity the image has, so it is made transparent first; otherwise the
  // end value would prove nothing.
  image.SetAlpha(0);
  hit.SetActive(false);
  ui.hitPanel = &hit;
  ui.ShowHitEffect();
  EXPECT_TRUE(hit.activeSelf());
  // Longer than the fade. Afterwards the object is still active, so whoever shows the flash has to
  // hide it too.
  Step(0.6f);
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  EXPECT_TRUE(hit.activeSelf());
}

class HeadshotTest : public UIManagerTest {
 protected:
  engine::GameObject& badge = world.CreateObject("Badge");
  engine::Image* plate = nullptr;
  HeadshotTest() {
    // The picture sits on a child, so the tests also cover that the fade reaches the images below
    // the badge.
    plate = &world.CreateObject("Plate", &badge.transform()).AddComponent<engine::Image>();
    badge.transform().SetLocalScale({0, 0, 0});
    badge.SetActive(false);
    ui.headshotNotification = &badge;
  }
  // Reads x alone, as the badge grows evenly.
  float Scale() { return badge.transform().localScale().x; }
};

// Follows one run by the clock: full size at 0.5 s, partly faded at 1.0 s, hidden by 1.6 s.
TEST_F(HeadshotTest, GrowsFadesAndHidesWithItsOpacityRestored) {
  ui.ShowHeadshot();
  EXPECT_TRUE(badge.activeSelf());
  Step(0.5f);
  EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(plate->color.a, 1.0f);
  Step(0.5f);  // half-way through the fade
  EXPECT_LT(plate->color.a, 0.9f);
  EXPECT_GT(plate->color.a, 0.1f);
  Step(0.6f);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // Opacity is put back at the end. If it stayed at 0, the next headshot would grow without being
  // seen.
  EXPECT_FLOAT_EQ(plate->color.a, 1.0f);
}

TEST_F(HeadshotTest, ASecondHeadshotRestartsFromScaleZero) {
  ui.ShowHeadshot();
  Step(0.3f);
  const float before = Scale();
  EXPECT_GT(before, 0.3f);
  ui.ShowHeadshot();
  EXPECT_TRUE(badge.activeSelf());
  // Checked without a step in between: the reset happens inside the call, not in the next frame.
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  Step(0.1f);
  // 0.1 s of growth must be less than the 0.3 s reached before. An old tween still at work would
  // push the scale past that value.
  EXPECT_LT(Scale(), before);
  // The restarted badge runs its whole course and the old tweens are gone.
  Step(2.0f);
  EXPECT_FALSE(badge.activeSelf());
  // A tween left from the first run could hide the restarted badge too early, so none may remain.
  EXPECT_EQ(engine::TweenSystem::Of(world).activeCount(), 0);
}

TEST(CustomToggleTest, SwitchesWhichPictureIsDrawn) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("Toggle");
  auto& off = world.CreateObject("Off", &o.transform()).AddComponent<engine::Image>();
  auto& on = world.CreateObject("On", &o.transform()).AddComponent<engine::Image>();
  // Matches the starting target of 1, where the second picture is the one drawn.
  off.SetEnabled(false);
  CustomToggle& toggle = o.AddComponent<CustomToggle>();
  toggle.targetImages = {&off, &on};
  ASSERT_EQ(toggle.currentTarget, 1);
  toggle.ToggleImage(0);
  EXPECT_TRUE(off.enabled());
  EXPECT_FALSE(on.enabled());
  EXPECT_EQ(toggle.currentTarget, 0);
  toggle.ToggleImage(1);
  EXPECT_FALSE(off.enabled());
  EXPECT_TRUE(on.enabled());
  // An index without a picture is refused instead of reading past the list.
  engine::ScopedLogCapture log;
  toggle.ToggleImage(2);
  // The refused call changes neither the index nor the picture.
  EXPECT_EQ(toggle.currentTarget, 1);
  EXPECT_TRUE(on.enabled());
  EXPECT_TRUE(log.Contains("CustomToggle: no image 2"));
}

TEST(TutorialTest, HintsShowAndCloseInOrderThenStop) {
  engine::World world;
  Tutorial& tutorial = world.CreateObject("Tutorial").AddComponent<Tutorial>();
  engine::GameObject* hints[2];
  // The loop variable is a reference to the pointer, so the array is filled in place. The order of
  // adding is the order in which the hints appear.
  for (auto*& h : hints) {
    h = &world.CreateObject("Hint");
    h->SetActive(false);
    tutorial.tutorialObjects.push_back(h);
  }
  tutorial.ShowTutorialHint();
  EXPECT_TRUE(hints[0]->activeSelf());
  tutorial.CloseTutorialHint();
  EXPECT_FALSE(hints[0]->activeSelf());
  tutorial.ShowTutorialHint();
  EXPECT_TRUE(hints[1]->activeSelf());
  tutorial.CloseTutorialHint();
  tutorial.CloseTutorialHint();
  tutorial.ShowTutorialHint();
  // Ends at 2, the number of hints, although one close and one show came after the last hint.
  EXPECT_EQ(tutorial.tutorialPoint, 2);
  EXPECT_FALSE(hints[0]->activeSelf());
  EXPECT_FALSE(hints[1]->activeSelf());
}

TEST(CutOutImageTest, DrawsOutsideTheMaskWithANotEqualStencil) {
  engine::World world;
  CutOutImage& image = world.CreateObject("Cut").AddComponent<CutOutImage>();
  EXPECT_EQ(image.stencilMode(), engine::StencilMode::CutOut);
  const UiMaterial a = image.materialForRendering();
  // Asked for twice, because a second call must give the same comparison as the first.
  const UiMaterial b = image.materialForRendering();
  // 6 is the not-equal comparison from the test's name: the image is drawn where the stencil
  // differs from the mask.
  EXPECT_EQ(a._StencilComp, 6);
  EXPECT_EQ(b._StencilComp, 6);
  EXPECT_EQ(UiMaterial{}._StencilComp, 8);  // the normal material is untouched
}

}  // namespace
