/*
 * Runs command lines through popen, gathering their merged output and exit status, and prepares
 * scratch folders and tap recordings for tests. RunWebfling only assembles a line and hands it to
 * RunShell, so both follow the same result rules.
 */
#include "support/run_executable.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

RunResult RunShell(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, "could not start: " + command};
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = pclose(pipe);
  // A command line ended by a signal has no exit code and gives -1, the same status as a failed
  // popen.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

RunResult RunWebfling(const std::string& args, const std::string& prefix) {
  return RunShell(prefix + "'" + std::string(WEBFLING_WEBFLING_EXE) + "' " + args);
}

std::filesystem::path ScratchDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("webfling_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string TapRecording(const std::vector<Tap>& taps, int lastFrame) {
  std::string text;
  auto frame = [&](int f, const std::string& events) {
    text += "{\"f\":" + std::to_string(f) + ",\"dt\":0.016666668,\"e\":[" + events + "]}\n";
  };
  for (const Tap& t : taps) {
    const std::string at = std::to_string(t.x) + "," + std::to_string(t.y);
    frame(t.frame, "[\"pd\",0," + at + "]");
    // A tap at frame 10 gives a press line with f 10 and a release line with f 12; lines follow
    // the order of the taps given, unsorted.
    frame(t.frame + 2, "[\"pu\",0," + at + "]");
  }
  frame(lastFrame, "");
  return text;
}

}  // namespace test_support
