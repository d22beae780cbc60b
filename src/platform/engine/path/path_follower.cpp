/*
 * Turns each frame's time into a distance and spends it along the waypoints, passing several in
 * one frame if it reaches that far. Start, Pause, Resume and Stop just set state that the next
 * OnUpdate acts on. Start and Stop also bump a run counter, by which the walking loop notices that
 * a listener ended or restarted the walk during a notification.
 */
#include "platform/engine/path/path_follower.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {

void PathFollower::SetPath(std::vector<Vec3> points) {
  Stop();
  waypoints_.clear();
  waypoints_.reserve(points.size());
  for (Vec3 p : points) waypoints_.push_back({p, {}, false});
}

void PathFollower::SetPath(const std::vector<Transform*>& points) {
  Stop();
  waypoints_.clear();
  waypoints_.reserve(points.size());
  for (Transform* t : points) {
    if (t)
      waypoints_.push_back({t->position(), Ref<GameObject>(t->gameObject()), true});
    else
      waypoints_.push_back({Vec3(0), {}, false});
  }
}

void PathFollower::SetPathFromChildren(const Transform& parent) {
  SetPath(parent.children());
}

Vec3 PathFollower::GetWaypointPosition(int index) const {
  if (waypoints_.empty()) return Vec3(0);
  Waypoint& w = waypoints_[static_cast<std::size_t>(std::clamp(index, 0, waypointCount() - 1))];
  // Each read refreshes the stored position, which is why the list is mutable; once the object is
  // gone, the last stored value is returned.
  if (w.fromObject)
    if (GameObject* o = w.object.get()) w.position = o->transform().position();
  return w.position;
}

void PathFollower::Start() {
  ++run_;
  if (waypoints_.empty()) {
    Log::Warning("path follower on '" + gameObject().name() + "': no path to follow");
    moving_ = false;
    return;
  }
  // A startIndex of 9 on a path of 4 waypoints starts at 3.
  target_ = std::clamp(startIndex, 0, waypointCount() - 1);
  current_ = -1;
  // An earlier ping-pong walk may have left this at -1.
  direction_ = 1;
  moving_ = true;
  paused_ = false;
  pauseTimer_ = -1;
}

void PathFollower::Pause() {
  paused_ = true;
  pauseTimer_ = -1;
}

void PathFollower::Pause(float seconds) {
  paused_ = true;
  // A negative time becomes 0, since a timer below 0 means waiting for Resume.
  pauseTimer_ = std::max(0.0f, seconds);
}

void PathFollower::Resume() {
  paused_ = false;
  pauseTimer_ = -1;
}

void PathFollower::Stop() {
  ++run_;
  moving_ = false;
  paused_ = false;
  pauseTimer_ = -1;
}

void PathFollower::OnUpdate() {
  if (!moving_) return;
  const float frameDt = world().time().deltaTime();
  float dt = frameDt;
  if (paused_) {
    if (pauseTimer_ < 0) return;
    // With 0.25 s left and a frame of 0.5 s, the timer drops to -0.25 and 0.25 s is walked.
    pauseTimer_ -= dt;
    if (pauseTimer_ > 0) return;
    // The rest of this frame is walked.
    dt = -pauseTimer_;
    paused_ = false;
    pauseTimer_ = -1;
  }
  Advance(speed * dt, frameDt);
}

// With 5 m to spend and waypoints 2 m and 4 m ahead, both are reached and reported, and the last 1
// m goes into the next leg.
void PathFollower::Advance(float distance, float dt) {
  Transform& t = transform();
  const std::uint32_t run = run_;
  // Bounded so a path of coincident points at a huge speed cannot spin here.
  for (int guard = 0; guard < 4096 && moving_ && !paused_ && run == run_; ++guard) {
    const Vec3 pos = t.position();
    const Vec3 goal = GetWaypointPosition(target_);
    const Vec3 to = goal - pos;
    const float length = glm::length(to);
    // An exact hit counts as arrival. Inside this branch length exceeds a positive distance, so
    // the division is never by zero.
    if (length > distance) {
      if (distance > 0) {
        t.SetPosition(pos + to * (distance / length));
        Face(to, dt);
      }
      return;
    }
    t.SetPosition(goal);
    distance -= length;
    if (length > 0) Face(to, dt);

    const int reached = target_;
    current_ = reached;
    int next = target_ + direction_;
    bool finished = false;
    // Ping-pong on 3 waypoints: from 2, next would be 3, so the direction flips and next is 1.
    // With a single waypoint both ways are out of range and the walk finishes.
    if (next < 0 || next >= waypointCount()) {
      switch (loop) {
        case PathLoop::Once:
          finished = true;
          break;
        case PathLoop::Loop:
          next = direction_ > 0 ? 0 : waypointCount() - 1;
          break;
        case PathLoop::PingPong:
          direction_ = -direction_;
          next = target_ + direction_;
          finished = next < 0 || next >= waypointCount();
          break;
      }
    }
    // State is settled before the listeners run, so a Start, Stop or Pause made by one is not
    // overwritten afterwards.
    if (finished)
      moving_ = false;
    else
      target_ = next;
    waypointReached.Invoke(reached);
    // Skipped if a listener stopped or restarted the follower on this last waypoint.
    if (finished && run == run_ && !moving_) {
      pathCompleted.Invoke();
      return;
    }
  }
}

void PathFollower::Face(Vec3 direction, float dt) {
  if (!faceAlongPath) return;
  if (keepUpright) direction.y = 0;
  // A vertical leg has no length left once y is dropped, so the object keeps its facing.
  if (glm::length(direction) < kEpsilonNormal) return;
  Transform& t = transform();
  const Quat goal = LookRotation(direction, Up());
  t.SetRotation(turnSpeed > 0 ? RotateTowards(t.rotation(), goal, turnSpeed * dt) : goal);
}

}  // namespace engine
