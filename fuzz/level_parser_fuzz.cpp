// One level file's text, whatever it holds: the parser, the list parser and the folder check never
// crash, report every refusal with a "FILE: FIELD: reason" line, and what they accept keeps the rules
// of docs/levels.md, so the level builder can build it; an accepted level is built once as the game
// would build it.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/level_builder.h"
#include "game/level_data.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace {

// Gives the same bytes to ParseLevel, to ParseLevelList and, through a file on disk, to
// ValidateLevels. Each parser's answer must agree with its own error list, and the folder check
// must agree with ParseLevel. An accepted level is then checked field by field, built and stepped
// for one frame. Any broken promise ends in Require, whose abort makes the fuzzer report the input
// as a crash.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "level accepted against the rules: %s\n", what);
  std::abort();
}

// False if any component is NaN or infinite.
bool Finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Strictly rising indices, each a valid position in a list of the given size. For size 4, {1, 3}
// passes while {1, 1} and {4} fail. An empty list passes, so a caller that needs entries must
// check that itself.
bool Increasing(const std::vector<int>& v, std::size_t size) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] < 0 || static_cast<std::size_t>(v[i]) >= size) return false;
    if (i > 0 && v[i] <= v[i - 1]) return false;
  }
  return true;
}

// States the rules again, apart from the parser, so a check lost there shows up here. Sizes and
// speeds are tested for being finite as well as for their sign, because infinity would pass a
// plain "> 0".
void CheckAccepted(const LevelData& d) {
  Require(d.path.size() >= 2, "a path of fewer than 2 waypoints");
  for (const engine::Vec3& p : d.path) Require(Finite(p), "a waypoint that is not finite");
  Require(!d.checkpoints.empty(), "no checkpoint");
  // Together with the check above, this also rules out an empty stopping list, which Increasing
  // would let through.
  Require(d.stoppingWaypoints.size() == d.checkpoints.size(), "not one stopping waypoint per checkpoint");
  Require(Increasing(d.stoppingWaypoints, d.path.size()), "stopping waypoints out of order or range");
  Require(Increasing(d.jumpingWaypoints, d.path.size()), "jumping waypoints out of order or range");
  Require(d.sky >= 0 && d.environment >= 0, "a negative sky or environment");
  for (const CheckpointData& c : d.checkpoints) {
    for (const EnemyData& e : c.enemies) {
      Require(Finite(e.pose.position) && Finite(e.pose.rotation), "an enemy pose that is not finite");
      Require(e.health > 0, "an enemy health <= 0");
      Require(std::isfinite(e.moveSpeed) && e.moveSpeed >= 0, "a bad enemy moveSpeed");
      Require(std::isfinite(e.stoppingDistance) && e.stoppingDistance >= 0, "a bad enemy stoppingDistance");
      Require(e.type >= 0 && e.type <= 5, "an enemy type outside A..F");
      Require(e.body >= 0 && e.skin >= 0, "a negative enemy body or skin");
      if (e.focus)
        Require(e.focus->size.x > 0 && e.focus->size.y > 0 && std::isfinite(e.focus->size.x) &&
                    std::isfinite(e.focus->size.y) && Finite(e.focus->offset),
                "a bad focus marker");
    }
    // A hostage is optional, and so is its finalpos, which is looked at only when set.
    if (c.hostage)
      Require(Finite(c.hostage->pose.position) && Finite(c.hostage->pos) &&
                  (!c.hostage->finalpos || Finite(*c.hostage->finalpos)),
              "a hostage position that is not finite");
  }
  for (const PropData& p : d.props) {
    Require(Finite(p.pose.position) && Finite(p.pose.rotation), "a prop pose that is not finite");
    Require(Finite(p.size) && p.size.x > 0 && p.size.y > 0 && p.size.z > 0, "a prop side <= 0");
    Require(std::isfinite(p.mass) && p.mass > 0, "a prop mass <= 0");
    Require(std::isfinite(p.exitGrabForce) && p.exitGrabForce >= 0, "a bad prop exitGrabForce");
    Require(std::isfinite(p.explosionForce) && p.explosionForce >= 0, "a bad prop explosionForce");
    // Only explosive props need a radius; the force above is checked for every kind and may be 0.
    if (p.kind == PropKind::explosive)
      Require(std::isfinite(p.explosionRadius) && p.explosionRadius > 0,
              "an explosive prop without a radius");
  }
  // With no finish, its pose and size are left unchecked; steps count only for a tower.
  if (d.finish.kind != FinishKind::none) {
    Require(Finite(d.finish.pose.position) && Finite(d.finish.pose.rotation),
            "a finish pose that is not finite");
    Require(Finite(d.finish.size) && d.finish.size.x > 0 && d.finish.size.y > 0 && d.finish.size.z > 0,
            "a finish side <= 0");
    if (d.finish.kind == FinishKind::tower) Require(d.finish.steps >= 1, "a tower of no steps");
  }
  if (d.helicopter) Require(Finite(d.helicopter->position), "a helicopter position that is not finite");
  if (d.chest) Require(Finite(d.chest->position), "a chest position that is not finite");
}

