// `webfling --census`: builds each scene the game has (splash, the game scene in both variants, the
// prototype), runs it headless for a few seconds and prints one line per component type present,
// "census: SCENE TYPE COUNT". docs/components.md maps every component class to where it lives, and a
// test holds this output against that map.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

// Component type name (the class name, without namespaces) -> how many the world holds, active or not.
std::map<std::string, int> CountComponents(const engine::World& world);

int RunCensus(const Options& options, const std::filesystem::path& dataDir);

}  // namespace app
