// Designer-set values of the game flow, read from assets/config/game.json. A missing or damaged file
// leaves the defaults below (and logs why); each bad value is named and skipped.
#pragma once

#include <string>

struct GameConfig {
  bool annoying = false;
  float winDelay = 2.0f;
  float failDelay = 1.5f;
  int annoyingLevels = 3;
  bool loadLatestLevel = false;
  std::string privacyPolicyLink = "https://example.com/privacy";
  std::string rateUsLink = "https://play.google.com/store/apps/details?id=";
  std::string restartScene = "game";
  std::string levelList = "levels";

  static GameConfig Load(const std::string& path = "config/game.json");
  static GameConfig FromText(const std::string& file, const std::string& text);
};

class GameManager;
class LevelManager;
// Copies the values onto the components the scene composition made.
void ApplyGameConfig(const GameConfig& config, GameManager* gameManager, LevelManager* levelManager);
