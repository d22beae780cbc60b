/*
 * Switches the game's full-screen panels and runs the short effects laid over them. Panel changes,
 * including those of StartGame and GameOver, go through OnPanelChanged, which hides the current
 * panel, shows the requested one and records it in currentPanel. The headshot badge is a chain of
 * two tweens, a pop-in whose completion starts a fade, and the fade's completion resets the badge.
 * Tween callbacks hold references that they test first, since they may run after their object is
 * gone.
 */
#include "ui/ui_manager.h"

#include <string>

#include "platform/engine/log/log.h"
#include "platform/engine/ui/image.h"

// There is no default case; a value outside the enumeration drops out of the switch to "Unknown".
const char* PanelName(Panel panel) {
  switch (panel) {
    case Panel::None:
      return "None";
    case Panel::MainMenu:
      return "MainMenu";
    case Panel::Gameplay:
      return "Gameplay";
    case Panel::Complete:
      return "Complete";
    case Panel::Fail:
      return "Fail";
    case Panel::Settings:
      return "Settings";
    case Panel::Shop:
      return "Shop";
  }
  return "Unknown";
}

void UIManager::StartGame() {
  if (RestartBtn) RestartBtn->SetActive(false);
  OnPanelChanged(Panel::Gameplay);
}

void UIManager::OnPanelChanged(Panel newPanel) {
  // Asking for the panel already shown does nothing, so it is not switched off and on again.
  if (newPanel == currentPanel.panel) return;
  if (currentPanel.panel != Panel::None && currentPanel.panelObject)
    currentPanel.panelObject->SetActive(false);
  for (const PanelInfo& info : gamePanels) {
    // The first entry for the panel decides. If its object is gone the search stops there and ends
    // in the same error as a panel that is not listed.
    if (info.panel != newPanel) continue;
    if (info.panelObject) {
      info.panelObject->SetActive(true);
      currentPanel = info;
      return;
    }
    break;
  }
  engine::Log::Error(std::string("Panel ") + PanelName(newPanel) + " not found in gamePanels array.");
}

void UIManager::GameOver(bool complete) {
  OnPanelChanged(complete ? Panel::Complete : Panel::Fail);
  if (RestartBtn) RestartBtn->SetActive(false);
}

// Raises the flash's alpha from its present value to 1 in half a second. The elastic ease swings
// around the target before it settles.
void UIManager::ShowHitEffect() {
  if (!hitPanel) return;
  hitPanel->SetActive(true);
  engine::Image* image = hitPanel->GetComponent<engine::Image>();
  if (!image) return;
  engine::Ref<engine::Image> ref(image);
  engine::TweenFloat([ref] { return ref ? ref->color.a : 0.0f; },
                     [ref](float a) {
                       if (ref) ref->SetAlpha(a);
                     },
                     1.0f, 0.5f, image)
      .SetEase(engine::Ease::OutElastic);
}

// Puts the badge back to its state before the pop-in. Rewinding the fade restores the alpha it
// took away, without which the next badge would start out transparent.
void UIManager::HideHeadshot() {
  if (headshotAnimation1) headshotAnimation1.Rewind();
  if (headshotAnimation2) headshotAnimation2.Rewind();
  if (!headshotNotification) return;
  headshotNotification->transform().SetLocalScale({0, 0, 0});
  headshotNotification->SetActive(false);
}

// Pops the badge up in 0.5 seconds, then fades it for 1 second, so one run lasts 1.5 seconds. A
// headshot during that time resets the badge and starts over.
void UIManager::ShowHeadshot() {
  if (!headshotNotification) return;
  if (headshotAnimation1) {
    HideHeadshot();
    // The rewound tweens are replaced below; kill them so they do not pile up in the pool.
    headshotAnimation1.Kill();
    headshotAnimation2.Kill();
  }
  headshotNotification->SetActive(true);
  engine::Ref<UIManager> self(this);
  // Auto-kill is off so that the finished tween can still be rewound by HideHeadshot; in return it
  // has to be killed by hand.
  headshotAnimation1 =
      engine::TweenScale(headshotNotification->transform(), 1.0f, 0.5f)
          .SetEase(engine::Ease::OutBack)
          .SetAutoKill(false)
          .OnComplete([self] {
            // Half a second has passed since the start, so both the manager and the badge are
            // checked again.
            if (!self || !self->headshotNotification) return;
            engine::Transform& badge = self->headshotNotification->transform();
            engine::Image* image = badge.childCount() > 0
                                       ? badge.GetChild(0)->gameObject().GetComponent<engine::Image>()
                                       : nullptr;
            if (!image) return;
            engine::Ref<engine::Image> ref(image);
            // Created only now, so the fade cannot overlap the pop-in. It acts on the image of the
            // badge's first child.
            self->headshotAnimation2 = engine::TweenFloat([ref] { return ref ? ref->color.a : 0.0f; },
                                                          [ref](float a) {
                                                            if (ref) ref->SetAlpha(a);
                                                          },
                                                          0.0f, 1.0f, image)
                                           .SetEase(engine::Ease::InQuad)
                                           .SetAutoKill(false)
                                           .OnComplete([self] {
                                             if (!self) return;
                                             self->HideHeadshot();
                                             // Rewound, they have done their work; do not keep them in the
                                             // pool.
                                             self->headshotAnimation1.Kill();
                                             self->headshotAnimation2.Kill();
                                           });
          });
}

void UIManager::UpdateLevelNumber(int level) {
  if (levelText) levelText->SetText("LEVEL " + std::to_string(level));
}

void UIManager::ShowResources(int value) {
  if (resourceText) resourceText->SetText(std::to_string(value));
}

engine::GameObject* UIManager::GetFocusPanel() const {
  return focusPanel.get();
}

// These two tweens do not kill themselves on completion, so they are ended with their owner.
void UIManager::OnDestroy() {
  headshotAnimation1.Kill();
  headshotAnimation2.Kill();
}
