// A small but whole game for the bot: the game scene composed from the game's own classes (game and
// level managers, a level built from level data with real enemies, the hero with its path, web shooter
// and pool, the interface with its panels and buttons, the sound controller), registered as "Game" so
// the panels' reloads rebuild it, and the bot on an object that survives them. Rewarded and
// interstitial ads come up as placeholders on a simulated ad overlay.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace sdk {
class AdOverlay;
}
namespace engine {
class InputSystem;
class UiSystem;
}  // namespace engine

class GameManager;
class GrabbableRagdollPart;
class UIManager;
enum class Panel : std::int32_t;

namespace autoplay_test {

struct GameOptions {
  bool annoying = false;
  // What a rewarded request gets: a placeholder that pays when it closes, or nothing at all.
  bool rewardedAvailable = true;
  // Placeholders close by themselves after `adSeconds` (the overlay's clock runs), or wait for the
  // close button.
  bool adsCloseThemselves = false;
  double adSeconds = 1.5;
  // Enemies per checkpoint, one checkpoint per entry.
  std::vector<int> enemies{2};
  float enemyDistance = 9;
};

class GameFixture {
 public:
  explicit GameFixture(const GameOptions& options, const app::AutoplayConfig& bot);
  ~GameFixture();

  engine::World world;
  engine::ScopedLogCapture log;
  GameOptions options;
  std::shared_ptr<sdk::AdOverlay> overlay;
  app::Autoplay* bot = nullptr;
  std::vector<bool> finished;
  std::vector<std::string> rewardedRequests;
  int scenesBuilt = 0;

  GameManager* gm() const;
  UIManager* ui() const;
  bool Shown(Panel panel) const;
  void Seconds(float seconds);
  // Steps until `done` holds (true) or `seconds` have passed (false).
  bool RunUntil(const std::function<bool()>& done, float seconds);

 private:
  void BuildGame(engine::World& w);
  LevelData Level() const;

  LevelFactories savedFactories_;
  std::function<void(GrabbableRagdollPart&)> savedPartSetup_;
  std::filesystem::path savedRoot_;
};

}  // namespace autoplay_test
