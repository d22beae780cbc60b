// Designer-set values of the start-up flow and the services panels (assets/config/services_flow.json):
// the loading bar's duration, scenes, resource paths of the panel templates, when connectivity is
// checked, and the panels' texts. Every member has the default a player would find right; a damaged
// file or a bad member is one error line naming the file and the member, and the rest still applies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/internet_panel_manager.h"

struct ServicesFlowConfig {
  static constexpr const char* kPath = "config/services_flow.json";

  // Loading.
  float loadingDuration = 7;
  float progressAnimationMultiplier = 0.25f;
  std::string gameScene = "game";
  // The policy panel asks for an age band (true) or only for acceptance of the policy (false).
  bool ageGate = true;

  // Panel templates among the loadable resources.
  std::string noInternetPanelPath = "Services/NoInternetPanel";
  std::string reviewPanelPath = "Services/FakeReviewPanel";
  InternetPanelManager::PopupStatus internetVisibility = InternetPanelManager::PopupStatus::OnUpdateLoop;
  bool pauseTimeScale = true;
  bool muteAudioListener = true;

  // Texts.
  std::string gameTitle = "WEB FLING";
  std::string policyTitle = "Before you play";
  std::string policyBody =
      "We use your data to show ads and improve the game. Please confirm your age and accept our "
      "privacy policy to continue.";
  std::string policyLink = "Privacy Policy";
  std::string acceptLabel = "ACCEPT";
  std::string ageTitle = "How old are you?";
  std::string ageConfirmLabel = "CONFIRM";
  std::string loadingLabel = "Loading...";
  std::string noInternetTitle = "No Internet";
  std::string noInternetBody = "Please check your connection and try again.";
  std::string retryLabel = "RETRY";
  std::string reviewTitle = "Enjoying the game?";
  std::string reviewBody = "Tap a star to rate us!";
  std::string reviewSubmitLabel = "SUBMIT";
  std::string thanksTitle = "Thank you!";
  std::string thanksBody = "Your feedback helps us make the game better.";
  std::string privacySettingsLabel = "Privacy Settings";

  struct LoadResult;
  // Reads the file under the resource root; a missing file is an error and gives the defaults.
  static LoadResult Load(std::string_view resourcePath = kPath);
  static LoadResult Parse(std::string_view text, std::string_view origin);
};

struct ServicesFlowConfig::LoadResult {
  ServicesFlowConfig config;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};
