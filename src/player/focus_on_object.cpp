/*
 * Lets several markers share the one focus panel found through the game manager. StartFocus shows
 * the panel and makes this marker its owner, then OnLateUpdate projects the target to the screen
 * each frame and moves the panel there. StopFocus hides the panel and disables the marker, and the
 * two routines run these calls after a wait. Ownership decides which marker may move or hide the
 * panel.
 */
#include "player/focus_on_object.h"

#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_rect.h"
#include "player/focus_panel.h"

namespace {

FocusPanel* ScenePanel() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->focusPanel.get() : nullptr;
}

}  // namespace

bool FocusOnObject::IsTutorialLevel() {
  // A missing manager or level counts as no tutorial, which turns starting, stopping and following
  // into no-ops.
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->levelManager) return false;
  LevelInfo* level = gm->levelManager->currentLevel.get();
  return level && level->isTutorial;
}

void FocusOnObject::OnStart() {
  if (otherThanEnemy) StartFocus();
}

void FocusOnObject::StartFocus() {
  if (!IsTutorialLevel()) return;
  // A marker stopped by a hit is started again when its enemy recovers; it has to follow it again
  // too, or the panel would stand where the enemy was hit.
  SetEnabled(true);
  FocusPanel* panel = ScenePanel();
  FocusPanelObject = panel ? &panel->gameObject() : nullptr;
  if (FocusPanelObject) FocusPanelObject->SetActive(true);
  isActive = true;
  canFocus = true;
  if (panel) {
    // The latest marker to start takes over the panel, title and size included; earlier ones stay
    // active but stop moving it.
    panel->owner = this;
    panel->SetText(Title);
    panel->SetCustomWidthHeight(focusSize.x, focusSize.y);
  }
  if (autoDisable) {
    if (panel) panel->SetStaticTitle({0, 0});
    StartRoutine(StopFocusAfterDelay());
  }
}

void FocusOnObject::StopFocus() {
  if (!IsTutorialLevel()) return;
  isActive = false;
  canFocus = false;
  if (FocusPanelObject) {
    auto* panel = FocusPanelObject->GetComponent<FocusPanel>();
    // A marker that no longer owns the panel leaves it to the one that does.
    const bool owns = !panel || !panel->owner || panel->owner.get() == this;
    if (owns) {
      FocusPanelObject->SetActive(false);
      if (panel) {
        panel->ResetTitle();
        panel->owner.reset();
      }
    }
  }
  // Ends the late updates, and happens even when another marker keeps the panel.
  SetEnabled(false);
  engine::Log::Info("StopFocus");
}

engine::Routine FocusOnObject::StartFocusWithDelay(float delay) {
  co_await engine::WaitSeconds{delay};
  StartFocus();
}

engine::Routine FocusOnObject::StopFocusAfterDelay() {
  co_await engine::WaitSeconds{autoDisableTime};
  StopFocus();
}

void FocusOnObject::OnLateUpdate() {
  if (canFocus && IsTutorialLevel()) OnFocus();
}

void FocusOnObject::OnFocus() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vec3 world = (focusTarget ? focusTarget->transform() : transform()).position() + Offset;
  // Stored before the ownership check, so screenPos stays current for a marker that does not own
  // the panel.
  screenPos = camera->WorldToScreenPoint(world);
  engine::GameObject* panel = FocusPanelObject.get();
  if (!panel) return;
  if (auto* focusPanel = panel->GetComponent<FocusPanel>();
      focusPanel && focusPanel->owner && focusPanel->owner.get() != this)
    return;
  if (auto* rect = panel->GetComponent<engine::UiRect>())
    rect->SetScreenPosition({screenPos.x, screenPos.y});
  else
    panel->transform().SetPosition(screenPos);
}
