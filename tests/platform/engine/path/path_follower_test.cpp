/*
 * Walks an object along waypoints in fixed time steps and checks where it is, when it gets there
 * and which notifications it sends. The fixture lays out three sides of a unit square at speed 1,
 * so a second of game time equals one segment and expected times can be counted by hand. A path is
 * set first, then Start begins the walk, and stepping the world moves the object. Listeners may
 * pause, resume or stop the follower from inside its own notification, and several tests depend on
 * that.
 */
#include "platform/engine/path/path_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// One eighth is exact in binary, so summed steps carry no rounding error and positions and times
// can be compared for equality.
constexpr float kDt = 0.125f;

struct Visit {
  int index;
  double time;
  Vec3 position;
  bool operator==(const Visit&) const = default;
};

class PathFollowerTest : public ::testing::Test {
 protected:
  // Hero and path are references into the world, which must therefore be declared before them.
  PathFollowerTest() : hero(world.CreateObject("hero")), path(hero.AddComponent<PathFollower>()) {
    path.speed = 1;
    path.SetPath({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // Time and position are taken inside the notification, so they show the state at the moment of
    // arrival and not at the end of the frame run.
    path.waypointReached.Add([this](int i) {
      visits.push_back({i, world.time().time(), hero.transform().position()});
    });
    path.pathCompleted.Add([this] { ++completed; });
  }
  // Adding a half rounds to the nearest frame count instead of cutting down: 1.5 s gives 12
  // frames.
  void Run(float seconds) { world.StepFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (const Visit& v : visits) out.push_back(v.index);
    return out;
  }

  World world;
  GameObject& hero;
  PathFollower& path;
  std::vector<Visit> visits;
  int completed = 0;
};

TEST_F(PathFollowerTest, VisitsEveryWaypointInOrderOnceAtItsPosition) {
  path.Start();
  EXPECT_TRUE(path.isMoving());
  Run(1.5f);
  // One unit along x and then half a unit along z. The current index is the waypoint last passed,
  // the target index the one ahead.
  EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 0.5f));
  EXPECT_EQ(path.currentIndex(), 1);
  EXPECT_EQ(path.targetIndex(), 2);
  Run(2);
  ASSERT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3}));
  for (const Visit& v : visits) EXPECT_EQ(v.position, path.GetWaypointPosition(v.index));
  EXPECT_DOUBLE_EQ(visits[1].time, 1.0);
  EXPECT_DOUBLE_EQ(visits[3].time, 3.0);
  EXPECT_FALSE(path.isMoving());
  EXPECT_EQ(completed, 1);
  // A finished path stays finished: more time brings no further visits.
  Run(1);
  EXPECT_EQ(visits.size(), 4u);
}

TEST_F(PathFollowerTest, PausesForSecondsThenWalksOnByItself) {
  path.waypointReached.Add([this](int i) {
    if (i == 1) path.Pause(3);
  });
  path.Start();
  Run(2);
  EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 0));
  EXPECT_TRUE(path.isPaused());
  // Now at 4.5 s. The pause began on arrival at 1 s and ended at 4 s, so the object is halfway to
  // waypoint 2.
  Run(2.5f);
  EXPECT_TRUE(path.isMoving());
  Run(0.5f);
  ASSERT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(visits[2].time, 5.0);  // 1 s walk + 3 s pause + 1 s walk
}

TEST_F(PathFollowerTest, PauseUntilResumedAndAnImmediateResume) {
  // Stopping at 1 and at 2; the stop at 2 is lifted by the same notification (a cleared checkpoint).
  path.waypointReached.Add([this](int i) {
    if (i == 1 || i == 2) path.Pause();
    // Lifts the pause set one line above, before the follower moves again.
    if (i == 2) path.Resume();
  });
  path.Start();
  Run(5);
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 0));
  EXPECT_FALSE(path.isMoving());
  path.Resume();
  Run(2);
  ASSERT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3}));
  // Exactly one segment's time, so a pause undone at once costs no frame.
  EXPECT_DOUBLE_EQ(visits[3].time - visits[2].time, 1.0);
}

