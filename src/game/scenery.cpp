/*
 * Places the pieces by fixed arithmetic on their index, with no randomness, so an option yields
 * the same layout each time, and measures in the ground plane how far a piece stands from a path.
 */
#include "game/scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<SceneryPiece> SceneryLayout(int environment) {
  std::vector<SceneryPiece> pieces;
  const bool city = environment == 2;
  // Along both sides of the whole run: the longest levels end some 110 m out.
  for (int i = 0; i < 28; ++i) {
    // Even and odd indices take opposite sides and each pair shares a z: in the city, i = 3 gives
    // x = 9, z = 5 and height 4 + 21 % 5 = 5.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float z = -4.0f + 9.0f * static_cast<float>(i / 2);
    const float h = city ? 4.0f + static_cast<float>((i * 7) % 5) : 1.5f + static_cast<float>((i * 3) % 3);
    const float width = city ? 3.0f : 1.6f;
    pieces.push_back({{side * (9.0f + static_cast<float>(i % 3)), h * 0.5f, z}, {width, h, width}});
  }
  return pieces;
}

float SceneryGapToPath(const SceneryPiece& piece, const std::vector<engine::Vec3>& path) {
  if (path.empty()) return std::numeric_limits<float>::infinity();
  const glm::vec2 q(piece.position.x, piece.position.z);
  float nearest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < path.size(); ++i) {
    const glm::vec2 a(path[i].x, path[i].z);
    // The last point pairs with itself, so len2 is 0 and t stays 0; this also makes a path of one
    // point work.
    const glm::vec2 b = i + 1 < path.size() ? glm::vec2(path[i + 1].x, path[i + 1].z) : a;
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    nearest = std::min(nearest, glm::length(q - (a + t * ab)));
  }
  // Half the footprint's diagonal: a 3 by 3 block has a radius of about 2.12, so standing 5 m from
  // the path leaves a gap of 2.88.
  const float radius = 0.5f * std::hypot(piece.size.x, piece.size.z);
  return nearest - radius;
}
