/*
 * Checks a pool that prepares inactive instances from templates and lends them out by template
 * name. An instance counts as free while it is inactive, so callers take one by activating it and
 * give it back by deactivating it. When an entry has nothing free, the search may grow it, and
 * that depends on a template's tag, not its name. The tests count creations through a component
 * placed on each instance, which shows whether an object was reused or newly made.
 */
#include "web/object_pooler_custom.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/world.h"

namespace {

using engine::GameObject;
using engine::Template;

// Counts its creations, so a test can tell a reused instance from a new one.
class Marker : public engine::Component {
 public:
  // Shared by every instance in the process, so SetUp sets it back to zero before each test.
  // Without that, counts would carry over from one test to the next.
  static inline int made = 0;

 protected:
  void OnCreate() override { ++made; }
};

// The build function adds one Marker to each root it is given, so one creation raises the count by
// exactly one.
Template MakeTemplate(std::string name, std::string tag) {
  return Template{std::move(name), std::move(tag), [](GameObject& root) { root.AddComponent<Marker>(); }};
}

ObjectPoolItem Item(Template t, int amount, bool expand) {
  ObjectPoolItem item;
  item.objectToPool = std::move(t);
  item.amountToPool = amount;
  item.shouldExpand = expand;
  return item;
}

class ObjectPoolTest : public ::testing::Test {
 protected:
  engine::World world;

  // Built like a scene object: the entries are set before the pool is first active.
  ObjectPoolerCustom& MakePool(std::vector<ObjectPoolItem> items) {
    GameObject& o = world.CreateObject("ObjectPooler");
    // The order matters: deactivate, add the component, assign the entries, then activate. The
    // pool prepares its instances from the entries it has at activation, so a list assigned
    // afterwards would come too late for that.
    o.SetActive(false);
    auto& pool = o.AddComponent<ObjectPoolerCustom>();
    pool.itemsToPool = std::move(items);
    o.SetActive(true);
    return pool;
  }

  void SetUp() override { Marker::made = 0; }
};

TEST_F(ObjectPoolTest, CreatesInactiveChildrenOnCreation) {
  auto& pool = MakePool({Item(MakeTemplate("ThrowableProjectile", "ThrowableProjectile"), 3, false),
                         Item(MakeTemplate("OrangeBloodExplosionCustom", "Untagged"), 0, true),
                         Item(MakeTemplate("Spare", "Untagged"), -2, true)});
  // The amounts are 3, 0 and -2. Zero and negative amounts both give an empty list, so three
  // creations are expected in total.
  ASSERT_EQ(pool.itemsToPool[0].PooledObjects.size(), 3u);
  EXPECT_TRUE(pool.itemsToPool[1].PooledObjects.empty());
  EXPECT_TRUE(pool.itemsToPool[2].PooledObjects.empty());
  EXPECT_EQ(Marker::made, 3);
  for (auto& ref : pool.itemsToPool[0].PooledObjects) {
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->activeSelf());
    EXPECT_EQ(ref->transform().parent(), &pool.transform());
  }
}

TEST_F(ObjectPoolTest, HandsOutFreeInstancesAndReusesDeactivatedOnes) {
  auto& pool = MakePool({Item(MakeTemplate("ThrowableProjectile", "Untagged"), 2, false)});
  // Asking does not reserve anything. A caller that asks twice before activating gets the same
  // object both times.
  GameObject* a = pool.GetPooledObject("ThrowableProjectile");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->activeSelf());  // the caller activates it
  EXPECT_EQ(pool.GetPooledObject("ThrowableProjectile"), a) << "an instance not yet activated is still free";
  a->SetActive(true);
  GameObject* b = pool.GetPooledObject("ThrowableProjectile");
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  b->SetActive(true);
  // Exhausted and not expandable: nothing, and nothing new is made.
  EXPECT_EQ(pool.GetPooledObject("ThrowableProjectile"), nullptr);
  // Still two, the number prepared at the start, so the failed request created nothing on the
  // side.
  EXPECT_EQ(Marker::made, 2);
  // Returning is deactivating.
  a->SetActive(false);
  EXPECT_EQ(pool.GetPooledObject("ThrowableProjectile"), a);
  EXPECT_EQ(pool.GetPooledObject("NoSuchTemplate"), nullptr);
}

