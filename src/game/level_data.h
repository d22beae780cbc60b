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
  // False when the level names no size: the marker then takes the game's configured one.
  bool sizeGiven = true;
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

// What a level object does when one of its events fires (a hit, an animation event).
struct ObjectAction {
  enum class Kind { sound, shake, damage };
  Kind kind = Kind::sound;
  // sound: the clip's number (SoundClip); damage: the health taken.
  int value = 0;
};

struct ObjectAnimationEventData {
  float time = 0;
  std::vector<ObjectAction> actions;
};

// A looping animation of the object's model (the collider stays put).
struct ObjectAnimationData {
  enum class Kind { spin, swing, bob };
  Kind kind = Kind::spin;
  float period = 2;
  // Degrees for spin (per period) and swing (either way), metres for bob.
  float amount = 30;
  std::vector<ObjectAnimationEventData> events;
};

// Walks the object forward in steps and turns it about now and then.
struct PatrolData {
  // Metres per second in the object's own axes, while a step is on.
  engine::Vec3 velocity{0, 0, 1};
  // Seconds between half turns and per half turn; the game's defaults when not given.
  std::optional<float> directionDelay;
  std::optional<float> directionDuration;
  // Seconds per step of the walking animation.
  float stepTime = 0.5f;
};

enum class ObjectShape { box, sphere, cylinder, capsule };
enum class ObjectBody { fixed, kinematic, dynamic };

// A level object: scenery with behaviour (hit detectors, body utilities, a patrol, an animation).
struct LevelObjectData {
  std::string name;
  ObjectShape shape = ObjectShape::box;
  Pose pose;
  engine::Vec3 size{1, 1, 1};
  engine::Color color{0.8f, 0.8f, 0.8f, 1};
  ObjectBody body = ObjectBody::fixed;
  float mass = 2;
  // A web striking it pushes it away from the camera (and raises onWebHit).
  std::optional<float> hitForce;
  std::vector<ObjectAction> onWebHit;
  // An object tagged "Hit" (a web ball) touching it.
  std::vector<ObjectAction> onHit;
  bool lockRotation = false;
  std::optional<engine::Vec3> rotationOverride;
  bool disableKinematic = false;
  bool disableCenterOfMass = false;
  // Knocks every enemy body part it touches, as a web hit would.
  bool destroyer = false;
  // A simple target that disappears once its health is used up (by "damage" actions).
  std::optional<int> health;
  std::optional<ObjectAnimationData> animation;
  std::optional<PatrolData> patrol;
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
  // How fast the scene's scrolling texture (the clouds) moves in this level, texture units per second.
  std::optional<engine::Vec2> scroll;
  std::vector<LevelObjectData> objects;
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
