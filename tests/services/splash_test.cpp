/*
 * Plays the start-up scenes in a simulated world, frame by frame, from the policy panel to the
 * loaded game. A launch builds the ads object and the first scene; answering the age gate stores
 * SetAgeRating, initializes the ads manager and opens the loading panel, and a launch that finds
 * the flag set goes there directly. The loading bar, not the scene load, decides when the game
 * appears. Tests change config or prefs before Launch, because the scene is built from them, and
 * measure time by counting fixed frames. Some tests build single components by hand, without the
 * splash scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/ads_setup.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "services/age_rating_popup.h"
#include "services/demo_loading.h"
#include "services/event_system_enabler.h"
#include "services/multiple_options.h"
#include "services/preempt_anrs.h"
#include "services/splash_popup.h"
#include "services/splash_screen.h"
#include "services_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SplashTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The game scene needs 2 s of loading work at 60 frames a second.
    world->SetAsyncLoadFrames(120);
    // The builder runs when the scene is loaded, not here, so it sees changes a test makes to
    // config before Launch.
    world->RegisterScene("Splash", [this](engine::World& w) {
      AdsSetup::Options options;
      options.attach = [this](engine::GameObject& object, AdsManager& manager) {
        ServicesSetup::AttachToAdsObject(object, manager, config);
      };
      AdsSetup::Build(w, options);
      splash = &ServicesSetup::BuildFirstScene(w, config, AdsLinks{&adsManager, &AdsServicesLink::None()});
    });
    world->RegisterScene("game", [](engine::World& w) { w.CreateObject("GameRoot"); });
    world->RegisterScene("Empty", [](engine::World&) {});
  }
  void TearDown() override {
    // A launch starts the watchdog, so it is stopped while the bridge is still installed; the base
    // class then removes the bridge.
    if (android::Bridge::Current()) bridge->Watchdog().Stop();
    ServicesTest::TearDown();
  }

  void Launch() {
    world->LoadScene("Splash");
    Step();
    Step();
  }
  bool GameShown() const { return world->Find("GameRoot") != nullptr; }
  AgeRatingPopup* AgeGate() const { return world->FindComponent<AgeRatingPopup>(true); }
  // Real seconds from now until the game scene is shown, stepping at 60 frames a second.
  float SecondsUntilGame(float limit = 12) {
    // Gives 0 when the game already shows and -1 when the limit passes first, which fails the
    // callers' range checks.
    for (float t = 0; t <= limit; t += 1.0f / 60.0f) {
      if (GameShown()) return t;
      Step();
    }
    return -1;
  }

  ServicesFlowConfig config;
  // Turns false once the first scene is destroyed, so a test can check for its end without a
  // dangling pointer.
  engine::Ref<SplashPopup> splash;
  // The app-open guard reaches the manager the scene builds; no touch input here.
  LiveAdsManagerLink adsManager;
};

TEST_F(SplashTest, ANewPlayerAnswersTheAgeGateThenTheGameLoadsBehindASevenSecondBar) {
  Launch();
  ASSERT_TRUE(splash);
  ASSERT_TRUE(splash->PolicyPanel && splash->LoadingPanel && splash->LoadingBar);
  EXPECT_TRUE(splash->PolicyPanel->activeSelf());
  const auto activation = Journal("appmetrica", "activate");
  ASSERT_EQ(activation.size(), 1u);
  EXPECT_EQ(activation[0]["firstActivationAsUpdate"], false);

  AgeRatingPopup* gate = AgeGate();
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(gate->sliderValue && gate->AgeText && gate->ageButton);
  EXPECT_EQ(gate->AgeText->text(), "I'm Below 13\nyears old");
  // Slider positions are band numbers: 0 is Below 13, 2 is 16-18 and 3 is above 18. The line break
  // belongs to the label; the event sent below carries only the band.
  gate->sliderValue->SetValue(2);
  EXPECT_EQ(gate->AgeText->text(), "I'm 16-18\nyears old");
  EXPECT_EQ(gate->index, 2);
  EXPECT_FALSE(AdsManager::Instance()->Initialized);

  gate->ageButton->Click();
  EXPECT_THAT(MetricaEvents("Extras"), ElementsAre(R"({"User Age":"16-18"})"));
  EXPECT_EQ(engine::Prefs::GetInt("SetAgeRating"), 1);
  EXPECT_FALSE(splash->PolicyPanel->activeSelf());
  EXPECT_TRUE(splash->LoadingPanel->activeSelf());
  EXPECT_TRUE(AdsManager::Instance()->Initialized);

  // The scene itself is ready after 2 s; the bar still takes its 7.
  StepSeconds(3.5f);
  ASSERT_TRUE(splash);
  // 3.5 of 7 seconds fill half the bar. The load was ready at 2 s, but isDone is still false, as
  // the scene is held back until the bar is full.
  EXPECT_NEAR(splash->LoadingBar->fillAmount(), 0.5f, 0.02f);
  ASSERT_TRUE(splash->loadOperation());
  EXPECT_FALSE(splash->loadOperation()->isDone());
  const float rest = SecondsUntilGame();
  ASSERT_GE(rest, 0);
  EXPECT_NEAR(3.5f + rest, 7.0f, 0.1f);
  EXPECT_FALSE(splash) << "the first scene is gone";
  ASSERT_NE(AdsManager::Instance(), nullptr) << "the ads manager lives on";
}

TEST_F(SplashTest, AReturningPlayerSkipsTheGateAndLoadsAtOnce) {
  engine::Prefs::SetInt("SetAgeRating", 1);
  Launch();
  ASSERT_TRUE(splash);
  EXPECT_FALSE(splash->PolicyPanel->activeSelf());
  EXPECT_TRUE(splash->LoadingPanel->activeSelf());
  EXPECT_TRUE(splash->loadOperation());
  EXPECT_TRUE(AdsManager::Instance()->Initialized);
  // Launch has already used two frames, about 0.03 s, which the tolerance of 0.1 covers.
  EXPECT_NEAR(SecondsUntilGame(), 7.0f, 0.1f);
  EXPECT_THAT(MetricaEvents("Extras"), IsEmpty());
}

TEST_F(SplashTest, AcceptingThePolicySendsNoAge) {
  for (const bool ageGate : {true, false}) {
    // Without this the SetAgeRating left by the first round would skip the panel in the second.
    engine::Prefs::DeleteAll();
    env.journal->Clear();
    config.ageGate = ageGate;
    Launch();
    ASSERT_TRUE(splash);
    if (ageGate) {
      splash->Accept();
    } else {
      // With the gate switched off no popup exists, and the panel has an AcceptButton, found by
      // name among its buttons.
      EXPECT_EQ(AgeGate(), nullptr);
      std::vector<engine::Button*> buttons;
      splash->PolicyPanel->GetComponentsInChildren(buttons);
      engine::Button* accept = nullptr;
      for (engine::Button* b : buttons)
        if (b->gameObject().name() == "AcceptButton") accept = b;
      ASSERT_NE(accept, nullptr);
      accept->Click();
    }
    EXPECT_EQ(engine::Prefs::GetInt("SetAgeRating"), 1);
    EXPECT_THAT(MetricaEvents("Extras"), IsEmpty());
    EXPECT_FALSE(splash->PolicyPanel->activeSelf());
    EXPECT_GE(SecondsUntilGame(), 0);
  }
}

TEST_F(SplashTest, APrivacyLinkOpensThePolicyThroughTheAdsManager) {
  Launch();
  std::vector<engine::Button*> buttons;
  splash->PolicyPanel->GetComponentsInChildren(buttons);
  for (engine::Button* b : buttons)
    if (b->gameObject().name() == "PrivacyLink") b->Click();
  // No address is configured in this build, so the manager says so.
  EXPECT_THAT(Toasts(), ElementsAre("PrivacyPolicy is missing!"));
}

TEST_F(SplashTest, SliderValuesOutsideTheBandsKeepThePreviousBand) {
  engine::GameObject& object = world->CreateObject("Gate");
  engine::GameObject& label = world->CreateObject("Label", &object.transform());
  AgeRatingPopup& gate = object.AddComponent<AgeRatingPopup>();
  gate.AgeText = &label.AddComponent<engine::Text>();
  Step();
  // No slider event has come yet, so the band between the fixed words is empty.
  EXPECT_EQ(gate.AgeText->text(), "I'm \nyears old");
  gate.OnValueChanged(3);
  EXPECT_EQ(gate.temp, "above 18");
  EXPECT_EQ(gate.index, 3);
  // 1.5 lies between two bands, -1 below the first and 4 above the last, 3; each leaves text and
  // index as they were.
  for (const float odd : {1.5f, -1.0f, 4.0f}) {
    gate.OnValueChanged(odd);
    EXPECT_EQ(gate.AgeText->text(), "I'm above 18\nyears old");
    EXPECT_EQ(gate.index, 3);
  }
  gate.OnValueChanged(0);
  EXPECT_EQ(gate.AgeText->text(), "I'm Below 13\nyears old");
}

TEST_F(SplashTest, TheSplashScreenFollowsTheRealLoadAndWritesTheFirstLaunchDefaults) {
  // Prefs last across both runs. The first finds no FirstTime flag and writes the defaults; the
  // second finds it and must not overwrite the 0 put into Skin0Unlocked.
  for (const int run : {1, 2}) {
    // Clears the game scene of the first run; with GameRoot still there SecondsUntilGame would
    // return 0.
    world->LoadScene("Empty");
    engine::GameObject& object = world->CreateObject("SplashScreen");
    engine::GameObject& logo = world->CreateObject("Logo", &object.transform());
    logo.SetActive(false);
    engine::GameObject& frame = world->CreateObject("Frame", &object.transform());
    frame.SetActive(false);
    engine::GameObject& bar = world->CreateObject("Bar", &frame.transform());
    SplashScreen& screen = object.AddComponent<SplashScreen>();
    screen.gameLogo = &logo.AddComponent<engine::Image>();
    screen.progressBar = &bar.AddComponent<engine::Image>();
    screen.nextScene = "game";
    if (run == 2) engine::Prefs::SetInt("Skin0Unlocked", 0);
    screen.MyStart();
    EXPECT_TRUE(logo.activeSelf());
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("FirstTime"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Skin0Unlocked"), run == 1 ? 1 : 0) << "run " << run;
    Step();
    EXPECT_LT(logo.transform().localScale().x, 0.2f);
    // The scene is ready after 2 s, but the bar moves at most a quarter per second.
    const float shown = SecondsUntilGame();
    // A bar at 0.25 per second needs 4 s, longer than the 2 s load, so the bar sets the time.
    EXPECT_NEAR(shown, 4.0f, 0.1f) << "run " << run;
  }
}

TEST_F(SplashTest, TheDemoBarLoadsTheSceneOnceFull) {
  world->LoadScene("Empty");
  engine::GameObject& object = world->CreateObject("Demo");
  DemoLoading& demo = object.AddComponent<DemoLoading>();
  // Shorter than the 2 s an asynchronous load takes in this fixture, so the 1.5 s measured below
  // show the scene loading directly once the bar is full.
  demo.LoadingDuration = 1.5f;
  demo.SceneToLoadIndex = world->GetScene("game").buildIndex;
  demo.LoadingBar = &world->CreateObject("Bar", &object.transform()).AddComponent<engine::Image>();
  demo.StartRoutine(demo.LoadNextLevel());
  EXPECT_NEAR(SecondsUntilGame(), 1.5f, 0.1f);
}

TEST_F(SplashTest, OptionTicksBehaveLikeRadioButtons) {
  engine::GameObject& object = world->CreateObject("Options");
  MultipleOptions& options = object.AddComponent<MultipleOptions>();
  std::vector<engine::GameObject*> ticks;
  for (int i = 0; i < 3; ++i) {
    // New objects start active, so the checks prove that a choice switches the others off.
    ticks.push_back(&world->CreateObject("Tick" + std::to_string(i), &object.transform()));
    options.Tick.emplace_back(ticks.back());
  }
  options.OnOptionSelected(ticks[1]);
  EXPECT_FALSE(ticks[0]->activeSelf());
  EXPECT_TRUE(ticks[1]->activeSelf());
  EXPECT_FALSE(ticks[2]->activeSelf());
  options.Reset();
  for (auto* t : ticks) EXPECT_FALSE(t->activeSelf());
}

TEST_F(SplashTest, TheWatchdogStartsAndSurvivesSceneLoads) {
  Launch();
  ASSERT_TRUE(bridge->stallWatchdog().running());
  PreemptANRs* anrs = world->FindComponent<PreemptANRs>();
  ASSERT_NE(anrs, nullptr);
  // A persistent object is kept when another scene loads; the flag is checked here in place of a
  // second load.
  EXPECT_TRUE(anrs->gameObject().isPersistent());
}

TEST_F(SplashTest, OnlyOneInterfaceInputHandlerStaysOn) {
  class Handler : public engine::Component {};
  engine::GameObject& first = world->CreateObject("First");
  // Kept inactive while the fields are filled, so the enabler first becomes active with both
  // handlers in place.
  first.SetActive(false);
  EventSystemEnabler& a = first.AddComponent<EventSystemEnabler>();
  a.eventSystem = &first.AddComponent<Handler>();
  a.inputModule = &first.AddComponent<Handler>();
  first.SetActive(true);
  engine::GameObject& second = world->CreateObject("Second");
  second.SetActive(false);
  EventSystemEnabler& b = second.AddComponent<EventSystemEnabler>();
  b.eventSystem = &second.AddComponent<Handler>();
  b.inputModule = &second.AddComponent<Handler>();
  second.SetActive(true);
  // The first one to become active keeps its handler on; the second turns its own off.
  EXPECT_TRUE(a.eventSystem->enabled());
  EXPECT_FALSE(b.eventSystem->enabled());
  EXPECT_FALSE(b.inputModule->enabled());
  EXPECT_NE(world->GetSystem<engine::UiInputBridge>(), nullptr);
}
