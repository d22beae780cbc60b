// The privacy-settings button of the settings panel: shown only in the GDPR area, it reopens the
// mediation SDK's consent form and applies the new answers.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}

class ConsentSettings final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SettingsBtn;
  // A consent form request is under way.
  bool isLoading = false;

  // Bound to the privacy-settings button.
  void OpenSettings();

 protected:
  void OnStart() override;
};
