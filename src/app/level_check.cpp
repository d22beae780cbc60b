/*
 * Runs the level validator over one folder, the given one or else the game's own asset folder,
 * prints what it finds to stdout and turns the outcome into the process exit code.
 */
#include "app/level_check.h"

#include <cstdio>

#include "app/game_app.h"
#include "game/level_data.h"

namespace app {

int RunLevelCheck(const Options& options) {
  std::filesystem::path dir = options.validateLevelsDir.empty() ? AssetDir() : options.validateLevelsDir;
  std::error_code ec;
  // With `ec` passed, a path that cannot be examined yields false here instead of throwing.
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "webfling: --validate-levels: '%s' is not a folder\n", dir.string().c_str());
    return kExitUsage;
  }
  std::vector<std::string> problems = ValidateLevels(dir);
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  if (problems.empty()) {
    std::printf("validate-levels: %s: every level file is valid\n", dir.string().c_str());
    return kExitOk;
  }
  std::printf("validate-levels: %zu problem(s)\n", problems.size());
  return kExitFailure;
}

}  // namespace app
