// The first scene's start-up controller: activates AppMetrica, shows the age gate and the policy to a
// new player (a returning one goes straight on), then starts the services layer and loads the game
// scene behind a timed loading bar.
#pragma once

#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Image;
class AsyncLoad;
}  // namespace engine

class SplashPopup final : public engine::Component {
 public:
  // The age gate and policy panel.
  engine::Ref<engine::GameObject> PolicyPanel;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::Image> LoadingBar;
  float LoadingDuration = 7;
  // Build index of the game scene.
  int LevelToLoadIndex = 1;

  // Bound to the policy panel's accept button; no age is reported.
  void Accept();
  // Bound to the privacy-policy link.
  void VisitWebsite();
  // AppMetrica with the build's API key; a first activation does not count as an update.
  static void Activate();

  // The running load of the game scene (none before AgeRatingDone).
  const std::shared_ptr<engine::AsyncLoad>& loadOperation() const { return loadOperation_; }

 protected:
  void OnStart() override;

 private:
  friend class AgeRatingPopup;

  void AgeRatingDone();
  engine::Routine LoadNextLevel();

  std::shared_ptr<engine::AsyncLoad> loadOperation_;
  bool loading_ = false;
};
