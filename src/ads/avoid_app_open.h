// Cancels the show-on-load app-open ad once the player starts touching the screen: the first touch
// after the first second of its object's life, once per process.
#pragma once

#include "ads/ads_links.h"
#include "platform/engine/core/component.h"

class AvoidAppOpen final : public engine::Component {
 public:
  // The touches come from the services link; the cancel goes to the manager link.
  explicit AvoidAppOpen(const AdsLinks& links) : links_(links) {}

  static constexpr float kGraceSeconds = 1;

  static inline bool flag = true;
  float timer = 0;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  AdsLinks links_;
};
