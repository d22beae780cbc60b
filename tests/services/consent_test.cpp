/*
 * Checks how a player's answers to the consent purposes become two flags, isEurArea and
 * isPersonalized, and where those flags go. Tests set a simulated geography and answers, start the
 * mediation SDK and then gather consent, which stores the flags in the preferences. The privacy
 * settings button reopens the form and applies new answers the same way. The start-up tests run
 * the whole chain through AdsManager and follow the result into mediation, analytics, attribution
 * and the ad requests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ad_network_admob.h"
#include "ads/ads_manager.h"
#include "ads/ads_setup.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/sdk/service_settings.h"
#include "services/consent_manager.h"
#include "services/consent_settings.h"
#include "services/services_panels.h"
#include "services_fixture.h"

using sdk::PurposeAnswer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Answers for purposes 1..11 with the given ones changed.
std::array<PurposeAnswer, sdk::SimConfig::kPurposes> Answers(
    std::initializer_list<std::pair<int, PurposeAnswer>> changes) {
  // Purposes count from 1 and the array from 0, so {9, No} changes a[8]. The index is not checked:
  // a purpose must lie between 1 and kPurposes.
  std::array<PurposeAnswer, sdk::SimConfig::kPurposes> a;
  a.fill(PurposeAnswer::Yes);
  for (auto [purpose, answer] : changes) a[purpose - 1] = answer;
  return a;
}

}  // namespace

class ConsentTest : public ServicesTest {
 protected:
  // Changes the simulator alone. The flags in ConsentManager keep their old values until consent
  // is gathered again or the form is answered. Leaving out the answers means Yes to all purposes.
  void SetGeography(sdk::ConsentGeography geography,
                    std::array<PurposeAnswer, sdk::SimConfig::kPurposes> answers = Answers({})) {
    env.control->Update([&](sdk::SimConfig& c) {
      c.consentGeography = geography;
      c.purposes = answers;
    });
  }
  // Must run before consent is gathered. The assertion leaves this helper and not the calling
  // test, so after a timeout the test is marked failed but still runs on.
  void StartMediation() {
    sims.mediation->InitializeSdk();
    ASSERT_TRUE(sdk_test::WaitFor([&] { return sims.mediation->IsInitialized(); }));
  }
};

TEST_F(ConsentTest, BothFlagsReadFalseBeforeTheFirstOutcome) {
  EXPECT_FALSE(ConsentManager::isEurArea());
  EXPECT_FALSE(ConsentManager::isPersonalized());
}

TEST_F(ConsentTest, TheSevenExaminedPurposesDecidePersonalisationInTheGdprArea) {
  struct Case {
    std::array<PurposeAnswer, sdk::SimConfig::kPurposes> answers;
    const char* pattern;
    bool personalized;
  };
  // The pattern has one digit for each of purposes 1, 2, 3, 4, 7, 9 and 10, in that order.
  // Refusing 9 clears the sixth digit and gives 1111101; refusing 1 and leaving 7 unanswered
  // clears the first and fifth and gives 0111011. An unanswered purpose counts as a refusal, and a
  // single 0 is enough to turn personalisation off.
  const Case cases[] = {
      {Answers({}), "1111111", true},
      // Purposes 5, 6, 8 and 11 are not examined.
      {Answers({{5, PurposeAnswer::No},
                {6, PurposeAnswer::None},
                {8, PurposeAnswer::No},
                {11, PurposeAnswer::No}}),
       "1111111", true},
      {Answers({{9, PurposeAnswer::No}}), "1111101", false},
      {Answers({{10, PurposeAnswer::None}}), "1111110", false},
      {Answers({{1, PurposeAnswer::No}, {7, PurposeAnswer::None}}), "0111011", false},
  };
  StartMediation();
  for (const Case& c : cases) {
    // ElementsAre below wants exactly the two lines of this round, so lines from start-up and
    // earlier cases have to go.
    env.journal->Clear();
    SetGeography(sdk::ConsentGeography::Gdpr, c.answers);
    ConsentManager::GatherConsent();
    EXPECT_TRUE(ConsentManager::isEurArea());
    EXPECT_EQ(ConsentManager::isPersonalized(), c.personalized) << c.pattern;
    // The default of -1 tells a flag that was never stored from one stored as 0.
    EXPECT_EQ(engine::Prefs::GetInt("Consent_isPersonalized", -1), c.personalized ? 1 : 0);
    EXPECT_EQ(engine::Prefs::GetInt("Consent_isEurArea", -1), 1);
    EXPECT_THAT(PluginLines(), ElementsAre(std::string("Consent AquiredPurpose : ") + c.pattern,
                                           std::string("isPersonalized = ") +
                                               (c.personalized ? "True" : "False") + ", isEurArea = True"));
  }
}

TEST_F(ConsentTest, OutsideTheGdprAreaPurposesAreNotExaminedAndAdsArePersonalised) {
  // Purpose 9 is refused on purpose: inside the GDPR area this answer would switch personalisation
  // off. Here it has no effect, and the line with the purpose pattern is missing from the log.
  SetGeography(sdk::ConsentGeography::Other, Answers({{9, PurposeAnswer::No}}));
  StartMediation();
  ConsentManager::GatherConsent();
  EXPECT_FALSE(ConsentManager::isEurArea());
  EXPECT_TRUE(ConsentManager::isPersonalized());
  EXPECT_THAT(PluginLines(), ElementsAre("isPersonalized = True, isEurArea = False"));
}

TEST_F(ConsentTest, ThePrivacySettingsButtonShowsOnlyInTheGdprArea) {
  for (const bool eea : {false, true}) {
    // Sets the flag directly, so no mediation start is needed. It is set before the button is
    // built, and the button's state is read after one frame.
    ConsentManager::isEurArea(eea);
    engine::GameObject& settingsPanel = world->CreateObject("Settings");
    settingsPanel.AddComponent<engine::Canvas>();
    ConsentSettings& settings =
        services_panels::BuildPrivacySettingsButton(settingsPanel.transform(), ServicesFlowConfig{});
    Step();
    ASSERT_TRUE(settings.SettingsBtn);
    EXPECT_EQ(settings.SettingsBtn->activeSelf(), eea);
    world->Destroy(settingsPanel);
    Step();
  }
}

TEST_F(ConsentTest, TwoQuickTapsOpenOneFormRequestAndTheNewAnswersAreApplied) {
  // Starts from a refusal, so that the later change to personalised can only come from the answers
  // given in the form.
  SetGeography(sdk::ConsentGeography::Gdpr, Answers({{9, PurposeAnswer::No}}));
  StartMediation();
  ConsentManager::GatherConsent();
  ASSERT_FALSE(ConsentManager::isPersonalized());
  ConsentManager::isEurArea(true);

  engine::GameObject& panel = world->CreateObject("Settings");
  panel.AddComponent<engine::Canvas>();
  ConsentSettings& settings =
      services_panels::BuildPrivacySettingsButton(panel.transform(), ServicesFlowConfig{});
  Step();
  engine::Button* button = settings.SettingsBtn->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);

  // The player changes their mind in the form.
  SetGeography(sdk::ConsentGeography::Gdpr, Answers({}));
  env.journal->Clear();
  // No frame runs between the two clicks. The first sets isLoading and the second finds it set,
  // which leaves one form request and one toast in the journal.
  button->Click();
  button->Click();
  EXPECT_TRUE(settings.isLoading);
  ASSERT_TRUE(StepUntil([&] { return !settings.isLoading; }));

  EXPECT_EQ(Journal("mediation", "show_consent_form").size(), 1u);
  EXPECT_THAT(Toasts(), ElementsAre("Loading Consent!"));
  EXPECT_TRUE(ConsentManager::isPersonalized());
  EXPECT_EQ(Journal("mediation", "set_has_user_consent").back()["consent"], true);
  EXPECT_THAT(PluginLines(), Contains("Applying Consent Settings..."));
  EXPECT_EQ(PluginLines().back(), "Consent Successfully updated for existing user!");

  // Once answered, the button works again.
  button->Click();
  ASSERT_TRUE(StepUntil([&] { return !settings.isLoading; }));
  // The journal was not cleared after the first form, so this total counts both.
  EXPECT_EQ(Journal("mediation", "show_consent_form").size(), 2u);
}

TEST_F(ConsentTest, AFormThatCannotBeShownLeavesTheFlagsAndFreesTheButton) {
  SetGeography(sdk::ConsentGeography::Gdpr, Answers({{9, PurposeAnswer::No}}));
  StartMediation();
  ConsentManager::GatherConsent();
  // The answers become all Yes together with the error. If the failure path read them anyway,
  // isPersonalized would turn true, so the false checked below shows that nothing was applied.
  env.control->Update([](sdk::SimConfig& c) {
    c.consentFormError = "no form";
    c.purposes = Answers({});
  });
  env.journal->Clear();
  engine::GameObject& holder = world->CreateObject("Holder");
  // The component stands alone here, without the button, and OpenSettings is called directly.
  // isLoading must clear after an error too, or later taps would be ignored.
  ConsentSettings& settings = holder.AddComponent<ConsentSettings>();
  settings.OpenSettings();
  ASSERT_TRUE(StepUntil([&] { return !settings.isLoading; }));
  EXPECT_FALSE(ConsentManager::isPersonalized());
  EXPECT_THAT(PluginLines(),
              ElementsAre("Failed to show consent privacy settings with error.Message : no form and "
                          "error.CmpMessage : consent platform: no form"));
  EXPECT_THAT(Journal("mediation", "set_has_user_consent"), IsEmpty());
}

// The whole start-up: the mediation SDK becomes ready, consent is gathered and handed to every service.
class ConsentStartUpTest : public ConsentTest {
 protected:
  // The options hold a pointer to the local settings, so the build and the first frame both run
  // while it is in scope. Mediation and direct units get different ids.
  AdsManager& BuildAds() {
    sdk::ServiceSettings settings;
    settings.mediation.interstitial = "max-inter";
    settings.mediation.rewarded = "max-rewarded";
    settings.direct.rewarded = "direct-rewarded";
    settings.direct.interstitial = "direct-inter";
    AdsSetup::Options options;
    options.settings = &settings;
    AdsManager& ads = AdsSetup::Build(*world, options);
    Step();
    return ads;
  }

  void StartUpAndCheck(bool personalized) {
    AdsManager& ads = BuildAds();
    ads.InitializeSDKs();
    // The call to the mediation SDK is the sign that consent was gathered. Settling afterwards
    // gives the other services time to journal theirs before they are read.
    ASSERT_TRUE(StepUntil([&] { return !Journal("mediation", "set_has_user_consent").empty(); }));
    SettleSimulators();

    EXPECT_EQ(ConsentManager::isPersonalized(), personalized);
    EXPECT_EQ(Journal("mediation", "set_has_user_consent").back()["consent"], personalized);
    const auto consent = Journal("firebase", "set_consent");
    // Guards the back() calls below, which are undefined on an empty list.
    ASSERT_FALSE(consent.empty());
    for (const char* kind : {"AdStorage", "AnalyticsStorage", "AdUserData", "AdPersonalization"})
      EXPECT_EQ(consent.back()["consent"][kind], personalized ? "Granted" : "Denied") << kind;
    const auto sharing = Journal("adjust", "track_third_party_sharing");
    ASSERT_FALSE(sharing.empty());
    // Fixed at 1 because both tests using this helper set the GDPR geography; the second option is
    // the one that follows the player's answer.
    EXPECT_EQ(sharing.back()["granularOptions"][0]["value"], "1");  // eea
    EXPECT_EQ(sharing.back()["granularOptions"][1]["value"], personalized ? "1" : "0");
    EXPECT_THAT(MetricaEvents("Monetization"),
                Contains(std::string(R"({"PersonalizedAds":")") + (personalized ? "True" : "False") + "\"}"));

    // Every direct-network request from now on carries the answer.
    env.journal->Clear();
    ASSERT_TRUE(ads.Admob);
    ads.Admob->RequestRewardedAd();
    ASSERT_TRUE(StepUntil([&] { return !Journal("direct", "load_rewarded").empty(); }));
    // The npa value runs opposite to the flag: personalised ads send 0, refused ones send 1.
    EXPECT_EQ(Journal("direct", "load_rewarded").back()["extras"]["npa"], personalized ? "0" : "1");
  }
};

TEST_F(ConsentStartUpTest, GdprUserWhoRefusedPurposeNineGetsNoPersonalisationAnywhere) {
  SetGeography(sdk::ConsentGeography::Gdpr, Answers({{9, PurposeAnswer::No}}));
  StartUpAndCheck(/*personalized=*/false);
}

TEST_F(ConsentStartUpTest, GdprUserWhoConsentedToAllGetsPersonalisationEverywhere) {
  SetGeography(sdk::ConsentGeography::Gdpr, Answers({}));
  StartUpAndCheck(/*personalized=*/true);
}
