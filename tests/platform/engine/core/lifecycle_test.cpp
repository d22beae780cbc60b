// Pins the frame order and the hook order with a probe component that records every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

using namespace engine;

namespace {

// Points at the running test's journal and is null between tests. Hooks take no journal argument,
// so they all reach it through this.
std::vector<std::string>* gJournal = nullptr;

void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

// Writes "tag.hook" for each hook it receives. onStart and onUpdate let a test act from inside a
// hook, which is how changes made in the middle of a frame are tried out.
class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStart;

 protected:
  void OnCreate() override { Note(tag_ + ".create"); }
  void OnEnable() override { Note(tag_ + ".enable"); }
  void OnStart() override {
    Note(tag_ + ".start");
    if (onStart) onStart(*this);
  }
  void OnPhysicsStep() override { Note(tag_ + ".physics"); }
  void OnUpdate() override {
    // The line is written before the callback runs, so whatever the callback triggers appears
    // after it in the journal.
    Note(tag_ + ".update");
    if (onUpdate) onUpdate(*this);
  }
  void OnLateUpdate() override { Note(tag_ + ".late"); }
  void OnDisable() override { Note(tag_ + ".disable"); }
  void OnDestroy() override { Note(tag_ + ".destroy"); }

 private:
  std::string tag_;
};

