// The running game's answers to the player leaving and to the back key, on a small world: the pause
// and its meeting with the no-internet panel's own pause, the low-memory warning, and a back key that
// waits for a full-screen ad.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app_lifecycle.h"
#include "app/back_key.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/sdk/ad_overlay.h"
#include "services/fake_rating.h"
#include "ui/device_facts.h"
#include "ui/quit_question.h"

namespace app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::Reset();
    engine::AudioListener::Reset();
  }
  void TearDown() override {
    engine::Application::Reset();
    engine::AudioListener::Reset();
  }
  engine::World world;
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
};

TEST_F(LifecycleTest, AwayFreezesGameTimeAndSoundWithoutUndoingAPauseOfTheGamesOwn) {
  AppLifecycle lifecycle(world, nullptr, nullptr);
  world.Step(kDt);
  input.InjectFocus(false);
  world.Step(kDt);  // the focus loss is latched in this frame; game time stands still from the next
  const double leftAt = world.time().time();
  for (int i = 0; i < 30; ++i) world.Step(kDt);
  EXPECT_DOUBLE_EQ(world.time().time(), leftAt);
  EXPECT_TRUE(engine::AudioListener::silenced());
  EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f) << "the game's own time scale is left alone";

  // The no-internet panel closes while the player is away: its resume must not wake the game.
  engine::AudioListener::SetPause(false);
  world.time().SetTimeScale(1);
  world.Step(kDt);
  EXPECT_DOUBLE_EQ(world.time().time(), leftAt);
  EXPECT_TRUE(engine::AudioListener::silenced());

  // And a panel that paused the game while the player was away keeps it paused after the return.
  engine::AudioListener::SetPause(true);
  input.InjectFocus(true);
  world.Step(kDt);
  EXPECT_TRUE(engine::AudioListener::silenced());
  engine::AudioListener::SetPause(false);
  world.Step(kDt);
  EXPECT_FALSE(engine::AudioListener::silenced());
  EXPECT_GT(world.time().time(), leftAt);
}

TEST_F(LifecycleTest, TheLowMemoryWarningReachesThePerformanceTuning) {
  AppLifecycle lifecycle(world, nullptr, nullptr);
  int warnings = 0;
  const engine::ListenerId id = DeviceFacts::LowMemoryWarning().Add([&] { ++warnings; });
  input.InjectLowMemory();
  world.Step(kDt);
  DeviceFacts::LowMemoryWarning().Remove(id);
  EXPECT_EQ(warnings, 1);
}

// The network hears of each leave and return once; one that happened under a full-screen ad is the
// ad's, and is kept from it (with its return).
TEST_F(LifecycleTest, TheNetworkHearsOfLeavingAndReturningButNotUnderAFullScreenAd) {
  std::vector<bool> told;
  bool adUp = false;
  AppLifecycle lifecycle(
      world, [&](bool away) { told.push_back(away); }, [&] { return adUp; });
  auto leaveAndReturn = [&] {
    input.InjectFocus(false);
    input.InjectBackground(true);
    world.Step(kDt);
    input.InjectBackground(false);
    input.InjectFocus(true);
    world.Step(kDt);
  };
  leaveAndReturn();
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  adUp = true;
  leaveAndReturn();
  EXPECT_EQ(told.size(), 2u) << "a focus change under the ad reached the network";
  EXPECT_FALSE(world.time().suspended());
}

TEST_F(LifecycleTest, TheBackKeyWaitsForAFullScreenAdToClose) {
  auto overlay = std::make_shared<sdk::AdOverlay>();
  BackKey back(world, input, overlay);
  engine::GameObject& holder = world.CreateObject("QuitQuestion");
  QuitQuestion& question = holder.AddComponent<QuitQuestion>();
  engine::GameObject& panel = world.CreateObject("QuitPanel", &holder.transform());
  question.panel = &panel;
  question.Ask();
  world.Step(kDt);

  sdk::FullScreenPlaceholder ad;
  ad.network = "Mediation";
  ASSERT_TRUE(overlay->ShowFullScreen(ad, nullptr));
  back.Press();
  EXPECT_TRUE(question.shown()) << "the back key went past the ad";
  overlay->PressClose();
  back.Press();
  EXPECT_FALSE(question.shown());
}

// Panels of the services layer over the game close with the back key, the topmost first.
TEST_F(LifecycleTest, TheBackKeyClosesTheTestScreenThenTheOlderStarPopUp) {
  BackKey back(world, input, nullptr);
  engine::GameObject& ratingRoot = world.CreateObject("FakeRating");
  FakeRating& rating = ratingRoot.AddComponent<FakeRating>();
  engine::GameObject& popup = world.CreateObject("Popup", &ratingRoot.transform());
  rating.Popup = &popup;
  engine::GameObject& test = world.CreateObject("TestPanel");
  world.Step(kDt);
  popup.SetActive(true);
  back.Press();
  EXPECT_FALSE(test.activeSelf());
  EXPECT_TRUE(popup.activeSelf());
  back.Press();
  EXPECT_FALSE(popup.activeSelf());
}

}  // namespace
}  // namespace app
