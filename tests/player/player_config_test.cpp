/*
 * Loads player settings from the shipped file and from inline JSON, then applies them to a hero.
 * The tests rest on one rule: a bad value never spoils the rest, it is logged by file name and
 * path and its default stays. The captured log is therefore checked as closely as the values.
 */
#include "player/player_config.h"

#include <gtest/gtest.h>

#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "player/player_controller.h"

namespace {

TEST(PlayerConfigTest, TheShippedFileLoadsCleanly) {
  // Load reads through the resource root, so the root must point at the asset folder first.
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  engine::ScopedLogCapture log;
  const PlayerConfig c = PlayerConfig::Load();
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Warning), 0);
  EXPECT_GT(c.walkSpeed, 1);
  EXPECT_GE(c.skins.size(), 2u);
  EXPECT_TRUE(c.skins.back().gauntlets) << "the last skin is the one without the hand model";
  EXPECT_EQ(c.skins[0].name, "Crimson");
  // The first suit's red is the byte cc, 204 of 255, which is 0.8.
  EXPECT_NEAR(c.skins[0].palette.suit.r, 0xcc / 255.0f, 1e-6f);
}

TEST(PlayerConfigTest, BadValuesAreNamedAndKeepTheirDefaults) {
  engine::ScopedLogCapture log;
  const PlayerConfig defaults;
  // Good and bad values are mixed on purpose: a negative speed, a fractional index, a word for a
  // time and a size with one number are refused, while turnSpeed beside them is still taken.
  const PlayerConfig c = PlayerConfig::FromText("player.json", R"({
    "path": {"walkSpeed": -2, "startIndex": 1.5, "turnSpeed": 90},
    "hands": {"updateTargetTime": "often"},
    "focus": {"focusSize": [10]},
    "skins": [{"name": "Ok", "suit": "#zzzzzz", "accent": [0.1, 0.2, 0.3]}, {"suit": "#ffffff"}, 7]
  })");
  EXPECT_EQ(c.walkSpeed, defaults.walkSpeed);
  EXPECT_EQ(c.startIndex, defaults.startIndex);
  EXPECT_EQ(c.turnSpeed, 90);
  EXPECT_EQ(c.updateTargetTime, defaults.updateTargetTime);
  EXPECT_EQ(c.focusSize, defaults.focusSize);
  // Broken entries keep their places with the default skins there: stored skin indexes keep meaning
  // the same skins.
  ASSERT_EQ(c.skins.size(), 3u);
  EXPECT_EQ(c.skins[0].name, "Ok");
  EXPECT_EQ(c.skins[1].name, DefaultHeroSkins()[1].name);
  EXPECT_EQ(c.skins[2].name, DefaultHeroSkins()[2].name);
  // Within one skin the fields fail separately: the unreadable suit keeps the default colour while
  // the accent array next to it is read.
  EXPECT_EQ(c.skins[0].palette.suit, HeroPalette{}.suit);
  EXPECT_NEAR(c.skins[0].palette.accent.b, 0.3f, 1e-6f);
  for (const char* what :
       {"player.json: path.walkSpeed", "player.json: path.startIndex", "player.json: hands.updateTargetTime",
        "player.json: focus.focusSize", "player.json: skins[0].suit", "player.json: skins[1].name",
        "player.json: skins[2]"})
    EXPECT_TRUE(log.Contains(what)) << what;
}

TEST(PlayerConfigTest, ANonObjectFileGivesTheDefaults) {
  engine::ScopedLogCapture log;
  // The text is an array and is also cut short; either way there is no object to read, so every
  // setting keeps its default.
  const PlayerConfig c = PlayerConfig::FromText("player.json", "[1, 2");
  EXPECT_EQ(c.skins.size(), DefaultHeroSkins().size());
  EXPECT_TRUE(log.Contains("player.json: (root): not a valid JSON object"));
}

TEST(PlayerConfigTest, AppliesToTheHeroAndItsPathFollower) {
  engine::World world;
  auto& hero = world.CreateObject("Hero");
  auto& follower = hero.AddComponent<engine::PathFollower>();
  auto& player = hero.AddComponent<PlayerController>();
  PlayerConfig c;
  c.walkSpeed = 4;
  c.targetRotationSpeed = 6;
  // The settings are split over two overloads, one for the follower and one for the controller, so
  // a hero needs both calls.
  ApplyPlayerConfig(c, follower);
  ApplyPlayerConfig(c, player);
  EXPECT_EQ(follower.speed, 4);
  EXPECT_TRUE(follower.faceAlongPath);
  EXPECT_EQ(player.targetRotationSpeed, 6);
}

}  // namespace
