// Level files that once got past the parser: one cut short by a NUL byte (the JSON reader stops at the
// byte, so a valid level followed by a NUL and anything at all passed for the level before it), a
// number too large for a double (the reader's overflow error escaped the parser and ended the game),
// and a tower of a huge number of steps (the builder made one trigger volume per step until memory ran
// out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_data.h"

namespace {

using namespace std::string_literals;

const std::string kLevel =
    R"({"path": [[0,0,0],[0,0,5]], "stoppingWaypoints": [1], "checkpoints": [{"enemies": []}])";

std::vector<LevelError> Errors(const std::string& text) {
  LevelData data;
  std::vector<LevelError> errors;
  const bool accepted = ParseLevel("07.json", text, data, errors);
  EXPECT_EQ(accepted, errors.empty());
  return errors;
}

TEST(LevelFileLimits, AFileHoldingANulByteIsNotValidJson) {
  ASSERT_TRUE(Errors(kLevel + "}").empty());
  const std::vector<LevelError> errors = Errors(kLevel + "}\0{\"name\": 1}"s);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(), "07.json: (root): not valid JSON (a NUL byte at offset " +
                                      std::to_string(kLevel.size() + 1) + ")");

  std::vector<std::string> names;
  std::vector<LevelError> listErrors;
  EXPECT_FALSE(ParseLevelList("list.json", "{\"levels\": [\"01\"]}\0\0"s, names, listErrors));
  ASSERT_EQ(listErrors.size(), 1u);
  EXPECT_EQ(listErrors[0].field, "(root)");
}

TEST(LevelFileLimits, ANumberTooLargeForADoubleIsNotValidJson) {
  for (const char* number : {"1e999", "-444444444444e44444444"}) {
    const std::vector<LevelError> errors = Errors(kLevel + R"(, "sky": )" + number + "}");
    ASSERT_EQ(errors.size(), 1u) << number;
    EXPECT_EQ(errors[0].ToString(),
              "07.json: (root): not valid JSON (number overflow parsing '" + std::string(number) + "')");
  }
  // Syntax errors keep the reader's line and column.
  const std::vector<LevelError> errors = Errors("{\"path\": [}");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].reason.rfind("not valid JSON (parse error at line 1, column 11", 0), 0u)
      << errors[0].reason;

  std::vector<std::string> names;
  std::vector<LevelError> listErrors;
  EXPECT_FALSE(ParseLevelList("list.json", R"({"levels": ["01"], "x": 1e999})", names, listErrors));
  ASSERT_EQ(listErrors.size(), 1u);
}

TEST(LevelFileLimits, ATowerHasAtMostAHundredSteps) {
  auto tower = [](const char* steps) {
    return kLevel + R"(, "finish": {"kind": "tower", "position": [0,0,8], "steps": )" + steps + "}}";
  };
  EXPECT_TRUE(Errors(tower("100")).empty());
  for (const char* steps : {"101", "2000000000"}) {
    const std::vector<LevelError> errors = Errors(tower(steps));
    ASSERT_EQ(errors.size(), 1u) << steps;
    EXPECT_EQ(errors[0].ToString(), "07.json: finish.steps: must be at most 100") << steps;
  }
}

}  // namespace
