#include "app/game_scene_services.h"

#include "ads/avoid_app_open.h"
#include "ads/remote_interstitial_value.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_rect.h"
#include "services/consent_settings.h"
#include "services/services_panels.h"
#include "services/services_setup.h"
#include "ui/ui_builder.h"

namespace app {

void AddGameSceneServices(engine::World& world, const GameUi& ui, const AdsLinks& ads) {
  // Before the game manager wakes: its first level preparation already applies the remote delays.
  world.CreateObject("RemoteInterstitialValue").AddComponent<RemoteInterstitialValue>(*ads.services);

  world.CreateObject("AvoidAppOpen").AddComponent<AvoidAppOpen>(ads);

  // Developers' aids, reached once logs are switched on (the first start's hidden switch): the ad test
  // screen, and the older star pop-up it can open. The scene's pop-up replaces the one carried over.
  services_panels::BuildAdTestScreen(world.CreateObject("AdTestScreen"), *ads.manager);
  services_panels::BuildFakeRatingPopup(world.CreateObject("FakeRating"));

  if (ui.settingsPanel) {
    // Between the settings card and the back button; it shows itself only in the consent area.
    ConsentSettings& consent =
        services_panels::BuildPrivacySettingsButton(ui.settingsPanel->transform(), ServicesSetup::Config());
    if (auto* rect = consent.gameObject().GetComponent<engine::UiRect>())
      rect->SetAnchored({0.5f, 0}, {0, 590}, {640, 130});
  }
}

}  // namespace app
