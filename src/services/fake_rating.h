// The older star pop-up that scenes may carry; a newer instance replaces the older one. Nothing in the
// game opens it by itself.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Button;
}  // namespace engine

class FakeRating final : public engine::Component {
 public:
  static constexpr const char* kIsRatedKey = "IsRated";
  static constexpr const char* kRatingKey = "Rating";
  static inline FakeRating* instance = nullptr;

  engine::Ref<engine::GameObject> Popup;
  std::vector<engine::Ref<engine::GameObject>> stars;
  engine::Ref<engine::Button> Submit;
  int StarsCount = 0;

  void ShowFakeRatingPanel();
  void Rate(int count);

  ~FakeRating() override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnSubmit();
};
