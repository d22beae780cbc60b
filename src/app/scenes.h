// The game's scenes and what one run of the game is after (levels to finish, the bot), shared by
// the scene builders and the frame loop.
#pragma once

#include <optional>
#include <utility>

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

class GameSession {
 public:
  GameSession(engine::World& world, const Options& options) : world_(world), options_(options) {}

  const Options& options() const { return options_; }
  // The level picked with --level, once: the first game scene of the run starts there, and the
  // scenes reloaded after it go on with the stored progress.
  std::optional<int> TakeStartLevel() { return std::exchange(startLevel_, std::nullopt); }
  engine::World& world() { return world_; }

  // Counted by the game flow when a level ends; with --levels K the run stops after exactly K, once
  // the level's end has played out (normal variant: its reward claimed and the next level loaded, or a
  // few seconds; annoying variant: at once, before the next level starts by itself).
  void LevelFinished(bool won);
  // Called once per frame by the loop.
  void Tick();
  int levelsWon() const { return won_; }
  int levelsLost() const { return lost_; }
  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  void Finish(int exitCode = kExitOk) {
    finished_ = true;
    exitCode_ = exitCode;
  }

 private:
  engine::World& world_;
  Options options_;
  std::optional<int> startLevel_ = options_.level;
  int won_ = 0;
  int lost_ = 0;
  bool finished_ = false;
  int exitCode_ = kExitOk;
  bool settling_ = false;
  double settleUntil_ = 0;
  int sceneAtEnd_ = -1;
};

struct ServicesHost;

// Registers "splash" (build index 0), "game" (1) and "prototype" (2).
void RegisterScenes(engine::World& world, GameSession& session, ServicesHost& services);

}  // namespace app
