/*
 * Turns the slider position into an age band and its label, and on confirm sends the band to
 * analytics before letting the splash go on. The start step runs one update by hand, so band and
 * label match the slider before the player touches it.
 */
#include "services/age_rating_popup.h"

#include "ads/ad_constants.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "services/analytics_manager.h"
#include "services/splash_popup.h"

namespace {
struct AgeBand {
  const char* temp;
  int index;
};
constexpr AgeBand kBands[] = {{"Below 13", 0}, {"13-16", 1}, {"16-18", 2}, {"above 18", 3}};
}  // namespace

std::string AgeRatingPopup::LabelFor(const std::string& band) {
  return "I'm " + band + "\nyears old";
}

void AgeRatingPopup::OnStart() {
  engine::Ref<AgeRatingPopup> self(this);
  if (ageButton)
    ageButton->onClick.Add([self] {
      if (self) self->OnSumbitAge();
    });
  if (sliderValue) {
    sliderValue->onValueChanged.Add([self](float v) {
      if (self) self->OnValueChanged(v);
    });
    OnValueChanged(sliderValue->value());
  } else {
    // Without a slider, -1 matches no band: the stored one stays and the label is just redrawn.
    OnValueChanged(-1);
  }
}

void AgeRatingPopup::OnValueChanged(float v) {
  for (int i = 0; i < 4; ++i) {
    // Exact comparison is enough because small whole numbers are exact in a float: 2 picks
    // "16-18", while 1.5 matches nothing.
    if (v == static_cast<float>(i)) {
      temp = kBands[i].temp;
      index = kBands[i].index;
    }
  }
  if (AgeText) AgeText->SetText(LabelFor(temp));
}

void AgeRatingPopup::OnSumbitAge() {
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"User Age", temp});
  AdConstants::AgeRatingDone();
  if (Splash) Splash->AgeRatingDone();
}
