/*
 * Checks SettingsStore and the static Prefs calls that go through it: exact round trips, defaults,
 * pending batches, and commits made by StoreSystem at the end of a frame. A write can be read back
 * at once but stays pending until it is committed, so the tests reopen the file, or open a second
 * store on it, to see what was really saved. Prefs keeps its current store between tests, so a
 * test that hooks in a local one must leave it unhooked. The global operator new and delete are
 * replaced as well, which lets one test count heap allocations.
 */
#include "platform/engine/store/settings_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/store_system.h"
#include "store_test_util.h"

// Counts heap allocations so a test can show that an idle frame costs none.
namespace {
// Atomic because any thread may allocate; relaxed order is enough since no other data depends on
// the count.
std::atomic<long> allocations{0};
}
// The default new[] forwards here, so arrays are counted too, but direct malloc calls are not.
// Blocks come from malloc, so both deletes below must give them to free.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a size of zero asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The compiler may pick this sized form over the plain one; free needs no size, so the two do the
// same.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

using store_test::TempDir;

struct Entry {
  std::string key;
  std::variant<int, float, std::string> value;
};

// get_if gives null for a type the variant doesn't hold, so one setter runs for each entry.
void Write(SettingsStore& store, const Entry& e) {
  if (auto* i = std::get_if<int>(&e.value)) store.SetInt(e.key, *i);
  if (auto* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
  if (auto* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
}

// The defaults passed to the getters, 7 and "?", match no entry's value, so a lookup that falls
// back to its default fails the check. Keep it so when adding entries.
void ExpectHolds(const SettingsStore& store, const Entry& e) {
  SCOPED_TRACE("key '" + e.key + "'");
  ASSERT_TRUE(store.HasKey(e.key));
  if (auto* i = std::get_if<int>(&e.value)) {
    EXPECT_EQ(store.GetInt(e.key, 7), *i);
  }
  if (auto* f = std::get_if<float>(&e.value)) {
    const float got = store.GetFloat(e.key, 7);
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, *f);
      // -0.0f == 0.0f is true, so only the sign bit shows that a negative zero kept its sign.
      EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
  }
  if (auto* s = std::get_if<std::string>(&e.value)) {
    EXPECT_EQ(store.GetString(e.key, "?"), *s);
  }
}

// Limits of each type, plus keys and strings that would break SQL pasted together from text. Keys
// must stay distinct, because keyCount is compared with the number of entries. The "nul inside"
// value passes its length, 3, since a string built from the literal alone would end at "a".
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"Coins", 50},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"ratio", 0.1f},
      {"negative zero", -0.0f},
      {"huge", std::numeric_limits<float>::infinity()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"Sounds", std::string("True")},
      {"empty", std::string()},
      {"quotes", std::string("x'); DROP TABLE settings; --")},
      {"nul inside", std::string("a\0b", 3)},
      {"unicode \xE2\x9C\x93", std::string("\xF0\x9F\x95\xB8 web")},
      {"long", std::string(20000, 'w')},
      {"", 3},
      {"key'; DELETE FROM settings; --", 9},
  };
  return entries;
}

TEST(SettingsStore, EveryTypeRoundTripsThroughTheFileExactly) {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    for (const Entry& e : Entries()) Write(store, e);
    // Checks the values while they are still pending; the reopened store below checks them again
    // as read from the file.
    for (const Entry& e : Entries()) ExpectHolds(store, e);
    EXPECT_TRUE(store.Save());
  }
  SettingsStore reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.keyCount(), Entries().size());
  for (const Entry& e : Entries()) ExpectHolds(reopened, e);
}

TEST(SettingsStore, MissingKeysAndKeysOfAnotherTypeReadAsTheDefault) {
  TempDir dir;
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir.File("settings.db")));
  EXPECT_EQ(store.GetInt("none"), 0);
  EXPECT_EQ(store.GetInt("none", 50), 50);
  EXPECT_EQ(store.GetFloat("none"), 0.0f);
  EXPECT_EQ(store.GetString("none"), "");
  EXPECT_FALSE(store.HasKey("none"));

  store.SetInt("i", 5);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "12");
  // No conversion takes place between types: the int 5 is not read as 5.0f, nor the string "12" as
  // 12. The key still exists, so HasKey can't tell whether a getter of a given type will find a
  // value.
  EXPECT_EQ(store.GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("i", "d"), "d");
  EXPECT_EQ(store.GetInt("f", 4), 4);
  EXPECT_EQ(store.GetInt("s", 7), 7);
  EXPECT_TRUE(store.HasKey("i") && store.HasKey("f") && store.HasKey("s"));

  // A key can change type; the stored type follows it to the file.
  store.SetString("i", "five");
  ASSERT_TRUE(store.Save());
  store.Close();
  ASSERT_TRUE(store.Open(dir.File("settings.db")));
  EXPECT_EQ(store.GetInt("i", -1), -1);
  EXPECT_EQ(store.GetString("i"), "five");
}

