/*
 * Turns command-line arguments into an Options struct and picks the directory where the game keeps
 * its data. Parsing is table-driven: the row builders pack a member pointer and its checks into a
 * closure, and the parser finds the row by name, works out where its value comes from, and lets
 * the closure check and store it. The usage text is generated from the same rows, so help and
 * parser agree. Rules that span several options run after the loop, when argument order no longer
 * matters. Directory lookup is separate and touches the disk only in ResolveDataDir.
 */
#include "app/command_line.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifndef WEBFLING_VERSION
#define WEBFLING_VERSION "0.0.0"
#endif

namespace app {
namespace {

// Also the last component of the default data directory, so changing it moves where settings and
// logs are looked for.
constexpr std::string_view kProgram = "webfling";

// ---- row builders: one per kind of value ----

OptionSpec Flag(std::string_view name, std::string_view help, bool Options::*field) {
  return {name, "", help, false, [field](Options& o, std::string_view) {
            o.*field = true;
            return std::string();
          }};
}

// Field is a template parameter so that the row can fill any Options member assignable from int;
// the rows here use std::optional<int>, where a given 0 stays distinct from no value.
template <class Field>
OptionSpec IntValue(std::string_view name, std::string_view valueName, std::string_view help,
                    Field Options::*field, long long min, long long max) {
  return {name, valueName, help, false, [field, min, max](Options& o, std::string_view v) {
            long long n = 0;
            // from_chars accepts neither leading spaces nor a plus sign, and stops at the first
            // non-digit. Comparing end with the end of the text therefore rejects "10x", and a
            // number too big for long long fails through ec.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size())
              return "'" + std::string(v) + "' is not a whole number";
            // Checked while still a long long, so the narrowing below is lossless as long as the
            // row's limits fit an int.
            if (n < min || n > max)
              return "'" + std::string(v) + "' is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")";
            o.*field = static_cast<int>(n);
            return std::string();
          }};
}

OptionSpec PathValue(std::string_view name, std::string_view valueName, std::string_view help,
                     std::filesystem::path Options::*field) {
  return {name, valueName, help, false, [field](Options& o, std::string_view v) {
            if (v.empty()) return std::string("the path is empty");
            o.*field = std::filesystem::path(std::string(v));
            return std::string();
          }};
}

OptionSpec FloatValue(std::string_view name, std::string_view valueName, std::string_view help,
                      std::optional<float> Options::*field, double min, double max) {
  return {name, valueName, help, false, [field, min, max](Options& o, std::string_view v) {
            // strtod needs a terminating null, which a string_view does not promise, hence the
            // copy.
            std::string text(v);
            char* end = nullptr;
            double d = text.empty() ? 0 : std::strtod(text.c_str(), &end);
            // The isfinite test must come before the range test: "nan" parses, and both range
            // comparisons would be false for it. Overflowing text such as "1e999" becomes infinity
            // and is refused here too.
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d))
              return "'" + text + "' is not a number";
            if (d < min || d > max)
              return "'" + text + "' is out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                     ")";
            o.*field = static_cast<float>(d);
            return std::string();
          }};
}

OptionSpec ChoiceValue(std::string_view name, std::string_view valueName, std::string_view help,
                       std::string Options::*field, std::vector<std::string_view> choices) {
  // The closure owns the vector but the views inside still point at the caller's text, so choices
  // must be string literals or live as long as the table.
  return {name, valueName, help, false, [field, choices](Options& o, std::string_view v) {
            for (std::string_view c : choices)
              if (c == v) {
                o.*field = std::string(v);
                return std::string();
              }
            std::string list;
            for (std::string_view c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
            return "'" + std::string(v) + "' is not one of " + list;
          }};
}

OptionSpec SimValue(std::string_view name, std::string_view valueName, std::string_view help) {
  return {name, valueName, help, false, [](Options& o, std::string_view v) {
            // Only the first '=' matters: "a=b=c" has key "a", and "a=" is accepted with an empty
            // value. The text is stored whole, and repeats are appended rather than replaced.
            auto eq = v.find('=');
            if (eq == std::string_view::npos || eq == 0) return "'" + std::string(v) + "' is not KEY=VALUE";
            o.sim.emplace_back(v);
            return std::string();
          }};
}

// The returned pointer stays valid because the table is static and const; null means no row has
// that exact name.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : OptionTable())
    if (option.name == name) return &option;
  return nullptr;
}

