// A button that opens the privacy-policy page through the ads manager.
#pragma once

#include "platform/engine/core/component.h"

class PrivacyPolicyBtn final : public engine::Component {
 public:
  void VisitWebsite();
};
