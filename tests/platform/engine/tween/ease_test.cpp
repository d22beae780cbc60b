/*
 * Checks the easing curves by calling EaseValue directly, with no world or tween involved. One
 * test walks the enum for end points and clamping, one compares chosen mid values, and one samples
 * the curves that pass 1 before settling.
 */
#include "platform/engine/tween/ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the enum counting up from 0 without gaps and on InOutBounce being last; a curve
  // added after it would not be tested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EaseValue(e, 0), 0) << "ease " << i;
    EXPECT_FLOAT_EQ(EaseValue(e, 1), 1) << "ease " << i;
    // Outside 0..1 the curve holds its end points.
    EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), 0) << "ease " << i;
    EXPECT_FLOAT_EQ(EaseValue(e, 1.5f), 1) << "ease " << i;
  }
}

TEST(Ease, MidValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // For example OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and OutQuart at 0.5 is 1 - 0.0625 =
  // 0.9375.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, BackAndElasticOvershootThenSettle) {
  float backMax = 0, elasticMax = 0;
  for (int i = 1; i < 100; ++i) {
    backMax = std::max(backMax, EaseValue(Ease::OutBack, i / 100.0f));
    elasticMax = std::max(elasticMax, EaseValue(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_GT(backMax, 1.05f);
  EXPECT_LT(backMax, 1.15f);
  EXPECT_GT(elasticMax, 1.2f);
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.999f), 1, 0.01f);
}

}  // namespace
}  // namespace engine
