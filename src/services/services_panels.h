// The services' interface, built as widget trees in code: the splash with the age gate and policy
// acceptance, the loading bar, the no-internet panel and the star rating panel. Each builder wires the
// components' designer-set fields to the widgets it makes.
#pragma once

#include "services/services_flow_config.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class SplashPopup;
class AgeRatingPopup;
class ConsentSettings;
class TestAds;
class AdsManagerLink;
class FakeRating;

namespace services_panels {

// Canvas sort orders: the splash under everything, the blocking panels over the game's interface.
constexpr int kSplashSortOrder = 0;
constexpr int kRatingSortOrder = 50;
constexpr int kNoInternetSortOrder = 100;
constexpr int kTestScreenSortOrder = 60;

// Under `root` (which carries the SplashPopup): canvas, background, title, the policy panel with the
// age gate, and the loading panel. Fills the splash's and the age gate's fields.
void BuildSplash(engine::GameObject& root, SplashPopup& splash, const ServicesFlowConfig& config);
// The no-internet panel template's content (root gets the NoInternetPanel).
void BuildNoInternetPanel(engine::GameObject& root, const ServicesFlowConfig& config);
// The star panel template's content (root gets the FakeReviewPanel).
void BuildReviewPanel(engine::GameObject& root, const ServicesFlowConfig& config);
// A privacy-settings button under a settings panel; its object carries the ConsentSettings.
ConsentSettings& BuildPrivacySettingsButton(engine::Transform& parent, const ServicesFlowConfig& config);

// The developers' ad test screen on its own canvas under `root`: an "ADS" corner button that opens a
// panel of buttons, one per TestAds operation, plus a rewarded ad through a RewardedAdAdapter and the
// older star pop-up, all reaching the manager through `ads`. `root` gets the TestAds. The corner button
// shows only while logs are switched on.
TestAds& BuildAdTestScreen(engine::GameObject& root, AdsManagerLink& ads);
// The older star pop-up (FakeRating) on its own canvas under `root`, hidden until asked for.
FakeRating& BuildFakeRatingPopup(engine::GameObject& root);

}  // namespace services_panels
