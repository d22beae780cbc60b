// `cmake --install` gives a game that runs on its own: installed under a prefix, the prefix moved
// elsewhere, and started from a third folder, it finds its assets beside its binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct RunResult {
  // The command's exit code, or -1 when the pipe could not be opened or the command did not exit
  // normally, as when a signal killed it.
  int status;
  std::string output;
};

RunResult Shell(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // The output is read to its end first, so the command cannot block on a full pipe while pclose
  // waits for it.
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code: on Linux, exit 2 arrives as 512 and WEXITSTATUS
  // turns it back into 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Keeps spaces and dollar signs from the shell; the path itself must hold no single quote.
std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

TEST(Install, TheInstalledGameRunsFromAMovedPrefixAndFindsItsOwnAssets) {
  const auto root =
      std::filesystem::temp_directory_path() / ("webfling_install_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "elsewhere");
  const RunResult install =
      Shell("cmake --install " + Quoted(WEBFLING_TEST_BINARY_DIR) + " --prefix " + Quoted(root / "first"));
  ASSERT_EQ(install.status, 0) << install.output;
  ASSERT_TRUE(std::filesystem::exists(root / "first" / "bin" / "webfling")) << install.output;
  ASSERT_TRUE(
      std::filesystem::exists(root / "first" / "share" / "webfling" / "assets" / "levels" / "list.json"));

  // The old prefix is gone after this, so a path fixed at install time would lead nowhere.
  std::filesystem::rename(root / "first", root / "moved");
  // An inherited WEBFLING_ASSETS is dropped, so it cannot influence the run.
  const RunResult run = Shell("cd " + Quoted(root / "elsewhere") + " && env -u WEBFLING_ASSETS " +
                              Quoted(root / "moved" / "bin" / "webfling") +
                              " --headless --scene game --frames 120 --data-dir " + Quoted(root / "data"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Assets: " + (root / "moved" / "share" / "webfling" / "assets").string()),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Scene loaded: game"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
  // A failed ASSERT returns before this and leaves the folder behind.
  std::filesystem::remove_all(root);
}

}  // namespace