// Starts from a fresh result, so options stored before the error are dropped.
ParseResult UsageError(std::string message) {
  ParseResult r;
  r.run = false;
  r.exitCode = kExitUsage;
  r.err = std::string(kProgram) + ": " + message + "\n\n" + UsageText();
  return r;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
  // Built on first use and kept for the life of the process. Row order is also the order of the
  // help text.
  static const std::vector<OptionSpec> table = {
      Flag("--help", "print this help and exit", &Options::help),
      Flag("--version", "print the version and exit", &Options::version),
      Flag("--headless", "run without a window, at a fixed 1/60 s per frame", &Options::headless),
      IntValue("--frames", "N", "run N frames, then exit", &Options::frames, 0, 1'000'000'000),
      FloatValue("--seconds", "S", "run S seconds of 1/60 s frames, then exit", &Options::seconds, 0, 1e7),
      PathValue("--assets", "DIR",
                "read levels, tuning and service settings from DIR (default: the shipped assets)",
                &Options::assetsDir),
      PathValue("--data-dir", "DIR", "keep settings and logs in DIR (default: $XDG_DATA_HOME/webfling)",
                &Options::dataDir),
      ChoiceValue("--variant", "normal|annoying", "game variant (default normal)", &Options::variant,
                  {"normal", "annoying"}),
      IntValue("--level", "N", "start at level N (zero-based), overriding the saved progress",
               &Options::level, 0, 100000),
      ChoiceValue("--scene", "NAME", "start scene: splash (default), game or prototype", &Options::scene,
                  {"splash", "game", "prototype"}),
      Flag("--autoplay", "a bot plays: shoots heads, grabs and flings, taps through panels and ads",
           &Options::autoplay),
      IntValue("--levels", "K", "stop after K finished levels", &Options::levels, 1, 1000000),
      PathValue("--record", "FILE", "record the input of every frame to FILE", &Options::record),
      PathValue("--replay", "FILE", "replay input recorded with --record", &Options::replay),
      PathValue("--screenshot", "FILE", "write a PNG of the frame at --at seconds to FILE, then exit",
                &Options::screenshot),
      FloatValue("--at", "S", "when to take the screenshot (default 1)", &Options::screenshotAt, 0, 1e6),
      SimValue("--sim", "KEY=VALUE",
               "set a simulated-service value (repeatable; see assets/sim/services.json)"),
      PathValue("--remote-config", "FILE", "serve remote configuration values from a JSON file",
                &Options::remoteConfig),
      {"--window", "WxH", "open the window at W x H points (default 540x960)", false,
       [](Options& o, std::string_view v) {
         int w = 0, h = 0;
         char x = 0, extra = 0;
         const std::string text(v);
         // The second %c catches trailing text: "540x960" converts 3 items, "540x960p" converts 4
         // and "540x" only 2, so exactly 3 means a complete size.
         if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
           return "'" + text + "' is not WIDTHxHEIGHT";
         if (w < 64 || h < 64 || w > 8192 || h > 8192)
           return "'" + text + "' is out of range (64 to 8192 each way)";
         o.windowWidth = w;
         o.windowHeight = h;
         return std::string();
       }},
      {"--validate-levels", "[DIR]", "check every level file (of DIR, default the shipped ones) and exit",
       true,
       [](Options& o, std::string_view v) {
         o.validateLevels = true;
         // Stays empty when no directory was given; validateLevels alone says that the check was
         // asked for.
         o.validateLevelsDir = std::filesystem::path(std::string(v));
         return std::string();
       }},
      Flag("--census", "build each scene headless, print 'census: SCENE TYPE COUNT' lines and exit",
           &Options::census),
  };
  return table;
}

std::string UsageText() {
  std::string text = "Usage: " + std::string(kProgram) + " [options]\n\nOptions:\n";
  // First pass: the widest left column. With the present rows that is "--variant normal|annoying",
  // 9 + 1 + 15 = 25, so "--help" gets 25 - 6 + 2 = 21 spaces.
  std::size_t width = 0;
  for (const OptionSpec& option : OptionTable())
    width =
        std::max(width, option.name.size() + (option.valueName.empty() ? 0 : option.valueName.size() + 1));
  for (const OptionSpec& option : OptionTable()) {
    std::string left = std::string(option.name);
    if (!option.valueName.empty()) left += " " + std::string(option.valueName);
    // The unsigned subtraction cannot wrap, because width is the maximum of these same lengths.
    text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(option.help) + "\n";
  }
  return text;
}

std::string VersionText() {
  return std::string(kProgram) + " " + WEBFLING_VERSION;
}

ParseResult ParseCommandLine(std::span<const std::string_view> args) {
  ParseResult result;
  Options& options = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.substr(0, 2) != "--") return UsageError("unexpected argument '" + std::string(arg) + "'");

    std::string_view name = arg;
    // Optional, so that "--frames=" (an empty value, refused by the row) differs from "--frames"
    // (take the next argument).
    std::optional<std::string_view> inlineValue;
    // Splitting at the first '=' leaves later ones in the value: "--sim=KEY=VALUE" gives "--sim"
    // and "KEY=VALUE".
    if (auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionSpec* option = FindOption(name);
    if (!option) return UsageError("unknown option '" + std::string(name) + "'");

    std::string_view value;
    if (option->valueName.empty()) {
      if (inlineValue) return UsageError("option '" + std::string(name) + "' takes no value");
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (option->optionalValue) {
      // An optional value is taken only if the next argument does not look like an option. In
      // "--validate-levels --census" the directory stays empty and "--census" is parsed on its
      // own.
      if (i + 1 < args.size() && args[i + 1].substr(0, 2) != "--") value = args[++i];
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError("option '" + std::string(name) + "' needs a value " + std::string(option->valueName));
    }

    if (std::string problem = option->apply(options, value); !problem.empty())
      return UsageError("bad value for option '" + std::string(name) + "': " + problem);

    // Tested inside the loop, so arguments after "--help" are not looked at, while a mistake
    // before it is still reported. run stays false and exitCode stays kExitOk.
    if (options.help) {
      result.out = UsageText();
      return result;
    }
    if (options.version) {
      result.out = VersionText() + "\n";
      return result;
    }
  }
  if (!options.record.empty() && !options.replay.empty())
    return UsageError("options '--record' and '--replay' cannot be used together");
  if (options.screenshotAt && options.screenshot.empty())
    return UsageError("option '--at' needs '--screenshot FILE'");
  // Tests presence, not value: "--frames 0" counts as given.
  if (options.frames && options.seconds)
    return UsageError("options '--frames' and '--seconds' cannot be used together");
  result.run = true;
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // Starts at 1 to skip the program name. The views point into argv, which must outlive the parse;
  // stored options are copies.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(std::span<const std::string_view>(args));
}

std::optional<std::filesystem::path> DefaultDataDir(const EnvLookup& env, std::string* why) {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = env ? env("XDG_DATA_HOME") : nullptr;
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / kProgram;

  std::filesystem::path home;
  if (const char* h = env ? env("HOME") : nullptr; h && *h) {
    home = h;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with a null found when the user has no entry, so both are checked.
    // pw_dir points into buffer and is copied into home before the buffer goes out of scope.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) {
    if (why) *why = "no home directory (HOME is not set); give one with --data-dir DIR";
    return std::nullopt;
  }
  return home / ".local" / "share" / kProgram;
}

std::optional<std::filesystem::path> ResolveDataDir(const Options& options, const EnvLookup& env,
                                                    std::string* why) {
  std::filesystem::path dir = options.dataDir;
  if (dir.empty()) {
    // On failure DefaultDataDir has already filled in why.
    auto fallback = DefaultDataDir(env, why);
    if (!fallback) return std::nullopt;
    dir = *fallback;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The error code is tested rather than the return value, which is also false when the directory
  // already exists.
  if (ec) {
    if (why) *why = "cannot create data directory '" + dir.string() + "': " + ec.message();
    return std::nullopt;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    if (why) *why = "data directory '" + dir.string() + "' is not a directory";
    return std::nullopt;
  }
  return dir;
}

}  // namespace app
