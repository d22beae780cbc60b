#include "player/waypoints_handler.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "player/player_controller.h"

namespace {

// The next queued index, or `current` when the queue is used up.
int TakeNext(std::deque<int>& queue, int current) {
  if (queue.empty()) return current;
  const int next = queue.front();
  queue.pop_front();
  return next;
}

}  // namespace

void WaypointsHandler::GetStoppingWaypoints(PlayerController* controller, const std::vector<int>& indexes) {
  if (!playerController) playerController = controller;
  // The indexes still queued belong to the previous path (a level left before its last stop, by a
  // restart): on the new path they would halt the hero at the wrong waypoints.
  stoppingWaypoints.assign(indexes.begin(), indexes.end());
  currentStoppingPoint = TakeNext(stoppingWaypoints, 0);
}

void WaypointsHandler::GetJumpingWaypoints(const std::vector<int>& indexes) {
  jumpingWaypoints.assign(indexes.begin(), indexes.end());
  currentJumpingPoint = TakeNext(jumpingWaypoints, 0);
}

void WaypointsHandler::CheckWaypoint(int index) {
  if (index != currentStoppingPoint) return;
  engine::Log::Info("Flow : Player Controller : Check Waypoint");
  if (PlayerController* player = playerController.get()) {
    player->PausePlayer();
    player->OnCheckpointReached();
  }
  currentStoppingPoint = TakeNext(stoppingWaypoints, currentStoppingPoint);
}

void WaypointsHandler::CheckJumpPoint(int index) {
  if (index != currentJumpingPoint) return;
  if (PlayerController* player = playerController.get()) player->Jump();
  currentJumpingPoint = TakeNext(jumpingWaypoints, currentJumpingPoint);
}

void WaypointsHandler::DelayAtWaypoint(int index) {
  if (index != 1 && index != 3) return;
  if (auto* follower = gameObject().GetComponent<engine::PathFollower>()) follower->Pause(3.0f);
}

void WaypointsHandler::PrintWaypoint(int index) {
  engine::Log::Info(std::to_string(index));
}

void WaypointsHandler::ListenTo(engine::PathFollower& follower) {
  if (listened_ == &follower) return;
  listened_ = &follower;
  engine::Ref<WaypointsHandler> self(this);
  follower.waypointReached.Add([self](int index) {
    if (WaypointsHandler* h = self.get()) {
      h->CheckWaypoint(index);
      h->CheckJumpPoint(index);
      if (h->delayAtWaypoints) h->DelayAtWaypoint(index);
    }
  });
}
