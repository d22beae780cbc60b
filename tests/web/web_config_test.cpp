/*
 * Checks how web settings are read from JSON, both from text and from files. Good values must land
 * in their own fields, a bad value must be logged by its path and leave the default in place, and
 * a missing file must give the defaults with a warning. Each test starts its log capture before
 * reading, since messages logged earlier would not be counted.
 */
#include "web/web_config.h"

#include <gtest/gtest.h>

#include "platform/engine/core/resources.h"
#include "platform/engine/log/log.h"

namespace {

TEST(WebConfigTest, ReadsEverySection) {
  engine::ScopedLogCapture log;
  // The grabbable and ragdollPart sections share three key names but carry different numbers, such
  // as 80 and 900 for GrabbedMovementForce, so reading one section into the other would fail
  // below.
  const WebConfig c = WebConfig::FromText("web.json", R"({
    "shooter": {"throwForce": 50, "throwUpwardForce": 2, "hitDamage": 10, "grapplingCd": 0.5,
                "grappleDelayTime": 2, "maxGrappleDistance": 12},
    "projectile": {"speed": 1.5},
    "grabbable": {"isGrabbedOffset": 0, "GrabbedMovementForce": 80, "OnExitGrabForce": 40},
    "explosion": {"explosionForce": 300, "explosionRadius": 6},
    "ragdollPart": {"isGrabbedOffset": 3, "GrabbedMovementForce": 900, "OnExitGrabForce": 500, "hitForce": 60}
  })");
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  EXPECT_FLOAT_EQ(c.throwForce, 50);
  EXPECT_FLOAT_EQ(c.throwUpwardForce, 2);
  EXPECT_EQ(c.hitDamage, 10);
  EXPECT_FLOAT_EQ(c.grapplingCd, 0.5f);
  EXPECT_FLOAT_EQ(c.grappleDelayTime, 2);
  EXPECT_FLOAT_EQ(c.maxGrappleDistance, 12);
  EXPECT_FLOAT_EQ(c.projectileSpeed, 1.5f);
  // Zero is accepted here without an error, unlike the negative cooldown among the bad cases.
  EXPECT_FLOAT_EQ(c.grabbable.isGrabbedOffset, 0);
  EXPECT_FLOAT_EQ(c.grabbable.GrabbedMovementForce, 80);
  EXPECT_FLOAT_EQ(c.grabbable.OnExitGrabForce, 40);
  EXPECT_FLOAT_EQ(c.explosion.explosionForce, 300);
  EXPECT_FLOAT_EQ(c.explosion.explosionRadius, 6);
  EXPECT_FLOAT_EQ(c.ragdollPart.isGrabbedOffset, 3);
  EXPECT_FLOAT_EQ(c.ragdollPart.GrabbedMovementForce, 900);
  EXPECT_FLOAT_EQ(c.ragdollPart.OnExitGrabForce, 500);
  EXPECT_FLOAT_EQ(c.ragdollHitForce, 60);
}

// One faulty config: name becomes the suffix of the generated test, text is the JSON to read, and
// named is the path the error message must contain.
struct BadCase {
  const char* name;
  const char* text;
  const char* named;
};

class WebConfigBadValueTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WebConfigBadValueTest, IsNamedAndKeepsTheDefault) {
  engine::ScopedLogCapture log;
  const WebConfig c = WebConfig::FromText("assets/config/web.json", GetParam().text);
  // Comparing with a fresh object keeps the test valid when a default changes.
  const WebConfig defaults;
  // Exactly one error is expected, so each case must contain a single fault.
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("assets/config/web.json")) << log.sink().Texts().front();
  EXPECT_TRUE(log.Contains(GetParam().named)) << log.sink().Texts().front();
  // These five fields cover what the cases try to set, so a new case for another field needs its
  // own check here.
  EXPECT_FLOAT_EQ(c.throwForce, defaults.throwForce);
  EXPECT_EQ(c.hitDamage, defaults.hitDamage);
  EXPECT_FLOAT_EQ(c.grapplingCd, defaults.grapplingCd);
  EXPECT_FLOAT_EQ(c.grabbable.GrabbedMovementForce, defaults.grabbable.GrabbedMovementForce);
  EXPECT_FLOAT_EQ(c.explosion.explosionRadius, defaults.explosion.explosionRadius);
}

// Input that does not parse and a top-level array are both reported as (root), having no key to
// name. A hitDamage of 2.5 must be refused and not cut to 2, and a radius of 1e9 is a valid number
// that is still out of range. The names feed the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    , WebConfigBadValueTest,
    ::testing::Values(BadCase{"NotJson", "{ shooter: ", "(root)"}, BadCase{"NotAnObject", "[1, 2]", "(root)"},
                      BadCase{"Text", R"({"shooter": {"throwForce": "fast"}})", "shooter.throwForce"},
                      BadCase{"Negative", R"({"shooter": {"grapplingCd": -1}})", "shooter.grapplingCd"},
                      BadCase{"Fraction", R"({"shooter": {"hitDamage": 2.5}})", "shooter.hitDamage"},
                      BadCase{"SectionNotObject", R"({"grabbable": 5})", "grabbable"},
                      BadCase{"HugeRadius", R"({"explosion": {"explosionRadius": 1e9}})",
                              "explosion.explosionRadius"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebConfigTest, TheShippedFileLoadsCleanly) {
  engine::ScopedLogCapture log;
  // The root has to be set before Load, which is given paths relative to it.
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const WebConfig c = WebConfig::Load();
  // No line of any level is allowed, which also means the single warning counted below can only
  // come from the missing file.
  EXPECT_EQ(log.sink().Lines().size(), 0u);
  EXPECT_GT(c.throwForce, 0);
  EXPECT_GT(c.hitDamage, 0);
  // A missing file is a warning and gives the defaults.
  const WebConfig missing = WebConfig::Load("config/no_such_web.json");
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_FLOAT_EQ(missing.throwForce, WebConfig{}.throwForce);
}

}  // namespace
