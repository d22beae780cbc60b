// The scenery standing along both sides of the run (trees, dunes, city blocks), and the clearance it
// keeps from a level's path: the same pieces serve every level, so those a level's path passes
// close by are put away while that level is played.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"

struct SceneryPiece {
  engine::Vec3 position;  // centre of the piece's base, lifted by half its height
  engine::Vec3 size;
};

// Metres between the path's centre line and the nearest edge of a piece left standing: room for the
// hero, for his web to the enemies a few steps off the path, and for the camera behind him.
inline constexpr float kSceneryClearance = 3.0f;

// The pieces of environment option `environment` (0 meadow, 1 desert, 2 city), in creation order.
std::vector<SceneryPiece> SceneryLayout(int environment);

// The ground-plane gap between the piece's footprint (taken round, so its turn does not matter) and
// the nearest stretch of `path`; negative when the path runs through it. A path of one point is a spot,
// an empty path is far from everything.
float SceneryGapToPath(const SceneryPiece& piece, const std::vector<engine::Vec3>& path);
