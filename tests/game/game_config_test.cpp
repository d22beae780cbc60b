/*
 * Follows the game's settings from JSON text into a GameConfig and on into the game and level
 * managers. The first test loads the real asset file and applies it to two live components; it
 * swaps the resource root, which is shared, and puts it back right after loading. The second feeds
 * text straight to the parser and compares with a default-built GameConfig, so changing a default
 * does not break it.
 */
#include <filesystem>
// Designer values of the game flow: the shipped file, defaults, and bad values named and skipped.
#include <gtest/gtest.h>

#include "game/game_config.h"
#include "game/game_manager.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

TEST(GameConfig, ShippedFileLoadsAndAppliesToTheManagers) {
  const std::filesystem::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  engine::ScopedLogCapture log;
  GameConfig c = GameConfig::Load();
  engine::Resources::SetRoot(oldRoot);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  // The authored count matches the shipped annoying-variant files.
  int shipped = 0;
  for (auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(WEBFLING_ASSET_DIR) / "AnnoyingLevels"))
    shipped += e.path().extension() == ".json";
  EXPECT_EQ(c.annoyingLevels, shipped);

  engine::World world;
  engine::GameObject& o = world.CreateObject("Managers");
  auto& lm = o.AddComponent<LevelManager>();
  auto& gm = o.AddComponent<GameManager>();
  // Set by hand so that the flag checks below hold whichever variant the file selects.
  c.annoying = true;
  ApplyGameConfig(c, &gm, &lm);
  EXPECT_TRUE(gm.Annoying);
  EXPECT_TRUE(lm._annoying);  // the variant flags are set alike
  EXPECT_EQ(lm._annoyingLevels, c.annoyingLevels);
  EXPECT_FLOAT_EQ(gm.winDelay, c.winDelay);
  EXPECT_EQ(gm.RestartScene, "game");
}

TEST(GameConfig, BadValuesKeepTheirDefaultsAndSayWhy) {
  engine::ScopedLogCapture log;
  // Each value is wrong in its own way, such as a number for the flag annoying, except
  // restartScene: its being taken over shows that one bad value does not discard the rest.
  GameConfig c = GameConfig::FromText(
      "game.json",
      R"({"winDelay": -1, "failDelay": "soon", "annoyingLevels": 0, "annoying": 1, "levelList": "../x",
                     "restartScene": "Game2"})");
  const GameConfig d;
  EXPECT_FLOAT_EQ(c.winDelay, d.winDelay);
  EXPECT_FLOAT_EQ(c.failDelay, d.failDelay);
  EXPECT_EQ(c.annoyingLevels, d.annoyingLevels);
  EXPECT_EQ(c.annoying, d.annoying);
  EXPECT_EQ(c.levelList, d.levelList);
  EXPECT_EQ(c.restartScene, "Game2");
  EXPECT_TRUE(log.Contains("game.json: winDelay: must be a number of seconds >= 0"));
  EXPECT_TRUE(log.Contains("game.json: annoyingLevels: must be a whole number >= 1"));
  EXPECT_TRUE(log.Contains("game.json: levelList: must be a folder under the assets"));

  // Text that does not parse at all still yields a usable config made of defaults.
  GameConfig broken = GameConfig::FromText("game.json", "{ nope");
  EXPECT_FLOAT_EQ(broken.winDelay, d.winDelay);
  EXPECT_TRUE(log.Contains("game.json: (root): not a valid JSON object"));
}
