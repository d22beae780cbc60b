// The game scene's central object: sets a level up, starts play, ends the level exactly once, advances
// and persists the level number, keeps the coin balance and forwards the menu buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class FocusPanel;
class LevelManager;
class LevelInfo;
class UIManager;
class Shop;
class SFXController;
class PlayerController;
class ObjectPoolerCustom;
class ThrowAndGrab;
class TexturePlayer;

// Persisted keys owned by the game flow.
inline constexpr const char* kCurrentLevelKey = "CurrentLevel";
inline constexpr const char* kCurrentLevelIndexKey = "CurrentLevelIndex";
inline constexpr const char* kCoinsKey = "Coins";
inline constexpr int kDefaultCoins = 50;

class GameManager : public engine::Component {
 public:
  // The live game manager; a second one in the same scene does not replace the first.
  static inline engine::Ref<GameManager> instance;

  engine::Ref<FocusPanel> focusPanel;
  engine::Ref<engine::GameObject> victoryImg;
  bool isLevelComplete = false;
  bool hostageHitWeb = false;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<Shop> shopManager;
  engine::Ref<engine::GameObject> powerUp;
  engine::Ref<SFXController> soundManager;
  engine::Ref<PlayerController> playerController;
  engine::Ref<ObjectPoolerCustom> objectPooler;
  float winDelay = 2.0f;
  float failDelay = 1.5f;
  int currentLevel = 0;
  int totalCoins = 0;
  std::string PrivacyPolicyLink;
  std::string RateUsLink;
  std::string RestartScene = "game";
  engine::Ref<ThrowAndGrab> throwAndGrab;
  bool isGameover = false;
  bool isLightPowerUpOn = false;
  engine::Ref<TexturePlayer> _texPlayer;
  engine::Ref<engine::GameObject> _startButton;
  bool Annoying = false;

  // True from Restart until the level set-up after it has asked for its level; survives scene loads.
  static inline bool Restarted = false;
  // Device memory in gigabytes, cached; -1 until first computed.
  static inline float RamSize = -1;

  // Level end. A timed routine: the caller starts it on itself (StartRoutine(gm.GameOver(false))), so
  // the panel step is dropped when the caller goes away before its wait is over.
  engine::Routine GameOver(bool complete);
  // A finish piece the hero crossed: the level is won there and then, its complete panel shown at
  // once. Like GameOver, only the first end of a level counts.
  engine::Routine FinishReached();
  void NextLevel();
  void RestartGame();
  void Restart();
  void StartGame();
  void LevelComplete();
  void LevelFail();
  void InitializePlayer(engine::Ref<engine::GameObject> playerPath, const std::vector<int>& stoppingWaypoints,
                        const std::vector<int>& jumpingWaypoints, LevelInfo* currentLevel);
  void LoadResources();
  void SaveResources(const std::string& resourceName, int change);
  int GetTotalCoins() const { return totalCoins; }
  void ApplyPlayerSkin();
  void ResumePlayer();
  engine::Transform* GetPlayerTransform() const;
  void AddNewTargets(engine::Transform* enemyTarget);
  UIManager* UIController() const;
  void PowerUpByAd(engine::GameObject* powerButton);
  void PowerUp(engine::GameObject* powerButton);
  void VictoryFalse();
  void OpenSettings();
  void BackToMainMenu();
  void OpenShop();
  void OpenPrivacyPolicy();
  void OpenRateUs();
  static float Ram();
  // Gigabytes rounded up to one decimal from a size in megabytes (what Ram() caches).
  static float RamFromMegabytes(long long megabytes);

  // The level set-up routine; started before the first frame, by Restart and after a win in the
  // annoying variant.
  engine::Routine PrepareLevel();
  void InitializeLevel();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void ClickSound();
  void ReportLevel(const char* action);
  engine::Routine EndLevel(bool complete, bool panelAtOnce);

  // The level that InitializeLevel spawned: a win stores the next one at once, and a restart pressed
  // after that replays this one.
  int levelOnScreen_ = 0;
};
