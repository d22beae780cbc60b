#include "game/game_manager.h"

#include <climits>
#include <random>
#include <string>

#include "game/level_info.h"
#include "game/level_manager.h"
#include "game/services_link.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random_seed.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/store/prefs.h"
#include "player/camera_manager.h"
#include "player/focus_panel.h"
#include "player/player_controller.h"
#include "ui/device_facts.h"
#include "ui/sfx_controller.h"
#include "ui/texture_player.h"
#include "ui/ui_manager.h"
#include "web/throw_and_grab.h"

using engine::Prefs;

namespace {

std::mt19937& LevelRng() {
  static std::mt19937 rng{engine::NextRandomSeed()};
  return rng;
}

}  // namespace

void GameManager::OnCreate() {
  if (!instance) instance = this;
}

void GameManager::OnStart() {
  StartRoutine(PrepareLevel());
}

void GameManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

engine::Routine GameManager::PrepareLevel() {
  ServicesLink::ShowBanner();
  if (focusPanel) focusPanel->gameObject().SetActive(false);
  LoadResources();
  InitializeLevel();
  if (throwAndGrab) throwAndGrab->init();
  if (uiManager) uiManager->OnPanelChanged(Panel::MainMenu);
  isLevelComplete = false;
  if (!Annoying) {
    ServicesLink::UpdateRemoteInterstitialValue();
    co_return;
  }
  if (_startButton) _startButton->SetActive(false);
  // One frame lets a level replaced at the end of this frame spawn and the hero take its new path.
  co_await engine::NextFrame{};
  isGameover = false;
  StartGame();
  ServicesLink::UpdateRemoteInterstitialValue();
}

void GameManager::InitializeLevel() {
  currentLevel = Prefs::GetInt(kCurrentLevelKey, 0);
  levelOnScreen_ = currentLevel;
  if (currentLevel >= 4) ServicesLink::ShowRatingPrompt();
  if (levelManager) levelManager->LoadLevel(currentLevel, this);
  Restarted = false;
  if (uiManager) uiManager->UpdateLevelNumber(Prefs::GetInt(kCurrentLevelIndexKey, 1));
  if (!Annoying && currentLevel > 1 && powerUp) powerUp->SetActive(true);
}

void GameManager::StartGame() {
  ReportLevel("Start");
  if (uiManager) uiManager->StartGame();
  if (playerController) playerController->StartPlayer(objectPooler.get());
  if (CameraManager* cameras = world().FindComponent<CameraManager>())
    cameras->OnCameraChanged(CameraState::FollowCam);
  if (uiManager && uiManager->RestartBtn) uiManager->RestartBtn->SetActive(true);
}

engine::Routine GameManager::GameOver(bool complete) {
  return EndLevel(complete, false);
}

engine::Routine GameManager::FinishReached() {
  return EndLevel(true, true);
}

engine::Routine GameManager::EndLevel(bool complete, bool panelAtOnce) {
  engine::Log::Info("game Over");
  if (isGameover) co_return;
  isGameover = true;
  if (playerController) playerController->StopPlayer();

  if (!complete) {
    if (soundManager) soundManager->PlaySound(SoundClip::fail, 0.5f, HapticFeedback::Failure);
    ReportLevel("Fail");
    co_await engine::WaitSeconds{failDelay};
    LevelFail();
    co_return;
  }

  isLevelComplete = true;
  ReportLevel("Complete");
  if (!Annoying) {
    if (instance && instance->victoryImg) instance->victoryImg->SetActive(true);
    NextLevel();
    if (!panelAtOnce) co_await engine::WaitSeconds{winDelay};
    LevelComplete();
    co_return;
  }

  Prefs::SetInt(kCurrentLevelIndexKey, Prefs::GetInt(kCurrentLevelIndexKey, 1) + 1);
  currentLevel += 1;
  // No wrap-around here: the level manager draws a random level once the number passes its count.
  Prefs::SetInt(kCurrentLevelKey, currentLevel);
  if (currentLevel < 6 || !ServicesLink::AdsLive()) {
    co_await engine::WaitRealSeconds{1.0f};
  } else {
    ServicesLink::ShowInterstitial("LevelComplete", false);
  }
  if (_texPlayer) _texPlayer->Speed = engine::Vec2(0, 0);
  StartRoutine(PrepareLevel());
}