TEST_F(PathFollowerTest, StartIndexLoopsAndPingPong) {
  struct Case {
    PathLoop loop;
    int start;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {PathLoop::Once, 2, {2, 3}},
      {PathLoop::Loop, 0, {0, 1, 2, 3, 0, 1}},
      {PathLoop::PingPong, 0, {0, 1, 2, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& o = w.CreateObject("o");
    PathFollower& f = o.AddComponent<PathFollower>();
    f.speed = 1;
    f.loop = c.loop;
    f.startIndex = c.start;
    f.SetPath({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // The object begins on its start waypoint, so that one is reported without a walk to it first.
    o.transform().SetPosition(f.GetWaypointPosition(c.start));
    std::vector<int> seen;
    f.waypointReached.Add([&](int i) { seen.push_back(i); });
    f.Start();
    // 44 frames, or 5.5 s: time for five segments, with half a segment to spare so that no arrival
    // falls on the last frame. Loop also walks the closing side from 3 to 0, and PingPong turns at
    // 3 without reporting it twice.
    w.StepFrames(static_cast<int>(5.5f / kDt), kDt);
    EXPECT_EQ(seen, c.expected) << "loop " << static_cast<int>(c.loop);
  }
}

TEST_F(PathFollowerTest, FollowsWaypointObjectsFacesTheWayAndUsesGameTime) {
  GameObject& level = world.CreateObject("path");
  GameObject& a = world.CreateObject("a", &level.transform());
  GameObject& b = world.CreateObject("b", &level.transform());
  a.transform().SetPosition({0, 0, 0});
  b.transform().SetPosition({0, 0, 4});
  path.SetPathFromChildren(level.transform());
  EXPECT_EQ(path.waypointCount(), 2);
  path.faceAlongPath = true;
  path.Start();
  Run(1);
  EXPECT_EQ(hero.transform().position(), Vec3(0, 0, 1));
  EXPECT_NEAR(glm::length(hero.transform().forward() - Vec3(0, 0, 1)), 0, 1e-5f);

  b.transform().SetPosition({3, 0, 1});  // the waypoint moved: walk to where it is now
  Run(1);
  // From (0, 0, 1) the new target lies straight along x, so one second adds one unit and the
  // facing turns with it.
  EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 1));
  EXPECT_NEAR(glm::length(hero.transform().forward() - Vec3(1, 0, 0)), 0, 1e-5f);

  world.time().SetTimeScale(0);
  // Frames still run, but at time scale 0 no game time passes, so the object stays put.
  Run(1);
  EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 1));
  world.time().SetTimeScale(1);

  world.Destroy(b);
  // Two units remain to (3, 0, 1), so the walk completes within the 2.5 s.
  Run(2.5f);  // a waypoint that went away keeps its last place
  EXPECT_EQ(hero.transform().position(), Vec3(3, 0, 1));
  EXPECT_EQ(completed, 1);
}

TEST_F(PathFollowerTest, StopAndRestartFromAListenerAndAnEmptyPath) {
  path.waypointReached.Add([this](int i) {
    // Stops from inside the notification, so waypoint 3 is never reached. A stop is not a
    // completion, and the completed count stays at 0.
    if (i == 2) path.Stop();
  });
  path.Start();
  Run(4);
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(path.isMoving());
  path.Resume();  // a stopped follower needs Start
  Run(1);
  EXPECT_EQ(visits.size(), 3u);
  EXPECT_EQ(completed, 0);

  ScopedLogCapture log;
  path.SetPath(std::vector<Vec3>{});
  path.Start();
  EXPECT_TRUE(log.Contains("no path to follow"));
  EXPECT_FALSE(path.isMoving());
  // Stepping on after a refused start checks that the follower copes with having no waypoints.
  Run(1);
}

}  // namespace
}  // namespace engine