// The system-side counterpart of Probe: it marks the phases of a frame so that component hooks can
// be placed between them.
class PhaseProbe : public System {
 public:
  void OnLatchInput(World&) override { Note("sys.input-latch"); }
  void OnPhysicsStep(World&, float) override { Note("sys.physics"); }
  void OnAfterPhysicsStep(World&) override { Note("sys.contacts"); }
  void OnInput(World&) override { Note("sys.input"); }
  void OnTweens(World&) override { Note("sys.tweens"); }
  void OnAnimation(World&) override { Note("sys.animation"); }
  void OnRender(World&) override { Note("sys.render"); }
  void OnEndOfFrame(World&) override { Note("sys.end-of-frame"); }
  void OnFrameDone(World&) override { Note("sys.done"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  // Each test's World is a local and is gone by now, so hooks fired by its destruction still found
  // the journal. Clearing the pointer keeps later calls off a vector about to be destroyed.
  void TearDown() override { gJournal = nullptr; }
  // Returns the lines since the last call and empties the journal, so each expectation covers only
  // what happened in between. Calling it without using the result discards setup lines.
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, FrameRunsEveryPhaseInOrder) {
  World world;
  world.AddSystem<PhaseProbe>();
  GameObject& o = world.CreateObject("a");
  o.AddComponent<Probe>("a");
  // The object is active, so create and enable run inside AddComponent; start waits for the first
  // frame.
  EXPECT_EQ(Take(), (Lines{"a.create", "a.enable"}));

  // The fixed step is 0.02 s, so this frame holds exactly one physics step. Start comes before it,
  // so a component never gets a physics step unstarted.
  world.Step(0.02f);
  EXPECT_EQ(Take(), (Lines{"sys.input-latch", "a.start", "a.physics", "sys.physics", "sys.contacts",
                           "sys.input", "a.update", "sys.tweens", "sys.animation", "a.late", "sys.render",
                           "sys.end-of-frame", "sys.done"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  World world;
  world.AddSystem<PhaseProbe>();
  // Drains the journal as it counts, so each result belongs to the frame just stepped.
  auto physicsSteps = [&] {
    int n = 0;
    for (auto& l : Take()) n += l == "sys.physics";
    return n;
  };
  world.Step(0.05f);  // 2 steps, 0.01 left over
  EXPECT_EQ(physicsSteps(), 2);
  // The 0.01 s left over plus this 0.01 s make one full step of 0.02 s; without the carried
  // remainder there would be none.
  world.Step(0.01f);  // completes the third
  EXPECT_EQ(physicsSteps(), 1);
  // At scale 0 game time stands still, so even a half-second frame earns no physics step.
  world.time().SetTimeScale(0);
  world.Step(0.5f);
  EXPECT_EQ(physicsSteps(), 0);
  world.time().SetTimeScale(1);
  world.Step(1.0f);  // a stall runs at most the cap and drops the rest
  EXPECT_EQ(physicsSteps(), world.time().maxFixedStepsPerFrame());
}

TEST_F(LifecycleTest, InactiveObjectGetsCreateOnFirstActivationOnly) {
  World world;
  GameObject& o = world.CreateObject("a");
  // Has to come before AddComponent, or create and enable would run at once.
  o.SetActive(false);
  auto& p = o.AddComponent<Probe>("a");
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.create", "a.enable"}));
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.disable", "a.enable"}));
  // Switching the component itself gives the same pair of hooks as switching its object, and
  // create does not run again.
  p.SetEnabled(false);
  p.SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"a.disable", "a.enable"}));
}

// Destroy is paired with create: a component that was never active got no create, so it gets
// neither disable nor destroy. The object itself is still removed.
TEST_F(LifecycleTest, NeverActiveObjectGetsNoDestroyHook) {
  World world;
  GameObject& o = world.CreateObject("a");
  o.SetActive(false);
  o.AddComponent<Probe>("a");
  world.Destroy(o);
  world.Step(0.016f);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  child.AddComponent<Probe>("c");
  Take();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child keeps its own flag while the parent hides it, which is why reactivating the parent
  // alone brings it back.
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c.disable", "c.enable"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateJoinsNextFrame) {
  World world;
  world.time().SetFixedDeltaTime(10);  // keep physics steps out of this journal
  GameObject& o = world.CreateObject("a");
  auto& a = o.AddComponent<Probe>("a");
  bool added = false;
  a.onUpdate = [&](Probe& self) {
    // Without this flag every update would add another "b".
    if (!added) {
      added = true;
      self.gameObject().AddComponent<Probe>("b");
    }
  };
  world.Step(0.016f);
  // b is created and enabled on the spot, inside a's update, but gets no start, update or late
  // update in the frame that added it.
  EXPECT_EQ(Take(), (Lines{"a.create", "a.enable", "a.start", "a.update", "b.create", "b.enable", "a.late"}));
  world.Step(0.016f);
  // b starts before any update of this frame, so a's update already sees it started.
  EXPECT_EQ(Take(), (Lines{"b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToEndOfFrame) {
  World world;
  world.time().SetFixedDeltaTime(10);
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  auto& pa = a.AddComponent<Probe>("a");
  b.AddComponent<Probe>("b");
  // Gets the start hooks out of the way, so the next journal shows only the frame with the
  // destroy.
  world.Step(0.016f);
  Take();
  Ref<GameObject> refB(b);
  pa.onUpdate = [&](Probe&) {
    // The reference is tested first because it goes false once b is gone, and dereferencing it
    // then is an error.
    if (refB) world.Destroy(*refB);
  };
  world.Step(0.016f);
  // Once marked, b is skipped by the rest of the frame and torn down at its end.
  EXPECT_EQ(Take(), (Lines{"a.update", "a.late", "b.disable", "b.destroy"}));
  EXPECT_FALSE(refB);
}

TEST_F(LifecycleTest, DestroyTakesTheHierarchyAndSafeReferencesGoFalse) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  // Only the parent is destroyed below; the child and this component have to go with it.
  auto& probe = child.AddComponent<Probe>("c");
  Ref<GameObject> refChild(child);
  Ref<Probe> refProbe(probe);
  world.Destroy(parent);
  EXPECT_TRUE(refChild);  // still there until the end of the frame
  world.Step(0.016f);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(refProbe);
  EXPECT_EQ(refProbe.get(), nullptr);
  // A new object may reuse the slot; the old reference stays false.
  GameObject& again = world.CreateObject("again");
  EXPECT_FALSE(refChild);
  EXPECT_TRUE(Ref<GameObject>(again));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
  World world;
  GameObject& o = world.CreateObject("a");
  Ref<GameObject> ref(o);
  world.Destroy(o, 0.5f);
  // 29 frames are about 0.483 s and 31 about 0.517 s. Stopping on either side of frame 30 keeps
  // rounding at exactly 0.5 s from deciding the result.
  world.StepFrames(29, 1.0f / 60);
  EXPECT_TRUE(ref);
  world.StepFrames(2, 1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveSceneLoads) {
  World world;
  int builtB = 0;
  world.RegisterScene("a", [](World& w) { w.CreateObject("from-a"); });
  world.RegisterScene("b", [&](World& w) {
    ++builtB;
    w.CreateObject("from-b");
  });
  std::vector<std::string> changes;
  world.activeSceneChanged.Add(
      [&](const SceneInfo& from, const SceneInfo& to) { changes.push_back(from.name + ">" + to.name); });
  // Outside a frame a load takes effect at once: the scene's object can be found two lines further
  // on without a step.
  ASSERT_TRUE(world.LoadScene("a"));
  GameObject& keeper = world.CreateObject("keeper");
  // Exempts keeper from the teardown that the next load gives to from-a.
  world.DontDestroyOnLoad(keeper);
  Ref<GameObject> fromA(world.Find("from-a"));
  ASSERT_TRUE(fromA);
  // Loads by index: scenes count from 0 in the order registered, so 1 is "b".
  ASSERT_TRUE(world.LoadScene(1));
  EXPECT_FALSE(fromA);
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_NE(world.Find("from-b"), nullptr);
  EXPECT_EQ(builtB, 1);
  EXPECT_EQ(world.activeScene().name, "b");
  // No scene was active before the first load, so its "from" name is empty and the entry reads
  // ">a".
  EXPECT_EQ(changes, (std::vector<std::string>{">a", "a>b"}));
  {
    ScopedAssertCapture bug;
    // The capture takes the assertion raised by the unknown name. Where assertions are compiled
    // out, the false result is the only sign.
    EXPECT_FALSE(world.LoadScene("missing"));
    EXPECT_EQ(bug.Contains("scene 'missing' is not registered"), kAssertsEnabled);
  }
}

TEST_F(LifecycleTest, LoadInsideFrameHappensAtItsEnd) {
  World world;
  world.RegisterScene("a", [](World& w) { w.CreateObject("from-a"); });
  world.RegisterScene("b", [](World& w) { w.CreateObject("from-b"); });
  world.LoadScene("a");
  // Made while "a" is active and not marked to survive, so it is removed together with that scene.
  GameObject& o = world.CreateObject("loader");
  auto& p = o.AddComponent<Probe>("loader");
  bool sawA = false;
  p.onUpdate = [&](Probe& self) {
    // The lookup follows the request in the same update: the old scene must stay intact until the
    // frame ends, or the component would be torn down while its own hook runs.
    self.world().LoadScene("b");
    sawA = self.world().Find("from-a") != nullptr;
  };
  world.Step(0.016f);
  EXPECT_TRUE(sawA);
  EXPECT_EQ(world.activeScene().name, "b");
  EXPECT_EQ(world.Find("loader"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  World world;
  // A scene may be registered with a null builder; loading it makes it active and builds nothing.
  world.RegisterScene("splash", nullptr);
  world.RegisterScene("game", [](World& w) { w.CreateObject("game-root"); });
  world.LoadScene("splash");
  world.SetAsyncLoadFrames(4);
  auto op = world.LoadSceneAsync("game");
  ASSERT_TRUE(op);
  // Set before the first step, so the load cannot finish before the hold is in place.
  op->allowSceneActivation = false;
  int completed = 0;
  op->completed.Add([&] { ++completed; });
  float last = 0;
  // Ten frames are more than the four the load is set to take, so only the flag is holding it
  // back. Progress may stand still in that time but must not fall.
  for (int i = 0; i < 10; ++i) {
    world.Step(0.016f);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.activeScene().name, "splash");
  op->allowSceneActivation = true;
  // One frame after permission is enough to switch scenes, and completed fires exactly once.
  world.Step(0.016f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.activeScene().name, "game");
  EXPECT_NE(world.Find("game-root"), nullptr);
  EXPECT_EQ(completed, 1);
  ScopedAssertCapture bug;
  EXPECT_EQ(world.LoadSceneAsync("nope"), nullptr);
  EXPECT_EQ(bug.Contains("scene 'nope' is not registered"), kAssertsEnabled);
}

}  // namespace

// Components whose class leaves the per-frame hooks empty are skipped after their first frame; the
// ones beside them must keep every hook, in order, while the list is compacted and refilled.
class UpdateOnly : public Component {
 public:
  explicit UpdateOnly(std::string tag) : tag_(std::move(tag)) {}

 protected:
  void OnUpdate() override { Note(tag_ + ".update"); }

 private:
  std::string tag_;
};
// Overrides no hook, which makes it the kind of component a frame can leave out.
class Silent : public Component {};

TEST_F(LifecycleTest, HooksLeftEmptyAreSkippedWithoutShiftingTheOthers) {
  World world;
  // Ten seconds per fixed step keeps physics lines out of the journal, as these frames are far
  // shorter.
  world.time().SetFixedDeltaTime(10);
  GameObject& s1 = world.CreateObject("s1");
  s1.AddComponent<Silent>();
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Probe>("a");
  GameObject& s2 = world.CreateObject("s2");
  s2.AddComponent<Silent>();
  GameObject& u = world.CreateObject("u");
  u.AddComponent<UpdateOnly>("u");
  // Waiting in a hidden panel: their class is found quiet (or not) by the others of it.
  GameObject& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Silent>();
  hidden.AddComponent<UpdateOnly>("h");
  world.Step(0.016f);
  Take();
  world.Destroy(s1);
  world.Destroy(s2);
  world.Step(0.016f);  // compacts the list at its end
  // u has no late line because UpdateOnly does not override that hook, and h is missing because
  // its object is still inactive.
  EXPECT_EQ(Take(), (Lines{"a.update", "u.update", "a.late"}));

  GameObject& s3 = world.CreateObject("s3");
  s3.AddComponent<Silent>();
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Probe>("b");
  Take();
  world.Step(0.016f);
  world.Step(0.016f);
  // Two frames are taken together: b.start appears only in the first, and b runs after u in both
  // because it was added later.
  EXPECT_EQ(Take(), (Lines{"b.start", "a.update", "u.update", "b.update", "a.late", "b.late", "a.update",
                           "u.update", "b.update", "a.late", "b.late"}));

  hidden.SetActive(true);
  Take();
  world.Step(0.016f);
  // h runs between u and b: it was added before b and keeps that place, although it only became
  // active now.
  EXPECT_EQ(Take(), (Lines{"a.update", "u.update", "h.update", "b.update", "a.late", "b.late"}));
}
