// The first-person prototype through the real executable, with recorded input: a click from the start
// hits a target and counts down, a finger dragged on the look pad throws nothing, and the next click
// throws again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_executable.h"

namespace {

using test_support::RunResult;

RunResult Exec(const std::string& args) {
  return test_support::RunWebfling(args);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PrototypeExecutable, AFirstClickHitsATargetAndALookDragThrowsNothing) {
  const auto dir = test_support::ScratchDir("prototype_e2e");
  const auto rec = dir / "input.rec";
  {
    std::ofstream out(rec);
    // A click where the locked cursor is (the view's centre), a second later a finger dragged across
    // the look pad at the bottom of the 1080 x 1920 headless screen, and another click.
    out << R"({"f":40,"dt":0.016666668,"e":[["pd",0,540,960]]})"
        << "\n";
    out << R"({"f":42,"dt":0.016666668,"e":[["pu",0,540,960]]})"
        << "\n";
    out << R"({"f":120,"dt":0.016666668,"e":[["td",1,300,200]]})"
        << "\n";
    for (int i = 1; i <= 20; ++i)
      out << R"({"f":)" << 120 + i << R"(,"dt":0.016666668,"e":[["tm",1,)" << 300 + 10 * i << R"(,200]]})"
          << "\n";
    out << R"({"f":145,"dt":0.016666668,"e":[["tu",1,500,200]]})"
        << "\n";
    out << R"({"f":200,"dt":0.016666668,"e":[["pd",0,540,960]]})"
        << "\n";
    out << R"({"f":202,"dt":0.016666668,"e":[["pu",0,540,960]]})"
        << "\n";
    out << R"({"f":300,"dt":0.016666668,"e":[]})"
        << "\n";
  }
  const RunResult r = Exec("--headless --scene prototype --frames 300 --replay '" + rec.string() +
                           "' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.output, "Flow : Throw Counter : THROWS LEFT: 30"), 1) << r.output;
  EXPECT_GE(Count(r.output, "Flow : Prototype Target : Hit"), 1) << r.output;
  // The first click hit before the drag; the drag threw nothing; the second click threw the 29th.
  const std::size_t hit = r.output.find("Flow : Prototype Target : Hit");
  const std::size_t second = r.output.find("Flow : Throw Counter : THROWS LEFT: 28");
  EXPECT_NE(r.output.find("Flow : Throw Counter : THROWS LEFT: 29"), std::string::npos) << r.output;
  ASSERT_NE(second, std::string::npos) << r.output;
  EXPECT_LT(hit, second);
  EXPECT_EQ(Count(r.output, "Flow : Throw Counter : THROWS LEFT: 27"), 0) << r.output;
}

}  // namespace
