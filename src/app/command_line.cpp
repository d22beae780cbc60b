#include "app/command_line.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <system_error>

#ifndef WEBFLING_VERSION
#define WEBFLING_VERSION "0.0.0"
#endif

namespace app {
namespace {

constexpr std::string_view kProgram = "webfling";

// ---- row builders: one per kind of value ----

OptionSpec Flag(std::string_view name, std::string_view help, bool Options::*field) {
  return {name, "", help, [field](Options& o, std::string_view) {
            o.*field = true;
            return std::string();
          }};
}

template <class Field>
OptionSpec IntValue(std::string_view name, std::string_view valueName, std::string_view help,
                    Field Options::*field, long long min, long long max) {
  return {name, valueName, help, [field, min, max](Options& o, std::string_view v) {
            long long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size())
              return "'" + std::string(v) + "' is not a whole number";
            if (n < min || n > max)
              return "'" + std::string(v) + "' is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")";
            o.*field = static_cast<int>(n);
            return std::string();
          }};
}

OptionSpec PathValue(std::string_view name, std::string_view valueName, std::string_view help,
                     std::filesystem::path Options::*field) {
  return {name, valueName, help, [field](Options& o, std::string_view v) {
            if (v.empty()) return std::string("the path is empty");
            o.*field = std::filesystem::path(std::string(v));
            return std::string();
          }};
}

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : OptionTable())
    if (spec.name == name) return &spec;
  return nullptr;
}

ParseResult UsageError(std::string message) {
  ParseResult r;
  r.run = false;
  r.exitCode = kExitUsage;
  r.err = std::string(kProgram) + ": " + message + "\n\n" + UsageText();
  return r;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      Flag("--help", "print this help and exit", &Options::help),
      Flag("--version", "print the version and exit", &Options::version),
      Flag("--headless", "run without a window, at a fixed 1/60 s per frame", &Options::headless),
      IntValue("--frames", "N", "run N frames, then exit", &Options::frames, 0, 1'000'000'000),
      PathValue("--data-dir", "DIR", "keep settings and logs in DIR (default: $XDG_DATA_HOME/webfling)",
                &Options::dataDir),
  };
  return table;
}

std::string UsageText() {
  std::string text = "Usage: " + std::string(kProgram) + " [options]\n\nOptions:\n";
  std::size_t width = 0;
  for (const OptionSpec& spec : OptionTable())
    width = std::max(width, spec.name.size() + (spec.valueName.empty() ? 0 : spec.valueName.size() + 1));
  for (const OptionSpec& spec : OptionTable()) {
    std::string left = std::string(spec.name);
    if (!spec.valueName.empty()) left += " " + std::string(spec.valueName);
    text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(spec.help) + "\n";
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
    std::optional<std::string_view> inlineValue;
    if (auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionSpec* spec = FindOption(name);
    if (!spec) return UsageError("unknown option '" + std::string(name) + "'");

    std::string_view value;
    if (spec->valueName.empty()) {
      if (inlineValue) return UsageError("option '" + std::string(name) + "' takes no value");
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError("option '" + std::string(name) + "' needs a value " + std::string(spec->valueName));
    }

    if (std::string problem = spec->apply(options, value); !problem.empty())
      return UsageError("bad value for option '" + std::string(name) + "': " + problem);

    if (options.help) {
      result.out = UsageText();
      return result;
    }
    if (options.version) {
      result.out = VersionText() + "\n";
      return result;
    }
  }
  result.run = true;
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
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
    auto fallback = DefaultDataDir(env, why);
    if (!fallback) return std::nullopt;
    dir = *fallback;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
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