// Growth needs both conditions together: the entry may expand, and its template's tag equals the
// requested name. Each of the two failing cases lacks one of them.
TEST_F(ObjectPoolTest, GrowsOnlyThroughAnExpandableEntryWhoseTagIsTheRequestedName) {
  struct Case {
    const char* tag;
    bool expand;
    bool grows;
  };
  for (const Case& c : {Case{"OrangeBloodExplosionCustom", true, true},
                        Case{"OrangeBloodExplosionCustom", false, false}, Case{"Untagged", true, false}}) {
    SCOPED_TRACE(std::string(c.tag) + (c.expand ? " expand" : " fixed"));
    // Each case gets a world of its own, so the pool is built by hand here instead of with
    // MakePool, which uses the fixture's world.
    engine::World w;
    GameObject& o = w.CreateObject("ObjectPooler");
    o.SetActive(false);
    auto& pool = o.AddComponent<ObjectPoolerCustom>();
    pool.itemsToPool = {Item(MakeTemplate("OrangeBloodExplosionCustom", c.tag), 1, c.expand)};
    o.SetActive(true);
    // Activating the single prepared instance uses up the entry, so the next request has to grow
    // it or return null.
    pool.GetPooledObject("OrangeBloodExplosionCustom")->SetActive(true);
    GameObject* extra = pool.GetPooledObject("OrangeBloodExplosionCustom");
    EXPECT_EQ(extra != nullptr, c.grows);
    if (!extra) continue;
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_EQ(extra->transform().parent(), nullptr) << "grown instances live at the top of the scene";
    ASSERT_EQ(pool.itemsToPool[0].PooledObjects.size(), 2u);
    EXPECT_EQ(pool.itemsToPool[0].PooledObjects[1].get(), extra);
  }
}

TEST_F(ObjectPoolTest, EntriesSharingANameAndGrowthFromAnotherEntrysTemplate) {
  // Entry 0 and 1 share the name; entry 2 carries the name as its tag and may expand.
  auto& pool = MakePool({Item(MakeTemplate("ThrowableProjectile", "Untagged"), 1, false),
                         Item(MakeTemplate("ThrowableProjectile", "Untagged"), 1, false),
                         Item(MakeTemplate("BigProjectile", "ThrowableProjectile"), 0, true)});
  GameObject* first = pool.GetPooledObject("ThrowableProjectile");
  ASSERT_EQ(first, pool.itemsToPool[0].PooledObjects[0].get());
  first->SetActive(true);
  // The first entry is full, but an expandable entry's tag matches: the first entry grows, with the
  // third entry's template, instead of falling through to the second entry's free instance.
  GameObject* grown = pool.GetPooledObject("ThrowableProjectile");
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->name(), "BigProjectile");
  ASSERT_EQ(pool.itemsToPool[0].PooledObjects.size(), 2u);
  EXPECT_EQ(pool.itemsToPool[0].PooledObjects[1].get(), grown);
  // The new instance is filed under the entry that was searched, not under the one that supplied
  // the template. It is therefore found again by the requested name, although its own name is
  // BigProjectile.
  EXPECT_TRUE(pool.itemsToPool[2].PooledObjects.empty());
}

TEST_F(ObjectPoolTest, FullFirstEntryFallsThroughToTheNextWhenNoTagMatches) {
  // This entry may expand, but its tag "Untagged" is not the requested name, so it cannot grow and
  // the search moves on to the second entry.
  auto& pool = MakePool({Item(MakeTemplate("ThrowableProjectile", "Untagged"), 1, true),
                         Item(MakeTemplate("ThrowableProjectile", "Untagged"), 1, false)});
  pool.GetPooledObject("ThrowableProjectile")->SetActive(true);
  GameObject* second = pool.GetPooledObject("ThrowableProjectile");
  EXPECT_EQ(second, pool.itemsToPool[1].PooledObjects[0].get());
  EXPECT_EQ(pool.itemsToPool[0].PooledObjects.size(), 1u);
}

TEST_F(ObjectPoolTest, DestroyedInstancesAndMissingTemplatesAreSkipped) {
  // An entry without a template asks for four instances and must produce none, without keeping the
  // next entry from being filled.
  ObjectPoolItem missing;
  missing.amountToPool = 4;
  auto& pool = MakePool({missing, Item(MakeTemplate("ThrowableProjectile", "Untagged"), 2, false)});
  EXPECT_TRUE(pool.itemsToPool[0].PooledObjects.empty());
  GameObject* a = pool.GetPooledObject("ThrowableProjectile");
  world.Destroy(*a);
  // The destroyed instance must be passed over at once, even before the world has stepped.
  EXPECT_NE(pool.GetPooledObject("ThrowableProjectile"), a);
  world.Step(1.0f / 60.0f);
  GameObject* b = pool.GetPooledObject("ThrowableProjectile");
  ASSERT_TRUE(b);
  b->SetActive(true);
  // Of the two prepared instances one is destroyed and the other is now active. The lost one is
  // not replaced, because this entry may not expand.
  EXPECT_EQ(pool.GetPooledObject("ThrowableProjectile"), nullptr);
}

}  // namespace
