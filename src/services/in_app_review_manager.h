// Decides when to ask the player for a rating (at most once per run, never after a submitted star
// panel), owns the star panel's instance, and launches the store's review flow. Lives on the ads
// manager's object.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}
class InAppReviewMobile;

class InAppReviewManager final : public engine::Component {
 public:
  // Where the star panel template lies among the loadable resources.
  std::string resourcePath = "Services/FakeReviewPanel";
  engine::Ref<InAppReviewMobile> appReview;
  engine::Ref<engine::GameObject> Panel;
  // The prompt was already requested in this run.
  bool flag = false;

  // Called by the ads manager's start-up routine.
  void Initialize();
  void ShowFakePanel();
  void LaunchReview();
  void HidePanel();

  // The live manager on the ads manager's object, or null.
  static InAppReviewManager* Current();
};
