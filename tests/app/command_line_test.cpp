/*
 * Checks the command line at two levels. Most tests call the parser and the data directory
 * functions in-process, with arguments and environment lookups supplied by the test, so the real
 * environment does not affect them. The last test starts the built executable through a shell and
 * judges it by its exit code and combined output. Tests that touch the disk work under the build's
 * test directory, clearing their own subfolder before and after.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

// The views and the span over them only have to last for this call; the characters belong to
// string literals in the callers.
ParseResult Parse(std::vector<std::string_view> args) {
  return ParseCommandLine(std::span<const std::string_view>(args));
}

TEST(CommandLine, ValidArgumentsFillTheOptions) {
  // Covers both ways to give a value, as the next argument and after '='. The space in the path
  // must survive, since an argument is never split again.
  ParseResult r = Parse({"--headless", "--frames", "10", "--data-dir=/tmp/x y"});
  ASSERT_TRUE(r.run) << r.err;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 10);
  EXPECT_EQ(r.options.dataDir, std::filesystem::path("/tmp/x y"));
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(r.err.empty());

  ParseResult none = Parse({});
  ASSERT_TRUE(none.run);
  EXPECT_FALSE(none.options.headless);
  EXPECT_FALSE(none.options.frames);
  EXPECT_TRUE(none.options.dataDir.empty());
  EXPECT_EQ(Parse({"--frames=0"}).options.frames, 0);
}

TEST(CommandLine, BadArgumentsExitWithUsageNamingTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  // Messages are matched as substrings, so some cases hold only the telling part. -1 reads as a
  // number and fails the range check, while the twenty-digit value exceeds even 64 bits and is
  // reported as no whole number.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--bogus=3"}, "unknown option '--bogus'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"level3"}, "unexpected argument 'level3'"},
      {{"--frames"}, "option '--frames' needs a value N"},
      {{"--frames", "ten"}, "bad value for option '--frames': 'ten' is not a whole number"},
      {{"--frames", "10x"}, "'10x' is not a whole number"},
      {{"--frames", "-1"}, "'-1' is out of range"},
      {{"--frames", "99999999999999999999"}, "is not a whole number"},
      {{"--frames="}, "'' is not a whole number"},
      {{"--headless=yes"}, "option '--headless' takes no value"},
      {{"--data-dir="}, "bad value for option '--data-dir': the path is empty"},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.args);
    EXPECT_FALSE(r.run) << c.message;
    EXPECT_EQ(r.exitCode, kExitUsage) << c.message;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(r.err.rfind("webfling: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: webfling"), std::string::npos);
  }
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
  // Help wins over the unknown option after it, which would otherwise give a usage error.
  ParseResult help = Parse({"--help", "--bogus"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exitCode, kExitOk);
  // Walking the option table means a newly added option fails here until the help names it.
  for (const OptionSpec& option : OptionTable())
    EXPECT_NE(help.out.find(option.name), std::string::npos) << option.name;
  EXPECT_NE(help.out.find("--frames N"), std::string::npos);

  ParseResult version = Parse({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exitCode, kExitOk);
  EXPECT_EQ(version.out, std::string("webfling ") + WEBFLING_VERSION + "\n");
}

TEST(CommandLine, DefaultDataDirFollowsXdg) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // A relative or empty XDG_DATA_HOME counts as unset, so the path is built from HOME instead.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}}, "/data/webfling"},
      {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", "/home/p"}}, "/home/p/.local/share/webfling"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/webfling"},
      {{{"HOME", "/home/q"}}, "/home/q/.local/share/webfling"},
  };
  for (const Case& c : cases) {
    // Mimics getenv: null for an unset name, otherwise a pointer that stays valid as long as the
    // case's map.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto dir = DefaultDataDir(env);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, std::filesystem::path(c.expected));
  }
}

TEST(CommandLine, DataDirIsCreatedOrRefused) {
  const auto root = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "command_line_test";
  std::filesystem::remove_all(root);
  Options o;
  // Neither "a" nor "b" exists yet, so missing parents have to be created too.
  o.dataDir = root / "a" / "b";
  std::string why;
  auto made = ResolveDataDir(o, nullptr, &why);
  ASSERT_TRUE(made) << why;
  EXPECT_TRUE(std::filesystem::is_directory(*made));

  // The temporary stream closes at the end of the statement, leaving a regular file where a
  // directory is wanted.
  std::ofstream(root / "file") << "x";
  o.dataDir = root / "file";
  EXPECT_FALSE(ResolveDataDir(o, nullptr, &why));
  EXPECT_NE(why.find("file"), std::string::npos) << why;

  Options byDefault;
  auto env = [&](const char* name) -> const char* {
    // Static, so that the returned pointer outlives the lambda call.
    static const std::string xdg = (root / "xdg").string();
    return std::string_view(name) == "XDG_DATA_HOME" ? xdg.c_str() : nullptr;
  };
  auto fallback = ResolveDataDir(byDefault, env, &why);
  ASSERT_TRUE(fallback) << why;
  EXPECT_EQ(*fallback, root / "xdg" / "webfling");
  EXPECT_TRUE(std::filesystem::is_directory(*fallback));
  std::filesystem::remove_all(root);
}

struct Exit {
  int code;
  std::string output;
};

// Runs the real executable (a fixed path from the build) and collects stdout and stderr.
Exit RunWebfling(const std::string& args) {
  // The quotes keep an executable path with spaces in one piece. The shell also interprets args,
  // so callers must quote paths inside it themselves.
  const std::string command = std::string("'") + WEBFLING_WEBFLING_EXE + "' " + args + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string output;
  std::array<char, 512> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) output.append(buf.data(), n);
  int status = pclose(pipe);
  // Anything but a normal exit gives -1, which cannot be confused with a real exit code (0 to
  // 255).
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(WebflingExecutable, RunsHeadlessFramesAndRejectsBadFlags) {
  const auto dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "webfling_exe_test_data";
  // A directory left by an earlier run would let the creation check below pass without the program
  // doing anything.
  std::filesystem::remove_all(dir);
  Exit ok = RunWebfling("--headless --frames 10 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_TRUE(std::filesystem::is_directory(dir));

  Exit bad = RunWebfling("--headless --frobnicate");
  // The literal pins the number a calling script sees; the parser tests compare only with the
  // named constant.
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown option '--frobnicate'"), std::string::npos) << bad.output;

  Exit version = RunWebfling("--version");
  EXPECT_EQ(version.code, 0);
  // With stderr merged in, exact equality also shows that nothing was printed there.
  EXPECT_EQ(version.output, std::string("webfling ") + WEBFLING_VERSION + "\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
