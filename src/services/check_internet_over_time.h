// Polls the connection every 2 s of real time (so a paused game still polls) and reports changes.
#pragma once

#include <functional>

#include "platform/engine/core/component.h"

class CheckInternetOverTime final : public engine::Component {
 public:
  static constexpr float kInterval = 2;

  std::function<void(bool)> statusChanged;
  float timer = -1;
  bool status = true;

  void SetCallback(std::function<void(bool)> onStatusChange);

 protected:
  void OnUpdate() override;
};
