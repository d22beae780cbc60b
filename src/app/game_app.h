// The running game: window, engine systems, simulated services, scenes and the frame loop, composed
// from the command-line options.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

// Where the game's data files are: the folder given to UseAssetDir (--assets), else $WEBFLING_ASSETS,
// else an installed game's own (share/webfling/assets beside its bin/), else the source tree's.
std::filesystem::path AssetDir();
void UseAssetDir(std::filesystem::path dir);

// Runs the game until its frames, seconds, levels or screenshot are done, or the window closes.
// `atEnd`, when given, sees the world after the last frame, before it is torn down.
int RunGame(const Options& options, const std::filesystem::path& dataDir,
            const std::function<void(engine::World&)>& atEnd = {});

// One run of the game stepped by a host that owns the loop (the browser calls back once per display
// frame). RunGame is StartGame, Frame until false, then Finish.
class SteppedRun {
 public:
  virtual ~SteppedRun() = default;
  // One frame; false once the run is over (its limit, its screenshot, its levels, or the window closed).
  virtual bool Frame() = 0;
  // Prints what the run reports, saves, tears the run down and gives the exit code.
  virtual int Finish() = 0;
  // True when frames advance by a fixed step, not by the clock: a host may then step several at once.
  virtual bool fixedStep() const = 0;
};

// Null, with the exit code in `exitCode`, when the run cannot start.
std::unique_ptr<SteppedRun> StartGame(const Options& options, const std::filesystem::path& dataDir,
                                      int& exitCode, std::function<void(engine::World&)> atEnd = {});

// The level the stored progress resumes at.
int StoredLevel();
// The game scene's panel on screen ("MainMenu", "Gameplay", ...); empty outside the game scene.
const char* ShownPanel();

// Every system the game's scenes expect, in frame order. `headless` picks silent audio.
void AddEngineSystems(engine::World& world, bool headless);

}  // namespace app
