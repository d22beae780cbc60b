/*
 * Records how far a shaken transform strays from its start in each frame and checks the resulting
 * list. Record plays one shake in a world of its own, and the tests compare lists for size limits,
 * fading, repeatability and snapping. The last offset matters most: a shake has to end exactly
 * where it began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/tween/tween_system.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Offsets from the start, one per frame, of a shake run to its end.
std::vector<Vec3> Record(std::uint64_t seed, Vec3 start, float duration, float strength, int vibrato,
                         bool snapping, bool fadeOut, bool* ended = nullptr) {
  // A new world and an explicit seed make the result depend on the arguments alone, so two calls
  // can be compared.
  World world;
  world.AddSystem<TweenSystem>().SetRandomSeed(seed);
  GameObject& cam = world.CreateObject("cam");
  cam.transform().SetLocalPosition(start);
  Tween shake = ShakePosition(cam.transform(), duration, strength, vibrato, 90, snapping, fadeOut);
  std::vector<Vec3> offsets;
  // The cap of 200 frames keeps a shake that fails to end from looping forever; ended then reports
  // false.
  for (int i = 0; i < 200 && shake; ++i) {
    world.Step(kDt);
    offsets.push_back(cam.transform().localPosition() - start);
  }
  if (ended) *ended = !shake;
  return offsets;
}

TEST(Shake, StaysWithinItsStrengthAndEndsWhereItStarted) {
  bool ended = false;
  const std::vector<Vec3> offsets = Record(7, {1, 2, 3}, 0.4f, 0.15f, 25, false, true, &ended);
  ASSERT_TRUE(ended);
  // 0.4 s at 60 frames a second is 24 frames; rounding of the summed time may shift that by one.
  EXPECT_NEAR(offsets.size(), 24u, 1u);
  float largest = 0;
  for (const Vec3& o : offsets) largest = std::max(largest, glm::length(o));
  EXPECT_LE(largest, 0.15f + 1e-5f);
  // The lower bound catches a shake that barely moves, which the upper bound alone would accept.
  EXPECT_GT(largest, 0.05f);
  EXPECT_EQ(offsets.back(), Vec3(0));
}

TEST(Shake, FadesOutAndIsTheSameForTheSameSeed) {
  const std::vector<Vec3> a = Record(42, {0, 0, 0}, 1, 1, 20, false, true);
  const std::vector<Vec3> b = Record(42, {0, 0, 0}, 1, 1, 20, false, true);
  const std::vector<Vec3> c = Record(43, {0, 0, 0}, 1, 1, 20, false, true);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float early = 0, late = 0;
  // Compares the peak of the first quarter with that of the last; with fading the late peak must
  // be under half the early one.
  for (std::size_t i = 0; i < a.size() / 4; ++i) early = std::max(early, glm::length(a[i]));
  for (std::size_t i = a.size() * 3 / 4; i < a.size(); ++i) late = std::max(late, glm::length(a[i]));
  EXPECT_LT(late, early * 0.5f);

  // Without fading, late shakes are as strong as early ones.
  const std::vector<Vec3> flat = Record(42, {0, 0, 0}, 1, 1, 20, false, false);
  float flatLate = 0;
  for (std::size_t i = flat.size() * 3 / 4; i + 1 < flat.size(); ++i)
    flatLate = std::max(flatLate, glm::length(flat[i]));
  EXPECT_GT(flatLate, 0.5f);
}

TEST(Shake, SnappingKeepsWholeUnits) {
  bool ended = false;
  // The fractional start shows that snapping rounds the position, not the offset: an offset of
  // 0.75 lands on 1.
  const Vec3 start{0.25f, 0, 0};
  const std::vector<Vec3> offsets = Record(3, start, 0.5f, 3, 10, true, false, &ended);
  ASSERT_TRUE(ended);
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    const Vec3 p = offsets[i] + start;
    // A frame resting at the start sits at 0.25, which is not whole, so it is skipped. The loop
    // leaves out the last frame for the same reason.
    if (offsets[i] == Vec3(0)) continue;
    EXPECT_EQ(p, glm::round(p)) << "frame " << i;
  }
  EXPECT_EQ(offsets.back(), Vec3(0));
}

}  // namespace
}  // namespace engine
