// The game scene's screen-space interface: exactly one full-screen panel is shown at a time (main menu,
// gameplay overlay, complete, fail, settings, shop), plus the overlay effects of play: the hit flash,
// the headshot badge, the level number and the coin counter.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/text.h"

enum class Panel : std::int32_t {
  None = 0,
  MainMenu = 1,
  Gameplay = 2,
  Complete = 3,
  Fail = 4,
  Settings = 5,
  Shop = 6,
};

// The enumeration name ("Shop"); "Unknown" for a value outside the list.
const char* PanelName(Panel panel);

struct PanelInfo {
  Panel panel = Panel::None;
  engine::Ref<engine::GameObject> panelObject;
};

class UIManager : public engine::Component {
 public:
  std::vector<PanelInfo> gamePanels;
  PanelInfo currentPanel;
  engine::Ref<engine::Text> resourceText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> headshotNotification;
  engine::Ref<engine::GameObject> focusPanel;
  engine::Ref<engine::GameObject> hitPanel;
  engine::Ref<engine::GameObject> RestartBtn;
  // The settings panel's slide-in animation, kept for the scene; nothing here plays it.
  engine::Tween SettingPanel;
  engine::Tween headshotAnimation1;
  engine::Tween headshotAnimation2;

  void StartGame();
  void OnPanelChanged(Panel newPanel);
  void GameOver(bool complete);
  void ShowHitEffect();
  void ShowHeadshot();
  void UpdateLevelNumber(int level);
  void ShowResources(int value);
  engine::GameObject* GetFocusPanel() const;

 protected:
  void OnDestroy() override;

 private:
  void HideHeadshot();
};
