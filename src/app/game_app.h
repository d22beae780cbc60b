// The running game: window, engine systems, simulated services, scenes and the frame loop, composed
// from the command-line options.
#pragma once

#include <filesystem>
#include <functional>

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

// Every system the game's scenes expect, in frame order. `headless` picks silent audio.
void AddEngineSystems(engine::World& world, bool headless);

}  // namespace app
