/*
 * Turns connection results into showing or removing one panel. Results come from the polling
 * component that Initialize adds, from the scene listener, or from a direct call, and all of them
 * end in Hide, which keeps at most one panel alive through the Panel reference.
 */
#include "services/internet_panel_manager.h"

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "services/check_internet_over_time.h"

InternetPanelManager* InternetPanelManager::Current() {
  if (AdsManager* ads = AdsManager::Instance())
    if (InternetPanelManager* panel = ads->InternetPanel.get()) return panel;
  if (!engine::World::HasCurrent()) return nullptr;
  return engine::World::Current().FindComponent<InternetPanelManager>();
}

void InternetPanelManager::Initialize() {
  // Visibility must have its final value before this call, because a later change to OnUpdateLoop
  // adds no checker.
  if (Visibility != PopupStatus::OnUpdateLoop) return;
  if (gameObject().GetComponent<CheckInternetOverTime>()) return;
  engine::Ref<InternetPanelManager> self(this);
  gameObject().AddComponent<CheckInternetOverTime>().SetCallback([self](bool status) {
    // The callback holds a reference that is tested first, since the checker may still report
    // after this manager is gone.
    if (self) self->Hide(status);
  });
}

void InternetPanelManager::OnEnable() {
  // Subscribed whatever the setting, which is read at each change: the scene composition may set it
  // after the component was enabled.
  engine::Ref<InternetPanelManager> self(this);
  sceneListener_ = world().activeSceneChanged.Add([self](const engine::SceneInfo&, const engine::SceneInfo&) {
    if (self && self->Visibility == PopupStatus::OnSceneChange) self->Hide(AdConstants::InternetAvailable());
  });
}

void InternetPanelManager::OnDisable() {
  if (sceneListener_) world().activeSceneChanged.Remove(sceneListener_);
  // Zero means not subscribed, so disabling twice removes the listener once.
  sceneListener_ = 0;
}

void InternetPanelManager::Hide(bool internetStatus) {
  if (internetStatus) {
    if (Panel) world().Destroy(*Panel);
    Panel.reset();
    return;
  }
  // The Panel test makes repeated offline reports harmless: with a check every two seconds, only
  // the first one creates a panel.
  if (!AdsManager::RemoteSettings().ShowInternetPopup || Panel) return;
  std::optional<engine::Template> recipe = engine::Resources::Load(resourcePath);
  if (!recipe) return;
  engine::GameObject& panel = world().Instantiate(*recipe);
  world().DontDestroyOnLoad(panel);
  Panel = &panel;
}
