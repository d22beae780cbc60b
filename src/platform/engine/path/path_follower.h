// Walks its object along a path of waypoints at a constant speed (metres per second of game time),
// reporting every waypoint it reaches. The path is a list of positions, or of objects whose current
// positions are read as the follower walks (a waypoint object that goes away keeps its last place).
//
//   follower.SetPath(points);
//   follower.waypointReached.Add([&](int index) { if (index == stop) follower.Pause(); });
//   follower.Start();
//
// Notifications come from the follower's frame update. A listener may pause, resume, stop or restart
// the follower; a pause takes effect at once, at the waypoint just reached.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

enum class PathLoop : std::uint8_t {
  Once,      // stops at the last waypoint
  Loop,      // from the last waypoint on to the first again
  PingPong,  // back and forth along the path
};

class PathFollower : public Component {
 public:
  // ---- Designer-set ----
  float speed = 2;
  int startIndex = 0;
  PathLoop loop = PathLoop::Once;
  // Turn the object to face the way it walks; upright keeps the turn about the up axis only.
  bool faceAlongPath = false;
  bool keepUpright = true;
  // Degrees per second of the facing turn; 0 turns at once.
  float turnSpeed = 0;

  // ---- Path ----
  // Replacing the path stops the follower.
  void SetPath(std::vector<Vec3> points);
  void SetPath(const std::vector<Transform*>& points);
  // The children of `parent`, in order (a level's path object holding its waypoints).
  void SetPathFromChildren(const Transform& parent);
  int waypointCount() const { return static_cast<int>(waypoints_.size()); }
  // The position of a waypoint; an index out of range is clamped (the origin for an empty path).
  Vec3 GetWaypointPosition(int index) const;

  // ---- Control ----
  // Walks from where the object stands to the start waypoint, then on along the path.
  void Start();
  // Halts until Resume.
  void Pause();
  // Halts for `seconds` of game time, then walks on by itself.
  void Pause(float seconds);
  void Resume();
  // Ends the walk; only Start begins a new one.
  void Stop();

  bool isMoving() const { return moving_ && !paused_; }
  bool isPaused() const { return moving_ && paused_; }
  // The waypoint reached last (-1 before the first), and the one being walked to.
  int currentIndex() const { return current_; }
  int targetIndex() const { return target_; }

  // Every waypoint reached, with its index.
  Event<int> waypointReached;
  // The last waypoint of a path walked once.
  Event<> pathCompleted;

 protected:
  void OnUpdate() override;

 private:
  struct Waypoint {
    Vec3 position;
    Ref<GameObject> object;
    bool fromObject;
  };
  void Advance(float distance, float dt);
  void Face(Vec3 direction, float dt);

  mutable std::vector<Waypoint> waypoints_;
  bool moving_ = false;
  bool paused_ = false;
  float pauseTimer_ = -1;
  int direction_ = 1;
  int current_ = -1;
  int target_ = 0;
  std::uint32_t run_ = 0;
};

}  // namespace engine
