#include "platform/engine/core/check.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"

namespace engine {
namespace {

struct Probe : Component {
  int value = 7;
};

TEST(Check, AFailedCheckNamesThePlaceAndTheFaultAndAPassedOneNothing) {
  ScopedAssertCapture bug;
  WF_ASSERT(1 + 1 == 2, "arithmetic");
  EXPECT_TRUE(bug.failures().empty());
  WF_ASSERT(1 + 1 == 3, std::string("a sum went ") + "wrong");
  if (!kAssertsEnabled) {
    EXPECT_TRUE(bug.failures().empty());  // release builds leave the check out
    return;
  }
  ASSERT_EQ(bug.failures().size(), 1u);
  EXPECT_TRUE(bug.Contains("check_test.cpp:"));
  EXPECT_TRUE(bug.Contains("1 + 1 == 3: a sum went wrong"));
}

TEST(Check, ADeadRefTestsFalseAndStopsWhenDereferenced) {
  World world;
  GameObject& o = world.CreateObject("probe");
  Ref<Probe> ref = o.AddComponent<Probe>();
  EXPECT_EQ((*ref).value, 7);
  world.Destroy(o);
  world.Step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  {
    // Reaching through it with -> is the same bug; in release it still hands back null as before.
    ScopedAssertCapture bug;
    EXPECT_EQ(ref.operator->(), nullptr);
    EXPECT_EQ(bug.Contains("a dead Ref was reached through"), kAssertsEnabled);
  }
  // `*` has no object to give back: every build stops with a message instead of reading through null.
  EXPECT_DEATH((void)(*ref).value, "a dead Ref was dereferenced");
}

}  // namespace
}  // namespace engine
