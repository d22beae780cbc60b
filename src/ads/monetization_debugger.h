// A hidden switch for the very first start on a device: an invisible "Use Logs" button over the
// bottom-right corner that switches logging on for good after a few presses. Its object destroys
// itself 10 seconds after its first frame.
#pragma once

#include <functional>
#include <string_view>

#include "ads/ads_links.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class MonetizationDebugger final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "MonetizationDebugger";
  static constexpr int kUnlockCount = 5;
  static constexpr float kLifetimeSeconds = 10;

  // x, y from the top-left of the screen, in pixels (the immediate-mode pass's convention).
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
  };

  // `services` shows the "Logs Enabled" toast.
  MonetizationDebugger(float screenWidth, float screenHeight, AdsServicesLink& services);

  int logsCount = 0;
  float width = 0.2f;
  float height = 0.25f;
  Rect bottomRight;
  engine::Color transparent{1, 1, 1, 0};

  // One press of the hidden button.
  void Press();

  // The immediate-mode button: draws `label` over `area` with `tint`, true when pressed this frame.
  // Installed by the interface module.
  static inline std::function<bool(const Rect& area, std::string_view label, engine::Color tint)> drawButton;

  void OnImmediateGui() override;

 protected:
  void OnStart() override;

 private:
  AdsServicesLink& services_;
};
