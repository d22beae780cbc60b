// Watches the connection and puts the blocking no-internet panel over the game while the device is
// offline. When to look is a setting: never by itself, every two seconds, or at every scene change.
// Lives on the ads manager's object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}

class InternetPanelManager final : public engine::Component {
 public:
  enum class PopupStatus : std::int32_t { OnDemand = 0, OnUpdateLoop = 1, OnSceneChange = 2 };

  PopupStatus Visibility = PopupStatus::OnSceneChange;
  // Where the panel template lies among the loadable resources.
  std::string resourcePath = "Services/NoInternetPanel";
  engine::Ref<engine::GameObject> Panel;

  // Called once by the ads manager's InitializeSDKs.
  void Initialize();
  // True removes the panel; false shows it (when the remote settings allow and none is up yet).
  void Hide(bool internetStatus);

  // The live manager on the ads manager's object, or null.
  static InternetPanelManager* Current();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ListenerId sceneListener_ = 0;
};
