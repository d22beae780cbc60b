// Which waypoints of the hero's path are stops and which are jumps. The path follower reports every
// waypoint it reaches; the handler compares it with the next stop and the next jump still queued.
#pragma once

#include <deque>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class PathFollower;
}

class PlayerController;

class WaypointsHandler : public engine::Component {
 public:
  std::deque<int> stoppingWaypoints;
  std::deque<int> jumpingWaypoints;
  int currentStoppingPoint = 0;
  int currentJumpingPoint = 0;
  engine::Ref<PlayerController> playerController;

  void GetStoppingWaypoints(PlayerController* playerController, const std::vector<int>& indexes);
  void GetJumpingWaypoints(const std::vector<int>& indexes);
  void CheckWaypoint(int index);
  void CheckJumpPoint(int index);
  // Optional wiring: a three-second halt at waypoints 1 and 3.
  void DelayAtWaypoint(int index);
  // Optional wiring: the index in the log.
  void PrintWaypoint(int index);

  // Wires the follower's waypoint reports to CheckWaypoint and CheckJumpPoint (once per follower).
  void ListenTo(engine::PathFollower& follower);

 private:
  engine::Ref<engine::PathFollower> listened_;
};
