// The age gate: a slider of four age bands with its label and confirm button. The chosen band is
// reported to analytics on submit; then the splash goes on.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Slider;
class Text;
class Button;
}  // namespace engine
class SplashPopup;

class AgeRatingPopup final : public engine::Component {
 public:
  engine::Ref<SplashPopup> Splash;
  // Whole-number steps 0 to 3.
  engine::Ref<engine::Slider> sliderValue;
  engine::Ref<engine::Text> AgeText;
  engine::Ref<engine::Button> ageButton;
  // The chosen age band and its position.
  std::string temp;
  int index = 0;
  int a = 0, b = 0, c = 0;

  // "I'm <band>\nyears old".
  static std::string LabelFor(const std::string& band);

  // The band update for a slider value; values other than 0 to 3 keep the previous band.
  void OnValueChanged(float v);
  void OnSumbitAge();

 protected:
  void OnStart() override;
};
