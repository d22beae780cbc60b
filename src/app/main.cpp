// The webfling executable: reads the command line, prepares the data directory and runs the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/census.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/level_check.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.out.empty()) std::fputs(parsed.out.c_str(), stdout);
  if (!parsed.err.empty()) std::fputs(parsed.err.c_str(), stderr);
  if (!parsed.run) return parsed.exitCode;

  if (!parsed.options.assetsDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(parsed.options.assetsDir, ec)) {
      std::fprintf(stderr, "webfling: --assets: '%s' is not a folder\n\n%s",
                   engine::PrintableExcerpt(parsed.options.assetsDir.string(), 200).c_str(),
                   app::UsageText().c_str());
      return app::kExitUsage;
    }
    app::UseAssetDir(parsed.options.assetsDir);
  }
  if (parsed.options.validateLevels) return app::RunLevelCheck(parsed.options);

  std::string why;
  auto dataDir = app::ResolveDataDir(
      parsed.options, [](const char* name) { return std::getenv(name); }, &why);
  if (!dataDir) {
    std::fprintf(stderr, "webfling: %s\n", why.c_str());
    // A directory named on the command line is a bad value; a missing default is the environment's fault.
    return parsed.options.dataDir.empty() ? app::kExitFailure : app::kExitUsage;
  }
  engine::Log::Info("Data directory: " + dataDir->string());
  engine::Log::Info("Assets: " + app::AssetDir().string());
  if (parsed.options.census) return app::RunCensus(parsed.options, *dataDir);
  return app::RunGame(parsed.options, *dataDir);
}
