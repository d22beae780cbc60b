/*
 * Checks what SettingsStore does when its file is damaged, missing, impossible to open or locked.
 * A damaged or foreign file is moved aside and an empty store takes its place, while an unusable
 * path or a locked file makes Open return false and stays untouched. Each test first puts the
 * bytes, directory or SQLite lock in place, then opens the store under a ScopedLogCapture to count
 * the lines it logs. Several tests let a store go out of scope with a write still pending, and a
 * later open shows that destruction committed it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/log/log.h"
#include "platform/engine/store/settings_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_test::ReadFile;
using store_test::TempDir;
using store_test::WriteFile;

// Matches by prefix because the rest of the name differs from file to file. Directory order is
// unspecified, so callers may rely on the count or on a single result, not on which comes first.
std::vector<fs::path> MovedAside(const TempDir& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("settings.db.corrupt-")) found.push_back(entry.path());
  return found;
}

// A real store file of several pages, fully checkpointed into the main file.
std::string HealthyDatabaseBytes() {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  {
    // The store must be gone before the file is read: SQLite can keep recent commits in a side
    // file until the connection closes, and only the main file is returned.
    SettingsStore store;
    EXPECT_TRUE(store.Open(path));
    for (int i = 0; i < 300; ++i)
      store.SetString("Skin" + std::to_string(i) + "Status", std::string(200, 'a' + i % 26));
    EXPECT_TRUE(store.Save());
  }
  return ReadFile(path);
}

// The fixed seed makes each call start the same sequence, so a failure can be repeated.
std::string RandomBytes(std::size_t n) {
  std::mt19937 rng(1234);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// A valid SQLite file with a settings table of other columns, so only its schema tells it apart
// from the store's own file.
std::string ForeignDatabaseBytes() {
  TempDir dir;
  const std::string path = dir.File("foreign.db");
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE settings (name TEXT, amount REAL)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  return ReadFile(path);
}

TEST(SettingsStoreRecovery, ADamagedFileIsMovedAsideAndTheStoreStartsOnDefaultsWithOneErrorLine) {
  const std::string healthy = HealthyDatabaseBytes();
  // The 300 values of 200 bytes alone make 60000 bytes, and keys and page overhead add to that.
  // The size matters to the cases below, which must still have many pages left after cutting the
  // file in half or by one page.
  ASSERT_GT(healthy.size(), 16u * 4096u);
  // SQLite's file header is 100 bytes long, so the cut at 60 breaks the header itself, while the
  // 100-byte prefix keeps it whole and spoils what follows. Cutting off just the last 4096 bytes
  // leaves the start of the file as it was, so the damage is only in what is absent.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"random bytes", RandomBytes(8192)},
      {"a text file", "Coins=50\nCurrentLevel=3\n"},
      {"a database header and then garbage", healthy.substr(0, 100) + RandomBytes(4000)},
      {"truncated to its header", healthy.substr(0, 60)},
      {"truncated to its first page", healthy.substr(0, 4096)},
      {"truncated to half", healthy.substr(0, healthy.size() / 2)},
      {"truncated by one page", healthy.substr(0, healthy.size() - 4096)},
      {"a database of another program", ForeignDatabaseBytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("settings.db");
    WriteFile(path, c.bytes);
    {
      ScopedLogCapture log;
      SettingsStore store;
      EXPECT_TRUE(store.Open(path));
      EXPECT_TRUE(store.isOpen());
      EXPECT_EQ(store.keyCount(), 0u);
      EXPECT_EQ(store.GetString("Skin1Status", "default"), "default");
      ASSERT_EQ(log.sink().CountLevel(LogLevel::Error), 1);
      // The error must be the only line of any level.
      ASSERT_EQ(log.sink().Lines().size(), 1u);
      const std::string line = log.sink().Lines()[0].text;
      EXPECT_NE(line.find(path), std::string::npos) << line;
      EXPECT_NE(line.find("damaged"), std::string::npos) << line;

      const auto aside = MovedAside(dir);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
      EXPECT_TRUE(ReadFile(aside[0]) == c.bytes);  // kept as it was, for whoever wants to look at it
      // Not saved here: the end of this scope destroys the store, which must commit the value for
      // the reopen below to find 75.
      store.SetInt("Coins", 75);
    }
    // A new capture, because this open must log nothing: the replacement file is an ordinary
    // store.
    ScopedLogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coins"), 75);
    EXPECT_EQ(log.sink().Lines().size(), 0u);
  }
}

TEST(SettingsStoreRecovery, TwoDamagedFilesInARowAreBothKept) {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  ScopedLogCapture log;
  for (int i = 0; i < 2; ++i) {
    // Sizes 1000 and 1001 make the two files differ. The store of the first round is destroyed
    // before the second write, and the second move must pick a new name, or the first file would
    // be lost.
    WriteFile(path, RandomBytes(1000 + i));
    SettingsStore store;
    EXPECT_TRUE(store.Open(path));
  }
  EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 2);
  EXPECT_EQ(MovedAside(dir).size(), 2u);
}

TEST(SettingsStoreRecovery, AMissingDirectoryIsCreated) {
  TempDir dir;
  // Neither "data" nor "webfling" exists yet, so Open has two levels to create.
  const std::string path = (dir.path() / "data" / "webfling" / "settings.db").string();
  ScopedLogCapture log;
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("FirstLaunch", 1);
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("FirstLaunch"), 1);
  EXPECT_EQ(log.sink().Lines().size(), 0u);
}

TEST(SettingsStoreRecovery, AnUnusablePlaceRunsInMemoryWithOneErrorLineAndTouchesNothing) {
  TempDir dir;
  WriteFile(dir.File("plain-file"), "x");
  fs::create_directory(dir.File("settings.db"));
  // The first path uses a plain file as a directory and the second is itself a directory, so
  // neither can be opened as a database.
  const std::string places[] = {dir.File("plain-file") + "/settings.db", dir.File("settings.db")};
  for (const std::string& path : places) {
    SCOPED_TRACE(path);
    ScopedLogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.isOpen());
    ASSERT_EQ(log.sink().CountLevel(LogLevel::Error), 1);
    EXPECT_NE(log.sink().Lines()[0].text.find(path), std::string::npos);
    // Reads and writes still work from memory, but Save returns false because nothing reaches a
    // disk.
    store.SetInt("Coins", 10);
    EXPECT_EQ(store.GetInt("Coins"), 10);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_TRUE(fs::is_directory(dir.File("settings.db")));
  EXPECT_TRUE(MovedAside(dir).empty());
}

// Another copy of the game holding the file is no reason to throw the player's settings away.
TEST(SettingsStoreRecovery, ALockedFileIsLeftAloneAndAFailedSaveKeepsItsBatch) {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("Coins", 120);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  {
    // In exclusive locking mode SQLite keeps its file lock after COMMIT, until the connection
    // closes, so holder shuts the store out with no transaction open.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ScopedLogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(MovedAside(dir).empty());
  }
  sqlite3_close(holder);

  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("Coins"), 120);

  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Now the store is open before the lock is taken, so it is the commit that fails and not Open.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    ScopedLogCapture log;
    store.SetInt("Coins", 90);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.hasPending());
    EXPECT_EQ(store.GetInt("Coins"), 90);
    EXPECT_EQ(log.sink().CountLevel(LogLevel::Error), 1);  // once per failing run, not once per frame
    // Ends the transaction and its lock, so the next Save can commit the kept batch without Coins
    // being set again.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_TRUE(store.Save());
  }
  sqlite3_close(holder);
  // Reopening makes sure that the 90 comes from the file and not from the store's memory.
  store.Close();
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("Coins"), 90);
}

}  // namespace
}  // namespace engine
