/*
 * Drives the internet panel manager against a simulated connection. A test picks one of the
 * manager's visibility modes, flips reachability, steps frames and then counts the panels in the
 * world and reads the journaled analytics events. Waiting is measured in stepped frames, because
 * an open panel stops game time. Going offline changes nothing by itself: a poll, a scene change
 * or a direct Hide(false) call has to bring the panel up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "services/check_internet_over_time.h"
#include "services/internet_panel_manager.h"
#include "services/mobile_toast.h"
#include "services/no_internet_panel.h"
#include "services_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConnectivityTest : public ServicesTest {
 protected:
  // Visibility is assigned before Initialize so that the start-up work sees the chosen mode. The
  // object is made persistent because the scene tests load other scenes and still need this
  // manager afterwards.
  InternetPanelManager& Manager(InternetPanelManager::PopupStatus visibility) {
    engine::GameObject& object = world->CreateObject("AdsManager");
    world->DontDestroyOnLoad(object);
    InternetPanelManager& manager = object.AddComponent<InternetPanelManager>();
    manager.Visibility = visibility;
    manager.Initialize();
    return manager;
  }
  // Searches the whole world instead of asking the manager, which holds a single Panel handle and
  // could not reveal a duplicate or a leftover panel.
  std::size_t PanelCount() const {
    std::vector<NoInternetPanel*> panels;
    world->FindComponents(panels, true);
    return panels.size();
  }
  // Real seconds stepped until `done`, at 60 frames a second; -1 when it never came within `limit`.
  float SecondsUntil(const std::function<bool()>& done, float limit = 10) {
    // The condition is tested before each step, so one that already holds returns 0. Callers check
    // for a result of at least 0 before the upper bound, since the -1 of a timeout would pass a
    // test such as "at most 2.1".
    for (float t = 0; t <= limit; t += 1.0f / 60.0f) {
      if (done()) return t;
      Step();
    }
    return -1;
  }
};

TEST_F(ConnectivityTest, PollingShowsThePanelSoonAfterGoingOfflineAndRemovesItOnReturn) {
  InternetPanelManager& manager = Manager(InternetPanelManager::PopupStatus::OnUpdateLoop);
  // Five seconds online pass the first check, which comes after three, so the time measured below
  // is the wait for a later poll and not the start-up delay.
  StepSeconds(5);
  ASSERT_FALSE(manager.Panel);

  SetReachable(false);
  const float shown = SecondsUntil([&] { return static_cast<bool>(manager.Panel); });
  ASSERT_GE(shown, 0);
  // The bound is two seconds plus a tenth, which is six frames of slack.
  EXPECT_LE(shown, 2.1f);
  Step();  // the panel's first frame
  EXPECT_EQ(world->time().timeScale(), 0);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_THAT(MetricaEvents("Monetization"), ElementsAre(R"({"InternetPopup":"Show"})"));
  EXPECT_TRUE(manager.Panel->isPersistent());

  // The poll keeps running on real time while the game stands still.
  const double gameTime = world->time().time();
  // Game time was read while the time scale was 0. SecondsUntil returns right after the step that
  // removed the panel, so no frame has yet run at normal speed and the two times can be compared
  // exactly.
  SetReachable(true);
  const float removed = SecondsUntil([&] { return PanelCount() == 0; });
  ASSERT_GE(removed, 0);
  EXPECT_LE(removed, 2.1f);
  EXPECT_DOUBLE_EQ(world->time().time(), gameTime);
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_THAT(MetricaEvents("Monetization"),
              ElementsAre(R"({"InternetPopup":"Show"})", R"({"InternetPopup":"Hide"})"));
}

TEST_F(ConnectivityTest, TheFirstCheckComesThreeSecondsAfterStart) {
  SetReachable(false);
  InternetPanelManager& manager = Manager(InternetPanelManager::PopupStatus::OnUpdateLoop);
  const float shown = SecondsUntil([&] { return static_cast<bool>(manager.Panel); });
  // The tolerance is three frames either way. A timeout needs no separate check, as -1 is far from
  // 3.
  EXPECT_NEAR(shown, 3.0f, 0.05f);
}

TEST_F(ConnectivityTest, TwoOfflineReportsCreateOnePanel) {
  InternetPanelManager& manager = Manager(InternetPanelManager::PopupStatus::OnDemand);
  // The argument says whether to hide, so false is the offline report that brings the panel up. No
  // frame runs between the two calls: the second must notice a panel that has not yet had its
  // first frame.
  manager.Hide(false);
  manager.Hide(false);
  Step();
  EXPECT_EQ(PanelCount(), 1u);
  EXPECT_EQ(MetricaEvents("Monetization").size(), 1u);
}

TEST_F(ConnectivityTest, NothingIsShownWhenTheRemoteSettingsSaySo) {
  AdsRemoteSettings settings;
  settings.ShowInternetPopup = false;
  AdsRemoteSettings::Set(settings);
  InternetPanelManager& manager = Manager(InternetPanelManager::PopupStatus::OnDemand);
  manager.Hide(false);
  Step();
  EXPECT_EQ(PanelCount(), 0u);
}

TEST_F(ConnectivityTest, OnDemandNeverPollsAndSceneChangesAreWatchedOnlyWhenAsked) {
  int built = 0;
  world->RegisterScene("Menu", [&](engine::World&) { ++built; });
  world->RegisterScene("Game", [&](engine::World&) { ++built; });
  world->LoadScene("Menu");

  InternetPanelManager& onDemand = Manager(InternetPanelManager::PopupStatus::OnDemand);
  EXPECT_EQ(onDemand.gameObject().GetComponent<CheckInternetOverTime>(), nullptr);
  SetReachable(false);
  // Six seconds cover the first check at three and another two-second wait, enough for a polling
  // manager to have shown its panel.
  StepSeconds(6);
  world->LoadScene("Game");
  Step();
  EXPECT_EQ(PanelCount(), 0u);
  // The manager survives scene loads, so it has to be destroyed by hand or it would still be there
  // beside the next one.
  world->Destroy(onDemand.gameObject());
  Step();

  InternetPanelManager& onScene = Manager(InternetPanelManager::PopupStatus::OnSceneChange);
  StepSeconds(6);
  EXPECT_EQ(PanelCount(), 0u) << "going offline during a level shows nothing by itself";
  world->LoadScene("Menu");
  Step();
  EXPECT_EQ(PanelCount(), 1u);
  SetReachable(true);
  world->LoadScene("Game");
  Step();
  Step();
  EXPECT_EQ(PanelCount(), 0u);
  EXPECT_FALSE(onScene.Panel);
}

TEST_F(ConnectivityTest, RetryWhileOfflineTellsThePlayerInTheirLanguage) {
  struct Case {
    const char* language;
    bool pickerFails;
    bool picker;
    bool toast;
  };
  // English gets the toast and no picker. German opens the picker through start_activity, and when
  // that fails the toast appears instead, with the same English text.
  const Case cases[] = {
      {"English", false, false, true},
      {"German", false, true, false},
      {"German", true, false, true},
  };
  InternetPanelManager& manager = Manager(InternetPanelManager::PopupStatus::OnDemand);
  SetReachable(false);
  manager.Hide(false);
  Step();
  std::vector<engine::Button*> buttons;
  manager.Panel->GetComponentsInChildren(buttons);
  ASSERT_EQ(buttons.size(), 1u);
  // The pointer stays usable through the loop because a failed retry leaves the panel in place,
  // which the count of 1 after each click confirms.
  engine::GameObject* retry = &buttons[0]->gameObject();
  for (const Case& c : cases) {
    // Cleared per case, so the counts below belong to one click.
    env.journal->Clear();
    env.control->Update([&](sdk::SimConfig& s) {
      s.language = c.language;
      s.wifiPickerFails = c.pickerFails;
    });
    retry->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Journal("android", "start_activity").size(), c.picker ? 1u : 0u) << c.language;
    EXPECT_EQ(Toasts(),
              c.toast ? std::vector<std::string>{"No Internet Connection!"} : std::vector<std::string>{})
        << c.language;
    EXPECT_EQ(PanelCount(), 1u);
  }

  SetReachable(true);
  retry->GetComponent<engine::Button>()->Click();
  Step();
  EXPECT_EQ(PanelCount(), 0u);
  EXPECT_FALSE(manager.Panel);
  EXPECT_EQ(world->time().timeScale(), 1);
}

TEST_F(ConnectivityTest, ToastsNeedAnActivityAndABridge) {
  MobileToast::Show("Hello", true);
  EXPECT_EQ(Journal("android", "toast").size(), 1u);
  EXPECT_EQ(Journal("android", "toast")[0]["long"], true);

  // With no activity the toast is dropped silently: neither a toast nor a plugin log line is
  // journaled.
  env.control->Update([](sdk::SimConfig& c) { c.activity = false; });
  env.journal->Clear();
  MobileToast::Show("Nobody sees this", false);
  EXPECT_THAT(Toasts(), IsEmpty());
  EXPECT_THAT(PluginLines(), IsEmpty());

  android::Bridge::Reset();
  MobileToast::Show("No bridge", false);  // logged, never thrown
}
