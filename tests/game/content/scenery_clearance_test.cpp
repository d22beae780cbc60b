// The scenery along the run against every shipped level's path: once a level is set up, no piece left
// standing in any environment option comes within the clearance of the path the hero walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/game_config.h"
#include "game/level_data.h"
#include "game/multi_env.h"
#include "game/scenery.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace {

const std::filesystem::path kAssets = WEBFLING_ASSET_DIR;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::filesystem::path> ShippedLevelFiles() {
  std::vector<std::filesystem::path> files;
  std::vector<std::string> names;
  std::vector<LevelError> errors;
  EXPECT_TRUE(ParseLevelList("list.json", ReadText(kAssets / "levels" / "list.json"), names, errors));
  for (const std::string& n : names) files.push_back(kAssets / "levels" / (n + ".json"));
  const int annoying =
      GameConfig::FromText("game.json", ReadText(kAssets / "config" / "game.json")).annoyingLevels;
  for (int n = 0; n < annoying; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", n);
    files.push_back(kAssets / "AnnoyingLevels" / name);
  }
  return files;
}

// The ground-plane distance from `p` to the edge of the piece's footprint (its square base).
float DistanceToFootprint(const SceneryPiece& piece, engine::Vec3 p) {
  const float dx = std::max(0.0f, std::abs(p.x - piece.position.x) - 0.5f * piece.size.x);
  const float dz = std::max(0.0f, std::abs(p.z - piece.position.z) - 0.5f * piece.size.z);
  return std::hypot(dx, dz);
}

}  // namespace

TEST(SceneryClearance, NoPieceLeftStandingNearAnyShippedLevelsPath) {
  engine::World world;
  MultiEnv& env = world.CreateObject("Env").AddComponent<MultiEnv>();
  for (int e = 0; e < 3; ++e) {
    engine::GameObject& option = world.CreateObject("Environment" + std::to_string(e));
    for (const SceneryPiece& p : SceneryLayout(e)) {
      engine::GameObject& piece = world.CreateObject(MultiEnv::kSceneryName, &option.transform());
      piece.transform().SetPosition(p.position);
      piece.transform().SetLocalScale(p.size);
    }
    env.Environments.push_back(engine::Ref<engine::GameObject>(option));
  }

  const std::vector<std::filesystem::path> files = ShippedLevelFiles();
  ASSERT_GE(files.size(), 20u);
  int hiddenSomewhere = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.generic_string());
    LevelData data;
    std::vector<LevelError> errors;
    ASSERT_TRUE(ParseLevel(file.generic_string(), ReadText(file), data, errors));
    env.KeepSceneryOffPath(data.path);
    for (int e = 0; e < 3; ++e) {
      int standing = 0;
      const auto& pieces = env.Environments[e]->transform().children();
      for (engine::Transform* t : pieces) {
        if (!t->gameObject().activeSelf()) {
          ++hiddenSomewhere;
          continue;
        }
        ++standing;
        const SceneryPiece piece{t->position(), t->localScale()};
        // Walk the path in steps of 10 cm, checked against the square base: the hero never passes
        // within the clearance of a piece still shown (a little slack for the steps).
        for (std::size_t i = 0; i + 1 < data.path.size(); ++i) {
          const engine::Vec3 a = data.path[i], b = data.path[i + 1];
          const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.1f));
          for (int s = 0; s <= steps; ++s) {
            const engine::Vec3 at = a + (b - a) * (static_cast<float>(s) / steps);
            ASSERT_GE(DistanceToFootprint(piece, at), kSceneryClearance - 0.05f)
                << "option " << e << " piece at " << piece.position.x << ", " << piece.position.z;
          }
        }
      }
      // Put away only near the path: the run keeps most of its scenery.
      EXPECT_GE(standing, static_cast<int>(pieces.size()) / 2) << "option " << e;
    }
  }
  EXPECT_GT(hiddenSomewhere, 0) << "some shipped path runs close by the scenery";
}

TEST(SceneryClearance, GapToPathIsMeasuredFromTheFootprintToTheNearestStretch) {
  const SceneryPiece box{{10, 1, 20}, {2, 2, 2}};  // taken round: radius sqrt(2)
  const float r = std::sqrt(2.0f);
  struct Case {
    std::vector<engine::Vec3> path;
    float gap;
  } cases[] = {
      {{{0, 0, 0}, {0, 0, 40}}, 10 - r},                       // alongside a straight stretch
      {{{0, 0, 0}, {10, 0, 10}, {10, 0, 40}}, -r},             // through it
      {{{0, 0, 0}, {0, 0, 5}}, std::hypot(10.0f, 15.0f) - r},  // to the path's end
      {{{4, 0, 20}}, 6 - r},                                   // one point
  };
  for (const Case& c : cases) EXPECT_NEAR(SceneryGapToPath(box, c.path), c.gap, 1e-4f);
  EXPECT_TRUE(std::isinf(SceneryGapToPath(box, {})));
}
