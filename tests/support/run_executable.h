// The webfling executable run from a test as a player or CI starts it, and scratch folders of the test's
// own process (ctest runs each test in a process of its own, and two checkouts may run the suite at once).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
  int status;          // the exit status, or -1 when the process did not exit by itself
  std::string output;  // standard output and standard error, interleaved
};

// Runs a shell command line, standard error joined to standard output.
RunResult RunShell(const std::string& command);
// Runs the game with `args`; `prefix` stands before it on the line (variables, timeout, xvfb-run).
RunResult RunWebfling(const std::string& args, const std::string& prefix = "");
// A fresh, empty folder "webfling_<name>_<pid>" in the temporary directory.
std::filesystem::path ScratchDir(const std::string& name);

// A tap in the headless screen's pixels (origin bottom-left), pressed at `frame` for two frames.
struct Tap {
  int frame, x, y;
};
// A recording (as --record writes them) of `taps`, running on to `lastFrame`.
std::string TapRecording(const std::vector<Tap>& taps, int lastFrame);

}  // namespace test_support
