// The webfling executable: reads the command line, prepares the data directory and runs the frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/command_line.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

volatile std::sig_atomic_t gQuit = 0;

void OnQuitSignal(int) {
  gQuit = 1;
}

int Run(const app::Options& options) {
  engine::World world;
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
  engine::AddGameActions(input);

  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);

  // A headless run with a frame count goes as fast as it can; anything else keeps real time.
  const bool paced = !(options.headless && options.frames);
  auto next = std::chrono::steady_clock::now();
  for (int frame = 0; !gQuit && (!options.frames || frame < *options.frames); ++frame) {
    world.Step(kFrameSeconds);
    if (paced) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<float>(kFrameSeconds));
      std::this_thread::sleep_until(next);
    }
  }
  return app::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.out.empty()) std::fputs(parsed.out.c_str(), stdout);
  if (!parsed.err.empty()) std::fputs(parsed.err.c_str(), stderr);
  if (!parsed.run) return parsed.exitCode;

  std::string why;
  auto dataDir = app::ResolveDataDir(
      parsed.options, [](const char* name) { return std::getenv(name); }, &why);
  if (!dataDir) {
    std::fprintf(stderr, "webfling: %s\n", why.c_str());
    // A directory named on the command line is a bad value; a missing default is the environment's fault.
    return parsed.options.dataDir.empty() ? app::kExitFailure : app::kExitUsage;
  }
  engine::Log::Info("Data directory: " + dataDir->string());
  return Run(parsed.options);
}
