// A settings file edited by hand: a value of the wrong kind under a key (a text under "Coins") used to
// be skipped without a word. It still reads as the default, and one error line names the key.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/engine/log/log.h"
#include "platform/engine/store/settings_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

TEST(StoreWrongKind, AValueOfTheWrongKindReadsAsTheDefaultAndNamesItsKey) {
  store_test::TempDir dir;
  const std::string path = dir.File("settings.db");
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("Coins", 120);
    store.SetInt("CurrentLevel", 3);
    store.SetString("Sounds", "True");
    store.SetFloat("Volume", 0.5f);
    store.SetInt("Skin1Status", 1);
    ASSERT_TRUE(store.Save());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Type column says int, the value is text; a float row holding a blob; an unknown type; a text row
  // holding a number; a key holding invalid UTF-8 and a control character.
  const char* edits =
      "UPDATE settings SET value = 'lots' WHERE key = 'Coins';"
      "UPDATE settings SET value = x'00ff' WHERE key = 'Volume';"
      "UPDATE settings SET type = 9 WHERE key = 'CurrentLevel';"
      "UPDATE settings SET value = 7 WHERE key = 'Sounds';"
      "UPDATE settings SET key = 'Skin' || x'ff0a', value = 'on' WHERE key = 'Skin1Status';";
  ASSERT_EQ(sqlite3_exec(db, edits, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  ScopedLogCapture log;
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("Coins", 0), 0);
  EXPECT_EQ(store.GetInt("CurrentLevel", 0), 0);
  EXPECT_EQ(store.GetString("Sounds", "True"), "True");
  EXPECT_EQ(store.GetFloat("Volume", 1), 1);
  EXPECT_TRUE(
      log.Contains("Settings store: 'Coins' holds a value of another kind where a whole number belongs"));
  EXPECT_TRUE(log.Contains("Settings store: 'CurrentLevel' holds a value of an unknown type"));
  EXPECT_TRUE(log.Contains("Settings store: 'Sounds' holds a value of another kind where a text belongs"));
  EXPECT_TRUE(log.Contains("Settings store: 'Volume' holds a value of another kind where a number belongs"));
  EXPECT_TRUE(log.Contains("Settings store: 'Skin??' holds"));
  EXPECT_EQ(log.Count("Settings store: "), 5);

  // A key read as a kind it does not hold is named once, however often it is read.
  store.SetString("Coins", "many");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store.GetInt("Coins", 5), 5);
  EXPECT_EQ(log.Count("'Coins' holds a value of another kind where a whole number belongs"), 2);
}

}  // namespace
}  // namespace engine
