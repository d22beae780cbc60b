// The command line of the webfling executable. Options are rows of one table (OptionTable in the .cpp):
// a new flag is one row naming it, its value, its help line and the Options field it fills.
// Values come as "--frames 10" or "--frames=10". --help and --version print and end the run.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Options {
  bool help = false;
  bool version = false;
  // No window: frames are stepped at a fixed 1/60 s, as fast as they go.
  bool headless = false;
  // Frames to run; none means until the process is asked to quit.
  std::optional<int> frames;
  // Empty: the default data directory (see DefaultDataDir).
  std::filesystem::path dataDir;
  // Seconds of game-clock frames to run (1/60 s each), as an alternative to --frames.
  std::optional<float> seconds;
  // The scene to start in: "splash" (the normal start), "game" or "prototype".
  std::string scene = "splash";
  // "normal" or "annoying".
  std::string variant = "normal";
  // Zero-based level to start at (overrides the stored one).
  std::optional<int> level;
  // A bot plays: aims at heads, grabs and flings, taps through panels, watches simulated ads.
  bool autoplay = false;
  // Stop after this many finished levels.
  std::optional<int> levels;
  std::filesystem::path record;
  std::filesystem::path replay;
  std::filesystem::path screenshot;
  std::optional<float> screenshotAt;
  // Simulated services: KEY=VALUE overrides, in order.
  std::vector<std::string> sim;
  // Not a flag: put before the lines a run prints for scripts, where the host mixes in others ("browser "
  // in the page, whose console carries every line).
  std::string reportPrefix;
  std::filesystem::path remoteConfig;
  // The window's size in points, width by height (default the portrait 540 x 960).
  int windowWidth = 540;
  int windowHeight = 960;
  // --assets: the folder of levels, tuning values and simulated-service settings.
  std::filesystem::path assetsDir;
  // Check the level files (of `validateLevelsDir`, or the shipped ones) and exit.
  bool validateLevels = false;
  std::filesystem::path validateLevelsDir;
  // Build each scene, run it a few frames headless, print its component types and exit.
  bool census = false;
};

struct OptionSpec {
  std::string_view name;       // "--frames"
  std::string_view valueName;  // "N"; empty for a switch
  std::string_view help;
  // The value may be left out (then `apply` gets an empty value).
  bool optionalValue = false;
  // Stores the value (empty for a switch). Returns what is wrong with the value, or "".
  std::function<std::string(Options&, std::string_view value)> apply;
};

const std::vector<OptionSpec>& OptionTable();

struct ParseResult {
  // Run the game with `options`, or exit with `exitCode` after printing `out` / `err`.
  bool run = false;
  int exitCode = kExitOk;
  std::string out;  // help and version text, for stdout
  std::string err;  // usage errors, for stderr
  Options options;
};

// `args` without the program name.
ParseResult ParseCommandLine(std::span<const std::string_view> args);
ParseResult ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();
// "webfling <version>".
std::string VersionText();

// Reads an environment variable (std::getenv, or a table in tests); null when unset.
using EnvLookup = std::function<const char*(const char* name)>;

// $XDG_DATA_HOME/webfling when XDG_DATA_HOME is an absolute path, else ~/.local/share/webfling.
// Nothing (and why) when no home directory can be found.
std::optional<std::filesystem::path> DefaultDataDir(const EnvLookup& env, std::string* why = nullptr);

// The data directory to use (the given one or the default), created if missing. Nothing (and why)
// when it cannot be created or is not a directory.
std::optional<std::filesystem::path> ResolveDataDir(const Options& options, const EnvLookup& env,
                                                    std::string* why = nullptr);

}  // namespace app
