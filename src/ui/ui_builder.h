// Builds the game scene's interface in code, portrait, on a 1080 x 1920 reference screen: the main menu,
// the gameplay overlay (restart, power-up, tutorial hints, victory banner), the level-complete panel
// with the skin progress and the reward dial, the fail panel, settings and the skin shop, plus the
// coin and level counters, the hit flash, the headshot badge and the tutorial focus marker. Designer
// values (colours, sizes, reward, skins and prices, coin burst) come from the UiConfig. Buttons reach
// the game manager that lives when they are tapped.
#pragma once

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "ui/ui_config.h"

namespace engine {
class World;
}

class UIManager;
class Shop;
class CompletePanel;
class FailPanel;
class UI_XRewardPanel;
class UI_StartRewards;
class CoinsGenerator;
class Tutorial;
class SFXController;
class FocusPanel;
class GameManager;
class QuitQuestion;

struct GameUi {
  engine::Ref<engine::GameObject> root;
  engine::Ref<UIManager> uiManager;
  engine::Ref<Shop> shop;
  engine::Ref<CompletePanel> completePanel;
  engine::Ref<FailPanel> failPanel;
  engine::Ref<UI_XRewardPanel> rewardPanel;
  engine::Ref<UI_StartRewards> startRewards;
  engine::Ref<CoinsGenerator> coinsGenerator;
  engine::Ref<Tutorial> tutorial;
  engine::Ref<FocusPanel> focusPanel;
  // Asked by the back key on the main menu.
  engine::Ref<QuitQuestion> quitQuestion;

  engine::Ref<engine::GameObject> startButton;
  engine::Ref<engine::GameObject> powerUpButton;
  engine::Ref<engine::GameObject> victoryImage;
  engine::Ref<engine::GameObject> sfxToggle;
  engine::Ref<engine::GameObject> vibrateToggle;
  // The settings panel's root, where the scene adds the services' own settings (the privacy settings).
  engine::Ref<engine::GameObject> settingsPanel;

  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Button> shopButton;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> settingsBackButton;
  engine::Ref<engine::Button> shopBackButton;
  engine::Ref<engine::Button> privacyButton;
  engine::Ref<engine::Button> rateButton;
  engine::Ref<engine::Button> skipLevelButton;
  engine::Ref<engine::Button> tryAgainButton;

  std::vector<engine::Sprite> skinSprites;
  // The fail panel's picture of the worn skin.
  engine::Ref<engine::Image> failPortrait;
};

// A new canvas object with the whole interface; every panel starts hidden (the game flow shows the
// main menu when it prepares the level).
GameUi BuildGameUi(engine::World& world, const UiConfig& config);

// The sound controller on a new object: the synthesized clip table, an effects source, the looping
// background track and the two settings toggles of `ui` (either may be absent).
engine::Ref<SFXController> BuildSoundController(engine::World& world, const UiConfig& config,
                                                const GameUi* ui);

// Gives the game manager its interface, shop, sound controller, power-up button, start button, victory
// picture and focus panel; gives the shop its game manager.
void ConnectGameManager(GameManager& gameManager, const GameUi& ui, SFXController* sound);