void CheckErrors(const std::vector<LevelError>& errors, std::string_view file) {
  for (const LevelError& e : errors) {
    Require(e.file == file, "an error naming another file");
    Require(!e.field.empty() && !e.reason.empty(), "an error without its field or reason");
    // rfind with position 0 tests only the start of the line, so the file name appearing later in
    // it does not count.
    Require(e.ToString().rfind(std::string(file) + ": ", 0) == 0, "an error line not starting with the file");
  }
}

// The folder check reads files: each run writes the text as the only level of a folder of its own.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    // The process id keeps fuzzers running side by side from overwriting each other's level file.
    // The folder is made once per process and reused for each input.
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("level_parser_fuzz." + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    engine::Log::RemoveAllSinks();
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Ends in the same file name as the copy written to Folder() below, so the parser and the folder
  // check judge the same text under the same name.
  constexpr std::string_view kFile = "fuzz/07.json";

  LevelData level;
  std::vector<LevelError> errors;
  const bool accepted = ParseLevel(kFile, text, level, errors);
  // Catches both mistakes: a refusal that gives no reason, and an acceptance that still lists
  // errors.
  Require(accepted == errors.empty(), "acceptance and the error list disagree");
  // The JSON reader stops at a NUL byte: a file holding one must not pass for the part before it.
  const bool holdsNul = text.find('\0') != std::string_view::npos;
  Require(!(accepted && holdsNul), "a file holding a NUL byte was accepted");
  CheckErrors(errors, kFile);

  std::vector<std::string> names;
  std::vector<LevelError> listErrors;
  // The list's verdict is not compared with the level's, as a text may be one and not the other.
  const bool listAccepted = ParseLevelList("fuzz/list.json", text, names, listErrors);
  Require(listAccepted == listErrors.empty(), "list acceptance and the error list disagree");
  Require(!(listAccepted && holdsNul), "a level list holding a NUL byte was accepted");
  CheckErrors(listErrors, "fuzz/list.json");

  {
    // Binary mode keeps the bytes as they came, and trunc removes the tail of a longer earlier
    // input. The block closes the file, so everything is written out before ValidateLevels reads
    // it.
    std::ofstream out(Folder() / "07.json", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const std::vector<std::string> lines = ValidateLevels(Folder());
  // No lines means the folder passed, so this must hold exactly when ParseLevel accepted the text.
  Require(lines.empty() == accepted, "the folder check and the parser disagree");

  if (accepted) {
    // Comes before the build, so a broken rule is reported by name rather than as a crash
    // somewhere in the builder.
    CheckAccepted(level);
    // Built as the game builds it, without the characters' and props' factories.
    engine::World world;
    engine::Template t = BuildLevelTemplate(level, "fuzz");
    world.Instantiate(t);
    world.Step(1.0f / 60.0f);
  }
  return 0;
}
