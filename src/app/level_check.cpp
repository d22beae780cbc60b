#include "app/level_check.h"

#include <cstdio>

#include "app/game_app.h"

namespace app {

int RunLevelCheck(const Options& options) {
  std::filesystem::path dir = options.validateLevelsDir.empty() ? AssetDir() : options.validateLevelsDir;
  // Wired to the level parser once the game flow lands.
  std::printf("validate-levels: %s: no level checker built in yet\n", dir.string().c_str());
  return kExitFailure;
}

}  // namespace app
