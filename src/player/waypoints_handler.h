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
  // Designer-set: also wire the reports to DelayAtWaypoint. The annoying variant's hero never halts for
  // a checkpoint, so these short halts are the player's time to clear the first ones.
  bool delayAtWaypoints = false;

  void GetStoppingWaypoints(PlayerController* playerController, const std::vector<int>& indexes);
  void GetJumpingWaypoints(const std::vector<int>& indexes);
  void CheckWaypoint(int index);
  void CheckJumpPoint(int index);
  // Optional wiring: a three-second halt at waypoints 1 and 3.
  void DelayAtWaypoint(int index);
  // Optional wiring: the index in the log.
  void PrintWaypoint(int index);

  // Wires the follower's waypoint reports to CheckWaypoint and CheckJumpPoint, and DelayAtWaypoint when
  // asked (once per follower).
  void ListenTo(engine::PathFollower& follower);

 private:
  engine::Ref<engine::PathFollower> listened_;
};
