/*
 * Shows and advances the progress towards the next locked skin whenever the panel is enabled. Init
 * reads the stored percentage, animates the image from there to ten points more, and saves the new
 * value or unlocks the skin at once, without waiting for the animation. Enabling the panel
 * therefore changes saved state, not just the picture.
 */
#include "ui/complete_panel.h"

#include <cmath>
#include <string>

#include "platform/engine/store/prefs.h"
#include "ui/shop.h"

void CompletePanel::OnEnable() {
  Init();
}

void CompletePanel::OnDisable() {
  // Only the animation is lost here; Init has already stored the progress.
  fill_.Kill();
}

void CompletePanel::Init() {
  fill_.Kill();
  if (!shop) return;
  const int i = shop->GetLockedSkinIndex();
  // A negative index means no skin is left to unlock: the dummy image fills from empty to full and
  // nothing is stored.
  if (i < 0) {
    if (percentageText) percentageText->gameObject().SetActive(false);
    if (!unlockDummyImage) return;
    unlockDummyImage->gameObject().SetActive(true);
    unlockDummyImage->SetFillAmount(0);
    // The callbacks run on later frames, so they hold a Ref and test it before each use.
    engine::Ref<engine::Image> dummy(unlockDummyImage);
    fill_ = engine::TweenFloat([dummy] { return dummy ? dummy->fillAmount() : 0.0f; },
                               [dummy](float f) {
                                 if (dummy) dummy->SetFillAmount(f);
                               },
                               1.0f, 1.5f, unlockDummyImage.get());
    return;
  }
  // Without this image the method ends before any progress is added.
  if (!unlockSkinImage) return;

  if (i < static_cast<int>(skinSprites.size())) unlockSkinImage->sprite = skinSprites[i];
  const int p = engine::Prefs::GetInt(SkinStatusKey(i), 0);
  unlockSkinImage->SetFillAmount(static_cast<float>(p) / 100.0f);
  if (percentageText) percentageText->SetText(std::to_string(p) + "%");

  // Single precision on purpose: ten steps of 0.1 land on 1.0 exactly, and the stored steps on 10 .. 90.
  const float target = static_cast<float>(p) / 100.0f + 0.1f;
  engine::Ref<engine::Image> image(unlockSkinImage);
  engine::Ref<engine::Text> label(percentageText);
  // With 30 stored, the fill runs from 0.3 to 0.4 while the label counts up from 30%; shown starts
  // at p because that text is already set.
  fill_ = engine::TweenFloat([image] { return image ? image->fillAmount() : 0.0f; },
                             [image](float f) {
                               if (image) image->SetFillAmount(f);
                             },
                             target, 1.5f, unlockSkinImage.get())
              .OnUpdate([image, label, shown = p]() mutable {
                if (!image || !label) return;
                // Only a new whole percent changes the label; no text is built on the other frames.
                const int percent = static_cast<int>(std::floor(image->fillAmount() * 100.0f));
                if (percent == shown) return;
                shown = percent;
                label->SetText(std::to_string(percent) + "%");
              });

  // A stored 90 reaches 1.0 and unlocks the skin; a stored 30 is saved as 40.
  if (target >= 1.0f) {
    if (skinUnlockedTitle) skinUnlockedTitle->SetActive(true);
    if (skinUnlockedParticle) skinUnlockedParticle->SetActive(true);
    shop->UnlockSkin(i);
  } else {
    engine::Prefs::SetInt(SkinStatusKey(i), static_cast<int>(std::floor(target * 100.0f)));
  }
}
