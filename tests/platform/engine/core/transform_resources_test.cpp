/*
 * Checks rotation math, the transform hierarchy and resource loading against values worked out
 * independently. The math and hierarchy tests use hand-computed poses first and then long
 * pseudo-random runs from fixed seeds, so a failure repeats from run to run. The resource test
 * writes real files to a temporary folder and points the loader at it. The resource root and
 * registrations are static state shared by the whole process, so that test sets them before
 * loading and puts the root back at its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

// Compares each component with an absolute tolerance. A miss does not end the test, so long loops
// have to look for failures themselves.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventions) {
  // Yaw turns forward (+Z) towards right (+X); pitch down is positive x.
  ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  // Pitching by 90 degrees turns forward straight down.
  ExpectNear(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
  struct Case {
    Vec3 in, out;
  } cases[] = {{{10, 20, 30}, {10, 20, 30}},
               {{-10, -20, 0}, {350, 340, 0}},
               {{0, 370, 0}, {0, 10, 0}},
               {{45, 135, -60}, {45, 135, 300}}};
  // Angles come back in the range from 0 to 360, so -10 returns as 350 and 370 as 10. The
  // tolerance is a hundredth of a degree because the trip through a quaternion rounds.
  for (auto& c : cases) ExpectNear(ToEuler(Euler(c.in)), c.out, 1e-2f);
  // A vector too short to have a usable direction gives exactly zero, not a unit vector blown up
  // from rounding noise.
  EXPECT_EQ(Normalize(Vec3(0.000001f, 0, 0)), Vec3(0));
  ExpectNear(LookRotation({1, 0, 0}) * Vec3(0, 0, 1), {1, 0, 0});
}

// Euler() multiplies the three axis rotations out by hand; animation, physics and recordings rely on it
// giving exactly the values composing them gives.
TEST(Math, EulerEqualsTheComposedAxisRotationsExactly) {
  auto composed = [](Vec3 d) {
    // The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y. Another
    // order gives other rotations as soon as two angles are non-zero.
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    return glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0)) * glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0)) *
           glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
  };
  // Hand-picked edge angles: signed zeros, right angles, half turns, more than a full turn and a
  // value close to zero.
  std::vector<Vec3> angles = {{0, 0, 0},   {-0.0f, 0, -0.0f}, {90, 0, 0},         {0, -90, 0},
                              {0, 0, 180}, {180, 180, 180},   {-720, 45, 1e-30f}, {-0.0f, -30, 0}};
  std::uint32_t state = 12345;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the state to about -1000 to 1000 degrees in steps of 0.001: a remainder of 0 gives
    // -1000 and 2000000 gives 1000.
    return static_cast<float>(state % 2000001u) / 1000.0f - 1000.0f;
  };
  for (int i = 0; i < 100000; ++i) angles.push_back({next(), next(), next()});
  for (const Vec3& d : angles) {
    // Compared with == and no tolerance, since a difference in the last bit is already a failure
    // here. Negative zero equals positive zero under ==.
    const Quat a = Euler(d), b = composed(d);
    // Equal values; a component that is exactly zero may differ in sign, which nothing downstream sees.
    ASSERT_TRUE(a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z)
        << d.x << " " << d.y << " " << d.z << ": " << a.w << " " << a.x << " " << a.y << " " << a.z << " vs "
        << b.w << " " << b.x << " " << b.y << " " << b.z;
  }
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
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0) and
  // moved by (1, 2, 3), which gives (3, 2, 3).
  child.transform().SetLocalPosition({0, 0, 1});
  // Local +Z of the parent is world +X, scaled by 2.
  ExpectNear(child.transform().position(), {3, 2, 3});
  // The child kept its world rotation when it was parented.
  ExpectNear(child.transform().forward(), {0, 0, 1});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
  EXPECT_EQ(parent.transform().Find("c"), &child.transform());
  // No cycles.
  parent.transform().SetParent(&child.transform());
  // Parenting an object to its own child is refused and the old state stays, so the parent is
  // still a root. A cycle would leave walks up the chain without an end.
  EXPECT_EQ(parent.transform().parent(), nullptr);
}

// The cached world pose against the pose recomputed from the local values up the chain, after a
// long run of mixed writes: local and world sets on parents and children, reparenting, and reads in
// between that fill the cache before the next write must empty it.
TEST(Transform, CachedWorldPoseFollowsEveryWriteAnywhereInTheChain) {
  // Walks up the parents on each call and keeps nothing, so it cannot share a stale value with the
  // cache under test.
  struct Reference {
    static Vec3 Point(const Transform& t, Vec3 p) {
      // Scale first, then rotation, then translation; the result is a point in the parent's space,
      // which the parent then maps in turn.
      const Vec3 local = t.localRotation() * (t.localScale() * p) + t.localPosition();
      return t.parent() ? Point(*t.parent(), local) : local;
    }
    static Quat Rotation(const Transform& t) {
      return t.parent() ? Rotation(*t.parent()) * t.localRotation() : t.localRotation();
    }
  };
  World world;
  std::vector<Transform*> all;
  for (int i = 0; i < 12; ++i) {
    // Builds a binary tree: node 0 is the root, 1 and 2 hang under it, and node 11 sits below 5, 2
    // and 0. A parent always has a smaller index, so it exists before its children.
    Transform* parent = i == 0 ? nullptr : all[static_cast<std::size_t>((i - 1) / 2)];
    all.push_back(&world.CreateObject("n" + std::to_string(i), parent).transform());
  }
  std::uint32_t state = 12345;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    // The lowest bits of this kind of generator repeat after a few draws, so they are shifted out
    // before the remainder is taken. The result runs from 0 to n - 1.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  // Gives -4 to 4 in steps of 0.004; the rotations multiply it by 40, for -160 to 160 degrees.
  auto value = [&next] { return static_cast<float>(next(2001) - 1000) / 250.0f; };
  const Vec3 probe{0.3f, -1.2f, 2.0f};
  for (int round = 0; round < 2000; ++round) {
    Transform& t = *all[static_cast<std::size_t>(next(12))];
    // Reading the versions fills every cache, so only every other round does.
    const bool watch = round % 2 == 0;
    std::vector<std::uint32_t> before;
    if (watch)
      for (Transform* x : all) before.push_back(x->poseVersion());
    // Operation 8 writes nothing, and a reparenting may be refused or change nothing, so the
    // version check further down leaves out 8 and 5.
    const int op = next(9);
    switch (op) {
      case 0:
        t.SetLocalPosition({value(), value(), value()});
        break;
      case 1:
        t.SetLocalRotation(Euler(value() * 40, value() * 40, value() * 40));
        break;
      case 2:
        // Uniform and between 1 and 1.8. It is never zero, which would make the inverse mapping
        // impossible, and being equal on all axes it adds no shear that a plain rotation could not
        // express.
        t.SetLocalScale(Vec3(1 + std::abs(value()) * 0.2f));
        break;
      case 3:
        t.SetPosition({value(), value(), value()});
        break;
      case 4:
        t.SetRotation(Euler(value() * 40, value() * 40, value() * 40));
        break;
      case 5:
        // The drawn parent may sit below t, which would form a cycle. The reference follows
        // whatever parent() says afterwards, so a refused request is compared correctly too.
        t.SetParent(next(3) == 0 ? nullptr : all[static_cast<std::size_t>(next(12))], next(2) == 0);
        break;
      case 6:
        t.SetPositionAndRotation({value(), value(), value()}, Euler(value() * 40, value() * 40, 0));
        break;
      case 7:
        t.SetLocalPositionAndRotation({value(), value(), value()}, Euler(0, value() * 40, value() * 40));
        break;
      default:
        break;  // only reads this round
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      Transform& x = *all[i];
      // A transform whose chain was written reports a new pose version.
      if (watch && op != 5 && op != 8 && x.IsChildOf(t) && x.poseVersion() == before[i])
        ADD_FAILURE() << "round " << round << ": the pose of " << x.gameObject().name() << " changed unseen";
      if (next(3) == 0) continue;  // leave some caches stale across rounds
      const Vec3 wanted = Reference::Point(x, Vec3(0));
      // Float error grows with the size of the coordinates, so the allowance does too: 1e-4 at the
      // origin, 1e-2 at a distance of 99.
      const float tolerance = 1e-4f * (1 + glm::length(wanted));
      ExpectNear(x.position(), wanted, tolerance);
      ExpectNear(x.TransformPoint(probe), Reference::Point(x, probe), tolerance * 4);
      ExpectNear(x.InverseTransformPoint(x.TransformPoint(probe)), probe, tolerance * 4);
      // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
      // near -1.
      EXPECT_GT(std::abs(glm::dot(x.rotation(), Reference::Rotation(x))), 1 - 1e-5f);
      // Stops at the first bad round; later rounds would only repeat the same mismatch many times
      // over.
      if (HasFailure()) return;
    }
  }
}

TEST(Resources, RefusesPathsOutsideTheRoot) {
  ScopedLogCapture log;
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "levels/../../x", "a//b", "", "C:\\x"}) {
    EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
    EXPECT_FALSE(Resources::ReadText(bad).has_value()) << bad;
  }
  // Each of the six paths goes through two calls but leaves one error in the log.
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 6);
  EXPECT_TRUE(log.Contains("refused path '../etc/passwd'"));
  EXPECT_TRUE(Resources::IsSafePath("AnnoyingLevels/03"));
}

TEST(Resources, LoadsRegisteredAndFileTemplatesAndListsFolders) {
  auto root = std::filesystem::temp_directory_path() / "webfling_resources_test";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Levels");
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything loads it. File 02 is written before 01 to show that the listing is sorted and not in
  // order of creation.
  std::ofstream(root / "Levels" / "02.json") << R"({"name":"two"})";
  std::ofstream(root / "Levels" / "01.json") << R"({"name":"one"})";
  Resources::SetRoot(root);
  // The loader is chosen by path prefix and receives the path without its extension along with the
  // file's text. Joining both into the template's name lets the test see exactly what was passed.
  Resources::RegisterJsonLoader("Levels/", [](const std::string& path, const std::string& text) {
    return std::optional<Template>(Template{path + ":" + text, "Level", nullptr});
  });
  Resources::Register("Props/Crate", Template{"Crate", "Grab", [](GameObject& root) { root.SetLayer(3); }});

  auto crate = Resources::Load("Props/Crate");
  ASSERT_TRUE(crate);
  World world;
  // The template's build function runs here, on the new object, which is how the layer becomes 3.
  GameObject& built = world.Instantiate(*crate);
  EXPECT_EQ(built.name(), "Crate");
  EXPECT_EQ(built.tag(), "Grab");
  EXPECT_EQ(built.layer(), 3);

  auto level = Resources::Load("Levels/01");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->name, R"(Levels/01:{"name":"one"})");
  EXPECT_EQ(Resources::List("Levels"), (std::vector<std::string>{"01", "02"}));
  // Capture starts after the successful loads; the missing file and the refused path then add one
  // error each.
  ScopedLogCapture log;
  EXPECT_FALSE(Resources::Load("Levels/09"));
  EXPECT_FALSE(Resources::Load("../Levels/01"));
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 2);
  Resources::Unregister("Props/Crate");
  Resources::SetRoot("assets");
  std::filesystem::remove_all(root);
}

}  // namespace
