/*
 * Reports a player death once gameplay is showing, waits for the bot to restart the level, then
 * runs thirty more seconds and prints the counters. The results of the waits are ignored, so a
 * timeout still reaches the printouts.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "app/autoplay.h"
#include "autoplay_game_fixture.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "ui/ui_manager.h"
TEST(ZZDebug, RestartInPlace) {
  app::AutoplayConfig c; c.grabEvery = 0; c.skipByAdChance = 0;
  autoplay_test::GameFixture g(autoplay_test::GameOptions{}, c);
  g.RunUntil([&]{ return g.Shown(Panel::Gameplay); }, 3);
  g.gm()->levelManager->currentLevel->OnPlayerDeath();
  g.RunUntil([&]{ return g.bot->stats().restarts == 1; }, 5);
  printf("after restart: isGameover=%d\n", g.gm()->isGameover);
  g.Seconds(30);
  printf("finished=%zu won=%d lost=%d taps=%d panel=%d isGameover=%d scenes=%d\n", g.finished.size(), g.bot->stats().levelsWon, g.bot->stats().levelsLost, g.bot->stats().taps, (int)g.ui()->currentPanel.panel, g.gm()->isGameover, g.scenesBuilt);
}
