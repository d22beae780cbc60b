// The in-game star panel: stars, an optional submit button and an optional thank-you page. A submit
// reports the stars, marks the device as rated for good, and sends players who gave more than three
// stars to the store's review flow.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Button;
}  // namespace engine
class InAppReviewManager;

class FakeReviewPanel final : public engine::Component {
 public:
  static constexpr const char* kHasRatedKey = "HasRated";

  engine::Ref<engine::GameObject> RatingPopup;
  std::vector<engine::Ref<engine::GameObject>> Stars;
  engine::Ref<engine::GameObject> ThanksPopup;
  engine::Ref<engine::Button> SubmitBtn;
  int StarsCount = 0;

  static bool HasRated();
  static void HasRated(bool value);

  // Bound to the star buttons (1 to 5).
  void Rate(int count);
  // Bound to the close button.
  void ReviewPanel_Hide();

 protected:
  void OnStart() override;

 private:
  void Submit();
  void HideThisPanel(InAppReviewManager* manager);
};
