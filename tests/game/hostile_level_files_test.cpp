// Level files as a careless or hostile author leaves them: nesting a million deep, bytes that are not
// UTF-8, a NUL, things placed off the ground, and a level folder holding a symlink loop or a link to a
// file outside it. Each is one "FILE: FIELD: reason" line; the validator never aborts, and neither the
// validator nor the game opens what lies outside the asset root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/level_data.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/log/log.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

const std::string kLevel =
    R"({"path": [[0,0,0],[0,0,5]], "stoppingWaypoints": [1], "checkpoints": [{"enemies": []}])";

std::vector<std::string> Errors(const std::string& text) {
  LevelData data;
  std::vector<LevelError> errors;
  const bool accepted = ParseLevel("07.json", text, data, errors);
  EXPECT_EQ(accepted, errors.empty());
  std::vector<std::string> lines;
  for (const LevelError& e : errors) lines.push_back(e.ToString());
  return lines;
}

TEST(HostileLevelFiles, EachHostileTextIsOneErrorLine) {
  ASSERT_TRUE(Errors(kLevel + "}").empty());
  struct Case {
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {kLevel + R"(, "name": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "07.json: (root): not valid JSON (nested deeper than 64 levels)"},
      {std::string(1'000'000, '{'), "07.json: (root): not valid JSON (nested deeper than 64 levels)"},
      {kLevel + ", \"name\": \"\xc0\xaf\"}",
       "07.json: (root): not valid JSON (parse error at line 1, column " +
           std::to_string(kLevel.size() + 12) +
           ": syntax error while parsing value - "
           "invalid string: ill-formed UTF-8 byte; last read: '\"?')"},
      {kLevel + "}\0"s,
       "07.json: (root): not valid JSON (a NUL byte at offset " + std::to_string(kLevel.size() + 1) + ")"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> errors = Errors(c.text);
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], c.line);
  }
}

// The game scene's ground runs x -30..30, z -20..140: the hero would walk over the sky past it and
// enemies would fall away, so the parser refuses what stands off it.
TEST(HostileLevelFiles, WhatStandsOffTheGroundIsRefused) {
  const std::string offPath =
      R"({"path": [[0,0,0],[0,0,150]], "stoppingWaypoints": [1], "checkpoints": [{"enemies": []}]})";
  EXPECT_EQ(Errors(offPath),
            std::vector<std::string>{"07.json: path[1]: [0, 0, 150] lies off the ground (x from "
                                     "-30 to 30, z from -20 to 140)"});
  const std::string offEnemy =
      R"({"path": [[0,0,0],[0,0,10]], "stoppingWaypoints": [1], "checkpoints": [{"enemies": [
          {"position": [0,0,12]}, {"position": [35,0,12]}],
          "hostage": {"position": [0,0,9], "pos": [-31,0,9], "finalpos": [0,0,-21]}}],
          "props": [{"kind": "grabbable", "position": [0,0,141]}],
          "chest": {"position": [30,0,140]}})";
  EXPECT_EQ(
      Errors(offEnemy),
      (std::vector<std::string>{
          "07.json: checkpoints[0].enemies[1].position: [35, 0, 12] lies off the ground (x from -30 to 30, "
          "z from -20 to 140)",
          "07.json: checkpoints[0].hostage.pos: [-31, 0, 9] lies off the ground (x from -30 to 30, z from "
          "-20 to 140)",
          "07.json: checkpoints[0].hostage.finalpos: [0, 0, -21] lies off the ground (x from -30 to 30, z "
          "from -20 to 140)",
          "07.json: props[0].position: [0, 0, 141] lies off the ground (x from -30 to 30, z from -20 to "
          "140)"}));
}

class HostileLevelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("webfling_hostile_levels_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "AnnoyingLevels");
    fs::create_directories(root / "outside");
    Write(root / "AnnoyingLevels" / "00.json", kLevel + "}");
    Write(root / "outside" / "secret.json", "root:$6$saltsaltsalt$hashhash:19000:0:99999:7:::\n");
    // 01 links out of the folder, 02 and 03 link to each other.
    fs::create_symlink(root / "outside" / "secret.json", root / "AnnoyingLevels" / "01.json");
    fs::create_symlink(root / "AnnoyingLevels" / "03.json", root / "AnnoyingLevels" / "02.json");
    fs::create_symlink(root / "AnnoyingLevels" / "02.json", root / "AnnoyingLevels" / "03.json");
  }
  void TearDown() override {
    engine::Resources::SetRoot(savedRoot);
    fs::remove_all(root);
  }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  fs::path root;
  fs::path savedRoot = engine::Resources::Root();
};

TEST_F(HostileLevelFolder, TheValidatorReportsLinksAndLoopsAndGoesOn) {
  const std::string folder = (root / "AnnoyingLevels").generic_string();
  const std::vector<std::string> lines = ValidateLevels(root);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       folder + "/01.json: (root): is a link that leads out of " + folder + "; not read",
                       folder + "/02.json: (root): cannot be read: Too many levels of symbolic links",
                       folder + "/03.json: (root): cannot be read: Too many levels of symbolic links",
                   }));
  for (const std::string& line : lines) EXPECT_EQ(line.find("saltsalt"), std::string::npos) << line;
}

TEST_F(HostileLevelFolder, TheGameReadsNothingThroughALinkOutOfTheAssetRoot) {
  engine::Resources::SetRoot(root / "AnnoyingLevels");
  engine::ScopedLogCapture log;
  EXPECT_TRUE(engine::Resources::ReadText("00.json"));
  EXPECT_FALSE(engine::Resources::ReadText("01.json"));
  EXPECT_TRUE(log.Contains("Resources: refused path '01.json': a link leads out of the asset root"));
  EXPECT_FALSE(engine::Resources::ReadText("02.json"));
  EXPECT_TRUE(log.Contains("Resources: refused path '02.json': Too many levels of symbolic links"));
  EXPECT_FALSE(log.Contains("saltsalt"));
  EXPECT_EQ(engine::Resources::List(""), (std::vector<std::string>{"00", "01"}));
  // A link inside the root is followed as before.
  fs::create_symlink(root / "AnnoyingLevels" / "00.json", root / "AnnoyingLevels" / "04.json");
  EXPECT_EQ(engine::Resources::ReadText("04.json"), kLevel + "}");
}

}  // namespace