void GameManager::NextLevel() {
  Prefs::SetInt(kCurrentLevelIndexKey, Prefs::GetInt(kCurrentLevelIndexKey, 1) + 1);
  currentLevel += 1;
  const int count = levelManager ? levelManager->GetTotalLevels() : 0;
  if (currentLevel >= count) {
    if (count > 3) {
      // Past the end, replay a random level, but never the first three (they teach the game).
      currentLevel = std::uniform_int_distribution<int>(3, count - 1)(LevelRng());
    } else {
      // A list of three or fewer has nothing beyond its first levels: start it over.
      currentLevel = 0;
    }
  }
  Prefs::SetInt(kCurrentLevelKey, currentLevel);
}

void GameManager::RestartGame() {
  world().LoadScene(RestartScene);
}

void GameManager::Restart() {
  Restarted = true;
  ReportLevel("Restart");
  ServicesLink::ShowInterstitial("LevelRestart", false);
  // Pressed after a blow landed or the last checkpoint fell, before the panel: the level end that was
  // waiting goes with the old level, and the level played next has not ended. Left set, its enemies
  // would never walk and its own end would be ignored.
  isGameover = false;
  // A hostage hit in the old level says nothing about this one's.
  hostageHitWeb = false;
  // A win has already stored the next level; the button replays the one on screen. The win's
  // count ("CurrentLevelIndex") stays, as that number only ever grows.
  if (Prefs::GetInt(kCurrentLevelKey, 0) != levelOnScreen_) Prefs::SetInt(kCurrentLevelKey, levelOnScreen_);
  VictoryFalse();
  StartRoutine(PrepareLevel());
}

void GameManager::LevelComplete() {
  engine::Log::Info("Level complete");
  if (uiManager) uiManager->GameOver(true);
}

void GameManager::LevelFail() {
  engine::Log::Info("Level failed");
  if (uiManager) uiManager->GameOver(false);
}

void GameManager::InitializePlayer(engine::Ref<engine::GameObject> playerPath,
                                   const std::vector<int>& stoppingWaypoints,
                                   const std::vector<int>& jumpingWaypoints, LevelInfo* level) {
  if (playerController) playerController->Init(playerPath, stoppingWaypoints, jumpingWaypoints, this, level);
}

void GameManager::LoadResources() {
  totalCoins = Prefs::GetInt(kCoinsKey, kDefaultCoins);
  if (uiManager) uiManager->ShowResources(totalCoins);
}

void GameManager::SaveResources(const std::string& resourceName, int change) {
  long long value = static_cast<long long>(Prefs::GetInt(resourceName, kDefaultCoins)) + change;
  // Saturate rather than wrap: an overflowing balance must not turn negative.
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  Prefs::SetInt(resourceName, static_cast<int>(value));
  LoadResources();
}

void GameManager::ApplyPlayerSkin() {
  if (playerController) playerController->ApplyCurrentSkin();
}

void GameManager::ResumePlayer() {
  if (playerController) playerController->ResumePlayer();
}

engine::Transform* GameManager::GetPlayerTransform() const {
  return playerController ? &playerController->transform() : nullptr;
}

void GameManager::AddNewTargets(engine::Transform* enemyTarget) {
  if (playerController) playerController->AddTarget(enemyTarget);
}

UIManager* GameManager::UIController() const {
  return uiManager.get();
}

void GameManager::PowerUpByAd(engine::GameObject* powerButton) {
  engine::Ref<GameManager> self(this);
  engine::Ref<engine::GameObject> button(powerButton);
  ServicesLink::ShowRewarded(
      [self, button] {
        if (self) self->PowerUp(button.get());
      },
      "PowerUp");
}

void GameManager::PowerUp(engine::GameObject* powerButton) {
  if (playerController && playerController->lightning) playerController->lightning->Play();
  isLightPowerUpOn = true;
  if (powerButton) powerButton->SetActive(false);
}

void GameManager::VictoryFalse() {
  if (instance && instance->victoryImg) instance->victoryImg->SetActive(false);
}

float GameManager::RamFromMegabytes(long long megabytes) {
  if (megabytes <= 0) return 0;
  // ceil(MB / 102.4) in whole numbers, so 1024 MB is exactly 1.0 and 1025 MB rounds up to 1.1.
  long long tenths = (megabytes * 10 + 1023) / 1024;
  return static_cast<float>(tenths) / 10.0f;
}

float GameManager::Ram() {
  if (RamSize < 0) RamSize = RamFromMegabytes(DeviceFacts::Current().SystemMemoryMb());
  return RamSize;
}

void GameManager::ReportLevel(const char* action) {
  ServicesLink::ReportGameData({"LVL_" + std::to_string(Prefs::GetInt(kCurrentLevelIndexKey, 1)), action});
}
