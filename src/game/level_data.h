// Level files: the plain data a level JSON file holds, its parser and its validation. A bad file never
// gets past ParseLevel: every problem is reported as "FILE: FIELD.PATH: reason" (docs/levels.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

struct Pose {
  engine::Vec3 position{0};
  // Euler degrees (pitch, yaw, roll).
  engine::Vec3 rotation{0};
};

// The tutorial focus marker shown over an enemy in tutorial levels.
struct FocusMarkerData {
  std::string title;
  engine::Vec2 size{200, 60};
  engine::Vec3 offset{0, 2, 0};
};

struct EnemyData {
  Pose pose;
  int health = 100;
  float moveSpeed = 1.5f;
  float stoppingDistance = 0.1f;
  int type = 0;  // A = 0 ... F = 5
  bool isTutorialEnemy = false;
  bool isTutorialHeadshotEnemy = false;
  bool isGrabbingTutorial = false;
  int body = 0;
  int skin = 0;
  std::optional<FocusMarkerData> focus;
};

struct HostageData {
  Pose pose;
  // Where the hostage waits once its checkpoint is cleared.
  engine::Vec3 pos{0};
  // Where it runs at completion; the helicopter's position when not given.
  std::optional<engine::Vec3> finalpos;
};

struct CheckpointData {
  std::vector<EnemyData> enemies;
  std::optional<HostageData> hostage;
};

enum class PropKind { grabbable, explosive };

struct PropData {
  PropKind kind = PropKind::grabbable;
  Pose pose;
  engine::Vec3 size{0.6f, 0.6f, 0.6f};
  float mass = 2;
  float exitGrabForce = 25;
  float explosionForce = 0;
  float explosionRadius = 0;
};

enum class FinishKind { none, line, tower, fight };

struct FinishData {
  FinishKind kind = FinishKind::none;
  Pose pose;
  engine::Vec3 size{4, 3, 1};
  std::string detectionTag = "Player";
  // Tower only: the tag the last step waits for, and the number of trigger volumes (steps).
  std::string alternativeDetectionTag = "Chest";
  int steps = 2;
};

struct LevelData {
  std::string name;
  std::vector<engine::Vec3> path;
  std::vector<int> stoppingWaypoints;
  std::vector<int> jumpingWaypoints;
  std::vector<CheckpointData> checkpoints;
  std::vector<PropData> props;
  FinishData finish;
  std::optional<Pose> helicopter;
  std::optional<Pose> chest;
  int sky = 0;
  int environment = 0;
  bool cannotGrab = false;
  bool isTutorial = false;
};

// The ground the game scene lays under every level (levels walk +Z from the origin). Nothing of a
// level may stand off it: the hero would walk over the sky and enemies fall away, so the parser refuses
// a path point, enemy, hostage place, prop, finish, helicopter or chest outside it.
struct LevelGround {
  static constexpr float kHalfWidth = 30;  // x from -30 to 30
  static constexpr float kMinZ = -20;
  static constexpr float kMaxZ = 140;
  static bool Holds(const engine::Vec3& p) {
    return p.x >= -kHalfWidth && p.x <= kHalfWidth && p.z >= kMinZ && p.z <= kMaxZ;
  }
};

struct LevelError {
  std::string file;
  std::string field;  // "checkpoints[1].enemies[0].health", or "(root)"
  std::string reason;

  std::string ToString() const;  // "FILE: FIELD: reason"
};

// Parses and validates one level file's text. On any error `out` is left unspecified and false is
// returned with every problem found appended to `errors`.
bool ParseLevel(std::string_view file, std::string_view text, LevelData& out,
                std::vector<LevelError>& errors);

// The normal variant's level list: {"levels": ["01", "02", ...]}, names of files in the same folder.
bool ParseLevelList(std::string_view file, std::string_view text, std::vector<std::string>& names,
                    std::vector<LevelError>& errors);

// Checks every level under an asset root (levels/list.json, the files it names, every file of
// levels/ and AnnoyingLevels/), or every *.json in `dir` itself when it has neither folder. Returns one
// "FILE: FIELD.PATH: reason" line per problem; empty when all is well.
std::vector<std::string> ValidateLevels(const std::filesystem::path& dir);

// A tiny level that is always valid: used when the chosen level is missing or broken.
LevelData FallbackLevelData();
