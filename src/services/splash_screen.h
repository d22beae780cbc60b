// A splash with a popping logo and a loading bar that follows the real loading progress of the next
// scene; it also writes the first-launch defaults.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Image;
class AsyncLoad;
}  // namespace engine

class SplashScreen final : public engine::Component {
 public:
  static constexpr const char* kFirstTimeKey = "FirstTime";
  static constexpr const char* kSkin0Key = "Skin0Unlocked";

  engine::Ref<engine::Image> gameLogo;
  std::shared_ptr<engine::AsyncLoad> loadOperation;
  // Its parent object is the bar's frame.
  engine::Ref<engine::Image> progressBar;
  float currentValue = 0;
  float targetValue = 0;
  bool isLoading = false;
  // Fill units per second the bar may move.
  float progressAnimationMultiplier = 0.25f;
  std::string nextScene;

  // Reached through the first scene's wiring.
  void MyStart();
  // Skin 0 is owned from the first launch: written once, on the launch that finds "FirstTime" unset.
  static void WriteFirstLaunchDefaults();

 protected:
  void OnUpdate() override;
};