TEST(SettingsStore, PendingWritesAreReadAtOnceButReachTheFileOnlyOnSave) {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  ASSERT_TRUE(store.Save());

  // The pending batch holds an overwrite, a delete and a new key, so the second reader would
  // notice any of the three reaching the file early.
  store.SetInt("a", 10);
  store.DeleteKey("b");
  store.SetString("c", "new");
  EXPECT_TRUE(store.hasPending());
  EXPECT_EQ(store.GetInt("a"), 10);
  EXPECT_FALSE(store.HasKey("b"));
  {
    SettingsStore other;  // a second reader of the same file sees the last commit only
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("a"), 1);
    EXPECT_EQ(other.GetInt("b"), 2);
    EXPECT_FALSE(other.HasKey("c"));
  }
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.hasPending());
  SettingsStore other;
  ASSERT_TRUE(other.Open(path));
  EXPECT_EQ(other.GetInt("a"), 10);
  EXPECT_FALSE(other.HasKey("b"));
  EXPECT_EQ(other.GetString("c"), "new");
}

TEST(SettingsStore, DeleteAllClearsTheFileAndKeepsLaterWritesOfTheSameBatch) {
  TempDir dir;
  const std::string path = dir.File("settings.db");
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  for (int i = 0; i < 20; ++i) store.SetInt("k" + std::to_string(i), i);
  ASSERT_TRUE(store.Save());

  store.DeleteAll();
  EXPECT_EQ(store.keyCount(), 0u);
  // Order within a batch counts: k3 comes after the clear and must survive it, while the other 19
  // old keys go. With "fresh" that leaves 2 keys.
  store.SetInt("k3", 33);
  store.SetString("fresh", "yes");
  ASSERT_TRUE(store.Save());
  store.Close();
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.keyCount(), 2u);
  EXPECT_EQ(store.GetInt("k3"), 33);
  EXPECT_EQ(store.GetString("fresh"), "yes");
}

TEST(SettingsStore, AWorldWithTheStoreSystemCommitsAtTheEndOfAFrameThatChangedSomething) {
  struct Writer : Component {
    int frame = 0;
    void OnUpdate() override {
      ++frame;
      // Writes in the second frame only, and nothing here calls Save, so the value can reach the
      // file only through the commit at the end of that frame.
      if (frame == 2) Prefs::SetInt("frame", frame);
    }
  };
  TempDir dir;
  const std::string path = dir.File("settings.db");
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  Prefs::Use(&store);
  {
    World world;
    world.AddSystem<StoreSystem>();
    world.CreateObject("writer").AddComponent<Writer>();
    world.Step(1 / 60.0f);
    world.Step(1 / 60.0f);
    EXPECT_FALSE(store.hasPending());
    SettingsStore other;
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("frame"), 2);
  }
  Prefs::Use(nullptr);
}

TEST(SettingsStore, AnIdleFrameAndRewritingTheSameValueCostNoCommitAndNoAllocation) {
  TempDir dir;
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir.File("settings.db")));
  store.SetInt("Coins", 50);
  store.SetFloat("volume", 0.5f);
  store.SetString("Sounds", "True");
  ASSERT_TRUE(store.Save());
  Prefs::Use(&store);
  // The hook is called directly rather than through world.Step, so the count covers just the Prefs
  // calls and the hook itself.
  StoreSystem system;
  World world;

  // Taken after the setup and its Save, whose allocations must stay out of the difference.
  const long before = allocations.load();
  for (int frame = 0; frame < 100; ++frame) {
    Prefs::SetInt("Coins", 50);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("Sounds", "True");
    EXPECT_FALSE(store.hasPending());
    system.OnFrameDone(world);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  Prefs::Use(nullptr);
}

TEST(Prefs, WithoutAStoreValuesLiveInMemoryAndADestroyedStoreUnhooksItself) {
  Prefs::Use(nullptr);
  // The in-memory values outlive a test, so leftovers are cleared first.
  Prefs::DeleteAll();
  Prefs::SetInt("CurrentLevel", 4);
  Prefs::SetString("Haptics", "False");
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 4);
  EXPECT_EQ(Prefs::GetString("Haptics"), "False");
  EXPECT_FALSE(Prefs::Save());  // nothing is on disk, so saving must not claim success
  EXPECT_FALSE(Prefs::Current().hasPending());

  TempDir dir;
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir.File("settings.db")));
    Prefs::Use(&store);
    // The hooked store starts empty: values set in memory are not carried over into it.
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    Prefs::SetFloat("f", 1.25f);
    EXPECT_EQ(store.GetFloat("f"), 1.25f);
    EXPECT_TRUE(Prefs::Save());
  }
  // The store's destructor has unhooked it, so reads go back to the in-memory values, where the 4
  // set before still stands.
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 4);
  Prefs::DeleteKey("CurrentLevel");
  EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
  Prefs::DeleteAll();
}

}  // namespace
}  // namespace engine
