// Procedural animation clips: key-framed curves per bone and/or code that writes a pose at a clip
// time, plus events at clip times and an optional forward (root) motion.
//
// A pose is a set of offsets from each bone's rest pose: local rotation = rest rotation * offset,
// local position = rest position + offset. Bones a clip does not touch keep their rest pose.
// Sampling never allocates: curves are fixed when the clip is built, bones are addressed by slot.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/math.h"

namespace engine {

struct BonePose {
  Quat rotation{1, 0, 0, 0};
  Vec3 position{0};
};

// Bone names to pose slots. The humanoid bones always take the first kHumanBoneCount slots, in
// HumanBone order, so code can address them without a lookup; other names are appended.
class BoneTable {
 public:
  BoneTable();
  // -1 when unknown.
  int Find(std::string_view name) const;
  int Intern(std::string_view name);
  int size() const { return static_cast<int>(names_.size()); }
  const std::string& name(int slot) const { return names_[static_cast<std::size_t>(slot)]; }

 private:
  std::vector<std::string> names_;
};

// What a clip writes into while it is sampled.
class PoseWriter {
 public:
  PoseWriter(std::span<BonePose> pose, const BoneTable& table) : pose_(pose), table_(&table) {}

  void SetRotation(HumanBone bone, Quat offset) { SetRotation(Slot(bone), offset); }
  void SetEuler(HumanBone bone, Vec3 degrees) { SetRotation(Slot(bone), Euler(degrees)); }
  void SetPosition(HumanBone bone, Vec3 offset) { SetPosition(Slot(bone), offset); }
  // On top of what is already written (tracks run before procedures).
  void Rotate(HumanBone bone, Quat by) { Rotate(Slot(bone), by); }
  void Translate(HumanBone bone, Vec3 by) { Translate(Slot(bone), by); }
  Quat rotation(HumanBone bone) const { return rotation(Slot(bone)); }
  Vec3 position(HumanBone bone) const { return position(Slot(bone)); }

  // By name; a name the table does not know is ignored (looked up each call: prefer HumanBone).
  void SetEuler(std::string_view bone, Vec3 degrees) { SetRotation(table_->Find(bone), Euler(degrees)); }
  void SetPosition(std::string_view bone, Vec3 offset) { SetPosition(table_->Find(bone), offset); }

  // By slot; out-of-range slots are ignored.
  void SetRotation(int slot, Quat offset) {
    if (Valid(slot)) pose_[static_cast<std::size_t>(slot)].rotation = offset;
  }
  void SetPosition(int slot, Vec3 offset) {
    if (Valid(slot)) pose_[static_cast<std::size_t>(slot)].position = offset;
  }
  void Rotate(int slot, Quat by) {
    if (Valid(slot)) pose_[static_cast<std::size_t>(slot)].rotation *= by;
  }
  void Translate(int slot, Vec3 by) {
    if (Valid(slot)) pose_[static_cast<std::size_t>(slot)].position += by;
  }
  Quat rotation(int slot) const {
    return Valid(slot) ? pose_[static_cast<std::size_t>(slot)].rotation : Identity();
  }
  Vec3 position(int slot) const {
    return Valid(slot) ? pose_[static_cast<std::size_t>(slot)].position : Vec3(0);
  }

  const BoneTable& table() const { return *table_; }

 private:
  static int Slot(HumanBone b) { return static_cast<int>(b); }
  bool Valid(int slot) const { return slot >= 0 && static_cast<std::size_t>(slot) < pose_.size(); }
  std::span<BonePose> pose_;
  const BoneTable* table_;
};

enum class Interpolation : std::uint8_t { Linear, Smooth };

struct CurveKey {
  float time;  // seconds into the clip
  Vec3 value;
};

// A curve of three values. Smooth curves pass through every key with Catmull-Rom tangents (flat at
// the ends of a clip that does not loop; wrapped across the seam of one that does).
class Vec3Curve {
 public:
  Vec3Curve() = default;
  Vec3Curve(std::vector<CurveKey> keys, Interpolation interpolation, float clipLength, bool loop);
  Vec3 Evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

 private:
  std::vector<CurveKey> keys_;
  std::vector<Vec3> tangents_;
  Interpolation interpolation_ = Interpolation::Linear;
  float loopLength_ = 0;  // > 0: the curve wraps across the seam of a looping clip
};

struct ClipEvent {
  float time = 0;  // seconds into the clip
  std::string name;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

// Time handed to a clip's code.
struct ClipTime {
  float time;            // seconds into the clip (wrapped for a loop, held at the end otherwise)
  float normalizedTime;  // time / length, in [0, 1]
  float length;
  double stateTime;  // seconds since the state began (keeps growing across loops)
};

using ClipProcedure = std::function<void(PoseWriter&, const ClipTime&)>;

class AnimationClip {
 public:
  enum class Channel : std::uint8_t { Rotation, Position };
  struct Track {
    std::string bone;
    Channel channel;
    Vec3Curve curve;
  };

  // Lengths below a millisecond are raised to one.
  AnimationClip(std::string name, float lengthSeconds, bool loop);

  // Euler offsets in degrees (x pitch, y yaw, z roll) at clip times.
  AnimationClip& Rotate(std::string_view bone, std::vector<CurveKey> eulerDegrees,
                        Interpolation interpolation = Interpolation::Smooth);
  AnimationClip& Rotate(HumanBone bone, std::vector<CurveKey> eulerDegrees,
                        Interpolation interpolation = Interpolation::Smooth) {
    return Rotate(HumanBoneName(bone), std::move(eulerDegrees), interpolation);
  }
  // Position offsets in the parent's space, metres.
  AnimationClip& Move(std::string_view bone, std::vector<CurveKey> offsets,
                      Interpolation interpolation = Interpolation::Smooth);
  AnimationClip& Move(HumanBone bone, std::vector<CurveKey> offsets,
                      Interpolation interpolation = Interpolation::Smooth) {
    return Move(HumanBoneName(bone), std::move(offsets), interpolation);
  }
  // Code run after the curves on every sample.
  AnimationClip& Procedure(ClipProcedure procedure);
  // Times are clamped to the clip; events are kept in time order.
  AnimationClip& AddEvent(float time, std::string name, float floatParameter = 0, int intParameter = 0,
                          std::string stringParameter = {});
  // Velocity of the character in its own space while the clip plays (metres per second).
  AnimationClip& SetRootMotion(Vec3 velocity) {
    rootVelocity_ = velocity;
    return *this;
  }

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }
  Vec3 rootVelocity() const { return rootVelocity_; }
  const std::vector<Track>& tracks() const { return tracks_; }
  const std::vector<ClipEvent>& events() const { return events_; }
  bool hasProcedures() const { return !procedures_.empty(); }

  // Clip time for a state that has run `stateTime` seconds: wrapped for a loop, held at the end.
  float ClipTimeAt(double stateTime) const;

  // Writes the pose at `stateTime`; `trackSlots[i]` is the slot of tracks()[i] (-1 skips it).
  void Sample(double stateTime, PoseWriter& pose, std::span<const int> trackSlots) const;
  // Same, resolving track bones by name through the writer's table (tools and tests).
  void Sample(double stateTime, PoseWriter& pose) const;

 private:
  std::string name_;
  float length_;
  bool loop_;
  Vec3 rootVelocity_{0};
  std::vector<Track> tracks_;
  std::vector<ClipProcedure> procedures_;
  std::vector<ClipEvent> events_;
};

}  // namespace engine
