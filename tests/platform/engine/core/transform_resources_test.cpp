#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/math.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventions) {
  // Yaw turns forward (+Z) towards right (+X); pitch down is positive x.
  ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  ExpectNear(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
  struct Case {
    Vec3 in, out;
  } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{-10, -20, 0}, {350, 340, 0}}, {{0, 370, 0}, {0, 10, 0}},
               {{45, 135, -60}, {45, 135, 300}}};
  for (auto& c : cases) ExpectNear(ToEuler(Euler(c.in)), c.out, 1e-2f);
  EXPECT_EQ(Normalize(Vec3(0.000001f, 0, 0)), Vec3(0));
  ExpectNear(LookRotation({1, 0, 0}) * Vec3(0, 0, 1), {1, 0, 0});
}

TEST(Transform, HierarchyComposesAndKeepsWorldPoseOnReparent) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c");
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetRotation(Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetPosition({5, 0, 0});
  child.transform().SetParent(&parent.transform());
  ExpectNear(child.transform().position(), {5, 0, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  // Local +Z of the parent is world +X, scaled by 2.
  ExpectNear(child.transform().position(), {3, 2, 3});
  // The child kept its world rotation when it was parented.
  ExpectNear(child.transform().forward(), {0, 0, 1});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
  EXPECT_EQ(parent.transform().Find("c"), &child.transform());
  // No cycles.
  parent.transform().SetParent(&child.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Resources, RefusesPathsOutsideTheRoot) {
  ScopedLogCapture log;
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "levels/../../x", "a//b", "", "C:\\x"}) {
    EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
    EXPECT_FALSE(Resources::ReadText(bad).has_value()) << bad;
  }
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 6);
  EXPECT_TRUE(log.Contains("refused path '../etc/passwd'"));
  EXPECT_TRUE(Resources::IsSafePath("AnnoyingLevels/03"));
}

TEST(Resources, LoadsRegisteredAndFileTemplatesAndListsFolders) {
  auto root = std::filesystem::temp_directory_path() / "webfling_resources_test";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Levels");
  std::ofstream(root / "Levels" / "02.json") << R"({"name":"two"})";
  std::ofstream(root / "Levels" / "01.json") << R"({"name":"one"})";
  Resources::SetRoot(root);
  Resources::RegisterJsonLoader("Levels/", [](const std::string& path, const std::string& text) {
    return std::optional<Template>(Template{path + ":" + text, "Level", nullptr});
  });
  Resources::Register("Props/Crate", Template{"Crate", "Grab", [](GameObject& root) { root.SetLayer(3); }});

  auto crate = Resources::Load("Props/Crate");
  ASSERT_TRUE(crate);
  World world;
  GameObject& built = world.Instantiate(*crate);
  EXPECT_EQ(built.name(), "Crate");
  EXPECT_EQ(built.tag(), "Grab");
  EXPECT_EQ(built.layer(), 3);

  auto level = Resources::Load("Levels/01");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->name, R"(Levels/01:{"name":"one"})");
  EXPECT_EQ(Resources::List("Levels"), (std::vector<std::string>{"01", "02"}));
  ScopedLogCapture log;
  EXPECT_FALSE(Resources::Load("Levels/09"));
  EXPECT_FALSE(Resources::Load("../Levels/01"));
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 2);
  Resources::Unregister("Props/Crate");
  Resources::SetRoot("assets");
  std::filesystem::remove_all(root);
}

}  // namespace
