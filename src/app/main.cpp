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
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>

#include "platform/engine/sdl/pref_path.h"

namespace {

// The browser owns the loop: it calls back once per display frame and main never returns to it. A run
// stepped at a fixed frame time (the bot's headless levels) is not held to the display's rate: it steps
// as many frames as fit in most of a display frame, so the page still answers.
void BrowserFrame(void* arg) {
  auto* run = static_cast<app::SteppedRun*>(arg);
  static bool timed = false;
  if (!timed && run->fixedStep()) {
    // Nothing to show at the display's pace: come back as soon as the page has had its turn.
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
    timed = true;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(12);
  bool more = run->Frame();
  while (more && run->fixedStep() && std::chrono::steady_clock::now() < until) more = run->Frame();
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = run->Finish();
  delete run;
  EM_ASM(
      {
        if (Module.onRunEnded) Module.onRunEnded($0);
      },
      code);
}

int RunInBrowser(app::Options options, const std::filesystem::path& dataDir) {
  options.reportPrefix = "browser ";
  int exitCode = app::kExitOk;
  std::unique_ptr<app::SteppedRun> run = app::StartGame(options, dataDir, exitCode);
  if (!run) return exitCode;
  EM_ASM({
    if (Module.onRunStarted) Module.onRunStarted();
  });
  emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, true);
  return app::kExitOk;  // not reached: the browser's loop has taken over
}

}  // namespace

// For the page and its tests: the level the stored progress resumes at.
extern "C" EMSCRIPTEN_KEEPALIVE int webfling_stored_level() {
  return app::StoredLevel();
}
// And the panel on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* webfling_shown_panel() {
  return app::ShownPanel();
}
#endif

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
#ifdef __EMSCRIPTEN__
  // The page mounts its persistent storage where the platform keeps app files.
  auto dataDir = parsed.options.dataDir.empty() ? engine::PrefPath("webfling", "webfling", &why)
                                                : std::optional(parsed.options.dataDir);
#else
  auto dataDir = app::ResolveDataDir(
      parsed.options, [](const char* name) { return std::getenv(name); }, &why);
#endif
  if (!dataDir) {
    std::fprintf(stderr, "webfling: %s\n", why.c_str());
    // A directory named on the command line is a bad value; a missing default is the environment's fault.
    return parsed.options.dataDir.empty() ? app::kExitFailure : app::kExitUsage;
  }
  engine::Log::Info("Data directory: " + dataDir->string());
  engine::Log::Info("Assets: " + app::AssetDir().string());
  if (parsed.options.census) return app::RunCensus(parsed.options, *dataDir);
#ifdef __EMSCRIPTEN__
  return RunInBrowser(parsed.options, *dataDir);
#else
  return app::RunGame(parsed.options, *dataDir);
#endif
}
