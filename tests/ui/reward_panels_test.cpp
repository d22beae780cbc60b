/*
 * Drives three advertisement-reward panels through a simulated scene. Clicks and stepped time go
 * in; saved preferences, label texts, reloads and haptics are checked on the other side. Each test
 * sets adAnswer before a click to choose whether the request is granted at once, refused, or held
 * until the test calls heldReward itself. Panels that read their fields on activation are built on
 * an inactive object, wired, then switched on. With nothing stored the coin total reads as 50, so
 * the expected totals build on that number.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "ui/fail_panel.h"
#include "ui/ui_start_rewards.h"
#include "ui/ui_x_reward_panel.h"
#include "ui_test_fixture.h"

namespace {

using engine::Prefs;

// The dial covers 270 to 360 and 0 to 90 degrees, with open zones: 270..315 pays x5, 315..360 x4,
// 0..45 x3 and 45..90 x2. An angle exactly on a border belongs to no zone and returns the previous
// value, so 45 after x3 stays 3 while 45 after x2 stays 2.
TEST(DialZoneTest, ZonesAndTheirBordersKeepThePreviousMultiplier) {
  struct Case {
    float degrees;
    int previous;
    int expected;
  };
  // The first eight rows lie inside a zone and start from a different multiplier, so handing back
  // the previous value would fail them. The remaining rows lie on a border, or at 180 outside the
  // dial, and expect the previous value back.
  const Case cases[] = {
      {60, 3, 2},  {89.9f, 5, 2}, {30, 2, 3}, {0.1f, 4, 3}, {330, 3, 4}, {359.9f, 5, 4},
      {280, 4, 5}, {314, 2, 5},   {45, 2, 2}, {45, 3, 3},   {0, 4, 4},   {0, 3, 3},
      {315, 4, 4}, {315, 5, 5},   {90, 2, 2}, {270, 5, 5},  {180, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UI_XRewardPanel::ZoneMultiplier(c.degrees, c.previous), c.expected)
        << c.degrees << " degrees after x" << c.previous;
}

class XRewardTest : public UiSceneTest {
 protected:
  // Declaration order matters here: the manager takes the address of the sound controller, and the
  // constructor body uses both the manager and panelObject.
  SFXController& sound = MakeSound();
  GameManager& gm = MakeGameManager(&sound);
  engine::GameObject& panelObject = world.CreateObject("XReward");
  UI_XRewardPanel* panel = nullptr;

  XRewardTest() {
    // The object stays inactive until every field is wired, so the panel's start code can't run
    // against null pointers.
    panelObject.SetActive(false);
    panel = &panelObject.AddComponent<UI_XRewardPanel>();
    panel->gameManager = &gm;
    panel->rewardAmount = 25;
    panel->EarnMoneyText = &world.CreateObject("Earn").AddComponent<engine::Text>();
    panel->RewardClaimText = &world.CreateObject("Claim").AddComponent<engine::Text>();
    panel->RewardBtn = &world.CreateObject("Reward").AddComponent<engine::Button>();
    panel->NoThanks = &world.CreateObject("NoThanks").AddComponent<engine::Button>();
    panel->Arrow = &world.CreateObject("Arrow");
    for (int i = 0; i < 4; ++i)
      panel->multiplierTexts.push_back(&world.CreateObject("x" + std::to_string(i + 2)));
    panelObject.SetActive(true);
    world.Step(1.0f / 60);  // the panel starts before its first frame
  }

  // The angle is read in the 0 to 360 range, so the starting position of -90 appears as 270.
  float Needle() { return panel->Arrow->transform().localEulerAngles().z; }
  // Steps until the needle is inside (from, to) degrees.
  void StepUntilNeedleIn(float from, float to) {
    // 600 frames are 10 s, about five sweeps of 2 s, which is enough for any zone on the dial. The
    // angle is tested before stepping, so a needle already inside the range costs no frame.
    for (int i = 0; i < 600; ++i) {
      const float a = Needle();
      if (a > from && a < to) return;
      world.Step(1.0f / 60);
    }
    // FAIL returns from this helper only; the calling test carries on with the needle wherever it
    // stopped.
    FAIL() << "the needle never reached " << from << ".." << to;
  }
  int Coins() { return Prefs::GetInt(kCoinsKey, kDefaultCoins); }
};

TEST_F(XRewardTest, TheNeedleSwingsAcrossAllZonesAndTheLabelsFollow) {
  EXPECT_EQ(panel->EarnMoneyText->text(), "+25");
  // It starts at -90 (x5) and swings through the top to +90 (x2) in 2 s.
  world.Step(1.0f / 60);
  EXPECT_EQ(panel->multiplyer, 5);
  EXPECT_EQ(panel->RewardClaimText->text(), "125");
  std::vector<int> seen;
  // 130 frames are about 2.17 s, slightly more than one sweep. Each zone is therefore entered
  // once, and the needle has not yet come back as far as x3.
  for (int i = 0; i < 130; ++i) {
    world.Step(1.0f / 60);
    if (seen.empty() || seen.back() != panel->multiplyer) seen.push_back(panel->multiplyer);
  }
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2}));
  EXPECT_EQ(panel->RewardClaimText->text(), "50");
  // ... and back again.
  StepUntilNeedleIn(0, 45);
  world.Step(1.0f / 60);
  EXPECT_EQ(panel->multiplyer, 3);
  EXPECT_EQ(panel->RewardClaimText->text(), "75");
  // The live value under the needle is multiplyer; currentMultiplier stays at 1 as long as nothing
  // is claimed.
  EXPECT_EQ(panel->currentMultiplier, 1);
}

TEST_F(XRewardTest, ATapInTheFiveZonePaysFiveTimesAfterTheAdvertisement) {
  StepUntilNeedleIn(270, 315);
  // One more frame lets the panel take its multiplier from the angle just reached.
  world.Step(1.0f / 60);
  ASSERT_EQ(panel->multiplyer, 5);
  // Holding the answer opens a gap between request and reward, in which the frozen needle and the
  // unpaid total can be observed.
  adAnswer = Ad::Hold;
  panel->RewardBtn->Click();
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"X_Reward"});
  // The needle is frozen while the advertisement plays.
  const float frozen = Needle();
  Step(1.0f);
  EXPECT_FLOAT_EQ(Needle(), frozen);
  EXPECT_EQ(Coins(), 50);
  heldReward();
  EXPECT_EQ(Coins(), 50 + 125);
  EXPECT_EQ(Reloads(), 1);
}

// A refused request pays nothing and does not restart the needle, yet both buttons must keep
// working, or the player would be stuck on the panel. Declining then gives 50 + 25 = 75.
TEST_F(XRewardTest, NoAdvertisementLeavesTheNeedleFrozenAndTheButtonLive) {
  adAnswer = Ad::Refuse;
  panel->RewardBtn->Click();
  const float frozen = Needle();
  Step(0.5f);
  EXPECT_FLOAT_EQ(Needle(), frozen);
  EXPECT_EQ(Coins(), 50);
  panel->RewardBtn->Click();
  EXPECT_EQ(rewardedRequests.size(), 2u);
  // The decline button still pays the plain reward.
  panel->NoThanks->Click();
  EXPECT_EQ(Coins(), 75);
}

TEST_F(XRewardTest, TheDeclineButtonIsInvisibleForTwoSeconds) {
  const engine::Transform& decline = panel->NoThanks->transform();
  EXPECT_FLOAT_EQ(decline.localScale().x, 0.0f);
  // Together with the constructor's single frame this is just under 2 s, so the scale must still
  // be zero. The next step ends near 2.5 s, by when the button has reached full size.
  Step(1.9f);
  EXPECT_FLOAT_EQ(decline.localScale().x, 0.0f);
  Step(0.62f);
  EXPECT_FLOAT_EQ(decline.localScale().x, 1.0f);
}

TEST_F(XRewardTest, AClaimPaysOnceAndReloads) {
  panel->NoThanks->Click();
  EXPECT_EQ(Coins(), 75);
  EXPECT_EQ(Reloads(), 1);
  EXPECT_GE(haptics->count(), 1);
  EXPECT_EQ(haptics->last(), HapticFeedback::Success);
  // After a claim neither button may do anything: no second payment, no advertisement request and
  // no further reload.
  panel->NoThanks->Click();
  panel->RewardBtn->Click();
  EXPECT_EQ(Coins(), 75);
  EXPECT_TRUE(rewardedRequests.empty());
  EXPECT_EQ(Reloads(), 1);
}

// Both paths can end in a payment, so whichever pays first must block the other. Here the decline
// pays 25 and the held reward arrives too late to add anything.
TEST_F(XRewardTest, ALateAdvertisementRewardAfterDecliningDoesNotPayAgain) {
  adAnswer = Ad::Hold;
  panel->RewardBtn->Click();
  panel->NoThanks->Click();
  EXPECT_EQ(Coins(), 75);
  heldReward();
  EXPECT_EQ(Coins(), 75);
  EXPECT_EQ(Reloads(), 1);
}

class FailPanelTest : public UiSceneTest {
 protected:
  SFXController& sound = MakeSound();
  GameManager& gm = MakeGameManager(&sound);
  FailPanel& panel = world.CreateObject("Fail").AddComponent<FailPanel>();
  engine::GameObject& skip = world.CreateObject("Skip");

  FailPanelTest() {
    panel.skipLevelButton = &skip;
    panel.gameManager = &gm;
  }
};

TEST_F(FailPanelTest, SkipAdvancesTheLevelAndReloads) {
  panel.OnReward();
  EXPECT_FALSE(skip.activeSelf());
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"SkipLevelReward"});
  // No level was stored beforehand, so the first skip writes 2.
  EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey), 2);
  EXPECT_EQ(Reloads(), 1);
  EXPECT_GE(Voices(), 1);  // the click
}

TEST_F(FailPanelTest, WithoutAnAdvertisementTheSkipStaysHiddenAndNothingAdvances) {
  adAnswer = Ad::Refuse;
  panel.OnReward();
  Step(0.5f);
  EXPECT_FALSE(skip.activeSelf());
  // Checking for the key, not its value, proves that nothing was written at all.
  EXPECT_FALSE(Prefs::HasKey(kCurrentLevelIndexKey));
  EXPECT_EQ(Reloads(), 0);
}

class StartRewardsTest : public UiSceneTest {
 protected:
  SFXController& sound = MakeSound();
  GameManager& gm = MakeGameManager(&sound);
  UI_StartRewards* panel = nullptr;

  // Separate from the constructor so that a test can store levels first; the panel picks them up
  // when it is activated.
  void Make() {
    engine::GameObject& o = world.CreateObject("StartRewards");
    o.SetActive(false);
    panel = &o.AddComponent<UI_StartRewards>();
    panel->AddUnitsBtn = &world.CreateObject("Units").AddComponent<engine::Button>();
    panel->EarnCoinsBtn = &world.CreateObject("Coins").AddComponent<engine::Button>();
    panel->addUnitsText = &world.CreateObject("UnitsText").AddComponent<engine::Text>();
    panel->earnCoinsText = &world.CreateObject("CoinsText").AddComponent<engine::Text>();
    o.SetActive(true);
    world.Step(1.0f / 60);
  }
};

TEST_F(StartRewardsTest, APressAsksForAnAdvertisementWhoseRewardIsTheGrant) {
  Prefs::SetInt("EarnCoinsLevel", 4);
  Make();
  EXPECT_EQ(panel->addUnitsText->text(), "1");
  EXPECT_EQ(panel->earnCoinsText->text(), "4");
  EXPECT_EQ(panel->earnCoinsCount, 50);
  adAnswer = Ad::Hold;
  panel->EarnCoinsBtn->Click();
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"EarnCoins"});
  EXPECT_FALSE(panel->EarnCoinsBtn->interactable());  // locked while the advertisement plays
  EXPECT_TRUE(panel->AddUnitsBtn->interactable());
  // The fallback of 50 stands in for a coin total that has not been stored yet.
  EXPECT_EQ(Prefs::GetInt(kCoinsKey, 50), 50);
  heldReward();
  EXPECT_TRUE(panel->EarnCoinsBtn->interactable());
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 100);
  // The grant paid 50 coins and also raised the stored size of the next grant from 50 to 100.
  EXPECT_EQ(Prefs::GetInt(kEarnCoinsKey), 100);
  EXPECT_EQ(Prefs::GetInt("EarnCoinsLevel"), 5);
  EXPECT_EQ(panel->earnCoinsText->text(), "5");
  EXPECT_EQ(haptics->last(), HapticFeedback::Success);

  adAnswer = Ad::Grant;
  // With Grant the reward arrives inside the click, so the button has been locked and reopened by
  // the time Click returns.
  panel->AddUnitsBtn->Click();
  EXPECT_EQ(rewardedRequests.back(), "AddUnits");
  EXPECT_TRUE(panel->AddUnitsBtn->interactable());
  EXPECT_EQ(Prefs::GetInt(kAddUnitsKey), 1);  // the count itself is unchanged
  EXPECT_EQ(Prefs::GetInt("AddUnitsLevel"), 2);
  EXPECT_EQ(panel->addUnitsText->text(), "2");
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 100);
}

TEST_F(StartRewardsTest, WithoutAnAdvertisementNothingIsGrantedAndTheButtonOpensAgain) {
  Make();
  adAnswer = Ad::Refuse;
  panel->EarnCoinsBtn->Click();
  panel->AddUnitsBtn->Click();
  EXPECT_EQ(rewardedRequests.size(), 2u);
  EXPECT_TRUE(panel->EarnCoinsBtn->interactable());
  EXPECT_TRUE(panel->AddUnitsBtn->interactable());
  EXPECT_FALSE(Prefs::HasKey(kCoinsKey));
  EXPECT_FALSE(Prefs::HasKey("EarnCoinsLevel"));
  EXPECT_FALSE(Prefs::HasKey("AddUnitsLevel"));
  EXPECT_EQ(panel->earnCoinsText->text(), "1");
}

}  // namespace
