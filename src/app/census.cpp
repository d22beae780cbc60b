/*
 * Runs the game once for each row of a fixed table and prints how many components of each class
 * its world held. RunCensus copies the caller's options, overrides the ones that would change the
 * run, and passes RunGame a callback that fills a map through CountComponents. Printing happens
 * after RunGame returns, so the map holds plain names and numbers and nothing that points into the
 * world.
 */
#include "app/census.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "app/game_app.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace app {
namespace {

constexpr int kCensusFrames = 120;

struct CensusRun {
  const char* label;  // what the census lines call the scene
  const char* scene;
  const char* variant;
};

constexpr CensusRun kRuns[] = {
    {"splash", "splash", "normal"},
    {"game", "game", "normal"},
    {"game-annoying", "game", "annoying"},
    {"prototype", "prototype", "normal"},
};

std::string ClassName(const std::type_info& type) {
  int status = 0;
  // With a null buffer the demangler allocates the result with malloc, hence std::free as the
  // deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Template arguments would hide the class behind its last namespace separator.
  std::string_view head = std::string_view(name).substr(0, name.find('<'));
  // The view is a prefix of the name, so its offsets fit both: "app::Foo<ns::Bar>" finds the
  // separator at 3, erases five characters and leaves "Foo<ns::Bar>".
  if (auto colon = head.rfind("::"); colon != std::string_view::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace

std::map<std::string, int> CountComponents(const engine::World& world) {
  std::vector<engine::Component*> all;
  world.FindComponents(all, /*includeInactive=*/true);
  std::map<std::string, int> counts;
  // Classes of the same name in different namespaces add up under one key.
  for (engine::Component* c : all) ++counts[ClassName(typeid(*c))];
  return counts;
}

int RunCensus(const Options& options, const std::filesystem::path& dataDir) {
  int exitCode = kExitOk;
  for (const CensusRun& run : kRuns) {
    // Each scene starts from a first launch of its own, so what one run stores cannot shape the next.
    const std::filesystem::path runDir = dataDir / "census" / run.label;
    std::error_code ec;
    std::filesystem::remove_all(runDir, ec);
    std::filesystem::create_directories(runDir, ec);
    if (ec) {
      std::fprintf(stderr, "webfling: census: cannot make '%s': %s\n", runDir.string().c_str(),
                   ec.message().c_str());
      return kExitFailure;
    }
    Options o = options;
    o.census = false;
    o.headless = true;
    o.autoplay = false;
    o.scene = run.scene;
    o.variant = run.variant;
    o.frames = kCensusFrames;
    o.seconds.reset();
    o.levels.reset();
    o.screenshot.clear();
    o.record.clear();
    o.replay.clear();
    std::map<std::string, int> counts;
    const int code = RunGame(o, runDir, [&counts](engine::World& world) { counts = CountComponents(world); });
    if (code != kExitOk) {
      engine::Log::Error(std::string("census: the ") + run.label + " run ended with status " +
                         std::to_string(code));
      // A failed run does not stop the later ones; the last failing status is the one returned.
      exitCode = code;
    }
    for (const auto& [type, count] : counts)
      std::printf("census: %s %s %d\n", run.label, type.c_str(), count);
  }
  std::fflush(stdout);
  return exitCode;
}

}  // namespace app
