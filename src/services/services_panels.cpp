#include "services/services_panels.h"

#include "platform/engine/core/game_object.h"
#include "services/consent_settings.h"
#include "services/fake_review_panel.h"
#include "services/no_internet_panel.h"
#include "services/splash_popup.h"

namespace services_panels {

void BuildSplash(engine::GameObject&, SplashPopup&, const ServicesFlowConfig&) {}

void BuildNoInternetPanel(engine::GameObject& root, const ServicesFlowConfig& config) {
  NoInternetPanel& panel = root.AddComponent<NoInternetPanel>();
  panel.PauseTimeScale = config.pauseTimeScale;
  panel.MuteAudioListner = config.muteAudioListener;
}

void BuildReviewPanel(engine::GameObject& root, const ServicesFlowConfig&) {
  root.AddComponent<FakeReviewPanel>();
}

ConsentSettings& BuildPrivacySettingsButton(engine::Transform& parent, const ServicesFlowConfig&) {
  return parent.gameObject().AddComponent<ConsentSettings>();
}

}  // namespace services_panels
