// The bot's frame: what it looks at each update and which job it hands the update to, the watch on
// level ends, and its seeded generator. The jobs live beside this file:
//   autoplay_panels.cpp   the main menu, the end panels, popups and full-screen ads
//   autoplay_buttons.cpp  pressing interface buttons the way a finger does
//   autoplay_play.cpp     the fight: when to shoot, at whom, tap or grab
//   autoplay_targets.cpp  what is worth a shot: enemies, their heads and bodies, props, hostages
//   autoplay_aim.cpp      where on the screen to touch so the web goes where it should
//   autoplay_taps.cpp     the playing finger: taps, holds, drags and releases
#include "app/autoplay.h"

#include <string>

#include "game/game_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_system.h"
#include "ui/ui_manager.h"

namespace app {

using engine::GameObject;
using engine::Vec2;

// ---------------------------------------------------------------- helpers

std::uint64_t BotRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float BotRandom::Unit() {
  // 24 bits: every value is exact in a float and below 1.
  return static_cast<float>(Next() >> 40) / 16777216.0f;
}

int BotRandom::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

// ---------------------------------------------------------------- the frame

void Autoplay::OnCreate() {
  rng_ = BotRandom(config.seed);
  grabOffset_ = rng_.Below(config.grabEvery);
  engaged_.reserve(64);
  candidates_.reserve(32);
  enemyScratch_.reserve(64);
  propScratch_.reserve(32);
  hostageScratch_.reserve(8);
  buttonScratch_.reserve(32);
}

void Autoplay::OnDisable() {
  LiftFinger();
}

void Autoplay::OnUpdate() {
  const float realDt = world().time().unscaledDeltaTime();
  clock_ += realDt;

  GameManager* gm = GameManager::instance.get();
  WatchLevelEnd(gm);
  if (AdvancePress()) return;

  if (HandleAd(realDt)) {
    activity_ = AutoplayActivity::WatchingAd;
    return;
  }

  UIManager* ui = gm ? gm->uiManager.get() : nullptr;
  const Panel panel = ui ? ui->currentPanel.panel : (gm ? Panel::Gameplay : Panel::None);
  GameObject* panelObject = ui ? ui->currentPanel.panelObject.get() : nullptr;

  if (gesture_.kind != GestureKind::None) {
    // A touch belongs to play: a level end or any panel but the gameplay overlay ends it.
    if (!gm || gm->isGameover || panel != Panel::Gameplay) {
      LiftFinger();
    } else {
      AdvanceGesture(realDt);
      return;
    }
  }

  if (HandlePopups()) {
    activity_ = AutoplayActivity::Popup;
    return;
  }
  if (!gm) {
    activity_ = AutoplayActivity::Waiting;
    EnterPanel(-1);
    return;
  }

  EnterPanel(static_cast<int>(panel));
  if (ui && panel != Panel::None && !(panelObject && panelObject->activeInHierarchy())) {
    activity_ = AutoplayActivity::Waiting;
    return;
  }
  switch (panel) {
    case Panel::MainMenu:
      HandleMainMenu(*gm);
      break;
    case Panel::Gameplay:
      Play(*gm);
      break;
    case Panel::Complete:
      HandleComplete(*panelObject);
      break;
    case Panel::Fail:
      HandleFail(*panelObject);
      break;
    default:
      activity_ = AutoplayActivity::Waiting;
      break;
  }
}

void Autoplay::WatchLevelEnd(GameManager* gm) {
  if (!gm) {
    watched_.reset();
    lastGameover_ = false;
    return;
  }
  if (watched_.get() != gm) {
    // A new game scene: whatever it starts with was not seen ending.
    watched_ = gm;
    lastGameover_ = gm->isGameover;
    levelIndexAtStart_ = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1);
    EnterPanel(-1);
    return;
  }
  if (!gm->isGameover && lastGameover_) levelIndexAtStart_ = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1);
  if (gm->isGameover && !lastGameover_) {
    // A won level advances the stored level number in the same step as isGameover. isLevelComplete
    // says less: from the sixth level on the annoying variant prepares the next level, clearing it,
    // in that very step.
    const bool won = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1) > levelIndexAtStart_;
    (won ? stats_.levelsWon : stats_.levelsLost)++;
    engine::Log::Info(std::string("Autoplay : level ") + (won ? "won" : "lost") + " (" +
                      std::to_string(stats_.levelsWon) + " won, " + std::to_string(stats_.levelsLost) +
                      " lost)");
    if (onLevelFinished) onLevelFinished(won);
  }
  lastGameover_ = gm->isGameover;
}

void Autoplay::EnterPanel(int panel) {
  if (panel == panel_) return;
  panel_ = panel;
  panelSince_ = clock_;
  lastClick_ = -1;
  choice_ = PanelChoice::None;
  choseAd_ = false;
  adClickedAt_ = -1;
}

engine::InputSystem* Autoplay::Input() const {
  return world().GetSystem<engine::InputSystem>();
}

engine::UiSystem* Autoplay::Ui() const {
  return world().GetSystem<engine::UiSystem>();
}

Vec2 Autoplay::ScreenSize() const {
  return Vec2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

}  // namespace app
