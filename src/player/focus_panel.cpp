/*
 * Sets the title and bar size of the marker panel, skipping parts that are not assigned;
 * SetStaticTitle and ResetTitle both just show the title object.
 */
#include "player/focus_panel.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"

void FocusPanel::SetText(std::string_view t) {
  if (Title) Title->SetText(t);
}

void FocusPanel::SetCustomWidthHeight(float width, float height) {
  if (FocusBar) FocusBar->sizeDelta = {width, height};
}

void FocusPanel::SetStaticTitle(engine::Vec2) {
  if (Title) Title->gameObject().SetActive(true);
}

void FocusPanel::ResetTitle() {
  if (Title) Title->gameObject().SetActive(true);
}
