/*
 * Builds clips and turns a running time into bone offsets. Curves are sorted, clamped and given
 * tangents once, when they are constructed, so evaluation only finds the two keys around a time
 * and blends them. Sampling maps the state's time to a clip time, evaluates the tracks in the
 * order they were added and then runs the procedures, which can build on what the tracks wrote.
 * Bones are reached through slots from the name table, and a negative slot writes nothing.
 */
#include "platform/engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---------------------------------------------------------------- bone table

BoneTable::BoneTable() {
  names_.reserve(kHumanBoneCount + 8);
  for (std::string_view n : kHumanBoneNames) names_.emplace_back(n);
}

int BoneTable::Find(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

// Looks the name up first, so interning a name twice gives the same slot. A new name takes the
// next slot, and existing slots keep their numbers because nothing is removed or reordered.
int BoneTable::Intern(std::string_view name) {
  int slot = Find(name);
  if (slot >= 0) return slot;
  names_.emplace_back(name);
  return size() - 1;
}

// ---------------------------------------------------------------- curves

namespace {

// The tangents are in units per second while s runs from 0 to 1, so they are scaled by the
// segment's length h.
Vec3 Hermite(Vec3 p0, Vec3 m0, Vec3 p1, Vec3 m1, float h, float s) {
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * p0 + h10 * h * m0 + h01 * p1 + h11 * h * m1;
}

}  // namespace

Vec3Curve::Vec3Curve(std::vector<CurveKey> keys, Interpolation interpolation, float clipLength, bool loop)
    : keys_(std::move(keys)), interpolation_(interpolation), loopLength_(loop ? clipLength : 0.0f) {
  // The stable sort keeps keys with equal times in the order given. Clamping afterwards cannot
  // break the order; it can only make times equal.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  for (CurveKey& k : keys_) k.time = std::clamp(k.time, 0.0f, clipLength);
  const std::size_t n = keys_.size();
  // Sized for every curve, linear ones too, because Evaluate reads a tangent for both keys before
  // it looks at the interpolation.
  tangents_.assign(n, Vec3(0));
  if (n < 2 || interpolation_ != Interpolation::Smooth) return;

  // A loop whose first and last keys sit on the seam treats them as one key.
  const bool seam = loop && keys_.front().time <= 1e-6f && keys_.back().time >= clipLength - 1e-6f && n >= 3;
  for (std::size_t i = 0; i < n; ++i) {
    bool hasPrev = i > 0, hasNext = i + 1 < n;
    CurveKey prev{}, next{};
    if (hasPrev) prev = keys_[i - 1];
    if (hasNext) next = keys_[i + 1];
    // The neighbour across the seam is shifted by one clip length. With a length of 2 and keys at
    // 0.5, 1 and 1.5, the first key's previous one is 1.5 - 2 = -0.5. When keys sit on both ends
    // of the seam, the last one is skipped, as its distance from the first would be zero.
    if (loop && !hasPrev) {
      prev = keys_[seam ? n - 2 : n - 1];
      prev.time -= clipLength;
      hasPrev = true;
    }
    if (loop && !hasNext) {
      next = keys_[seam ? 1 : 0];
      next.time += clipLength;
      hasNext = true;
    }
    if (!hasPrev || !hasNext) continue;  // flat at the ends of a clip that plays once
    float span = next.time - prev.time;
    if (span > 1e-6f) tangents_[i] = (next.value - prev.value) / span;
  }
}

Vec3 Vec3Curve::Evaluate(float t) const {
  const std::size_t n = keys_.size();
  if (n == 0) return Vec3(0);
  if (n == 1) return keys_[0].value;
  const CurveKey* a;
  const CurveKey* b;
  Vec3 ma, mb;
  float ta, tb;
  if (t >= keys_.back().time || t < keys_.front().time) {
    // Before the first or after the last key: hold, or cross the seam of a loop.
    if (loopLength_ <= 0 || keys_.back().time - keys_.front().time >= loopLength_ - 1e-6f)
      return t < keys_.front().time ? keys_.front().value : keys_.back().value;
    a = &keys_.back();
    b = &keys_.front();
    ma = tangents_.back();
    mb = tangents_.front();
    ta = a->time;
    tb = b->time + loopLength_;
    // Times before the first key belong to the segment that began in the previous loop. With a
    // length of 2 and keys at 0.5 and 1.5, t = 0.25 becomes 2.25 in the segment from 1.5 to 2.5,
    // so s is 0.75.
    if (t < keys_.front().time) t += loopLength_;
  } else {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const CurveKey& k) { return v < k.time; });
    std::size_t i = static_cast<std::size_t>(it - keys_.begin());  // first key after t, in [1, n-1]
    a = &keys_[i - 1];
    b = &keys_[i];
    ma = tangents_[i - 1];
    mb = tangents_[i];
    ta = a->time;
    tb = b->time;
  }
  float h = tb - ta;
  // Avoids dividing by a vanishing segment when two keys almost coincide.
  if (h <= 1e-6f) return b->value;
  float s = std::clamp((t - ta) / h, 0.0f, 1.0f);
  if (interpolation_ == Interpolation::Linear) return a->value + (b->value - a->value) * s;
  return Hermite(a->value, ma, b->value, mb, h, s);
}

// ---------------------------------------------------------------- clip

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)), length_(std::max(lengthSeconds, 0.001f)), loop_(loop) {}

AnimationClip& AnimationClip::Rotate(std::string_view bone, std::vector<CurveKey> eulerDegrees,
                                     Interpolation interpolation) {
  tracks_.push_back({std::string(bone), Channel::Rotation,
                     Vec3Curve(std::move(eulerDegrees), interpolation, length_, loop_)});
  return *this;
}

AnimationClip& AnimationClip::Move(std::string_view bone, std::vector<CurveKey> offsets,
                                   Interpolation interpolation) {
  tracks_.push_back(
      {std::string(bone), Channel::Position, Vec3Curve(std::move(offsets), interpolation, length_, loop_)});
  return *this;
}

AnimationClip& AnimationClip::Procedure(ClipProcedure procedure) {
  if (procedure) procedures_.push_back(std::move(procedure));
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string name, float floatParameter, int intParameter,
                                       std::string stringParameter) {
  ClipEvent e{std::clamp(time, 0.0f, length_), std::move(name), floatParameter, intParameter,
              std::move(stringParameter)};
  // Inserting after events of equal time keeps those in the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const ClipEvent& other) { return t < other.time; });
  events_.insert(at, std::move(e));
  return *this;
}

// With a length of 2, a state time of 5 gives 1 for a loop and 2 otherwise. Exactly 2 wraps to 0
// in a loop but stays 2 in a clip that plays once. The wrap is done in double so long-running
// states keep their precision.
float AnimationClip::ClipTimeAt(double stateTime) const {
  if (stateTime <= 0) return 0;
  if (!loop_) return static_cast<float>(std::min(stateTime, static_cast<double>(length_)));
  double wrapped = std::fmod(stateTime, static_cast<double>(length_));
  return static_cast<float>(wrapped < 0 ? wrapped + length_ : wrapped);
}

void AnimationClip::Sample(double stateTime, PoseWriter& pose, std::span<const int> trackSlots) const {
  const float t = ClipTimeAt(stateTime);
  // A slot list shorter than the track list leaves the remaining tracks unsampled instead of
  // reading past its end.
  const std::size_t n = std::min(tracks_.size(), trackSlots.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int slot = trackSlots[i];
    if (slot < 0) continue;
    const Track& track = tracks_[i];
    Vec3 v = track.curve.Evaluate(t);
    if (track.channel == Channel::Rotation)
      pose.SetRotation(slot, Euler(v));
    else
      pose.SetPosition(slot, v);
  }
  if (procedures_.empty()) return;
  ClipTime ct{t, t / length_, length_, stateTime};
  for (const ClipProcedure& p : procedures_) p(pose, ct);
}

void AnimationClip::Sample(double stateTime, PoseWriter& pose) const {
  const float t = ClipTimeAt(stateTime);
  for (const Track& track : tracks_) {
    // An unknown bone gives -1, which the writer ignores.
    int slot = pose.table().Find(track.bone);
    Vec3 v = track.curve.Evaluate(t);
    if (track.channel == Channel::Rotation)
      pose.SetRotation(slot, Euler(v));
    else
      pose.SetPosition(slot, v);
  }
  ClipTime ct{t, t / length_, length_, stateTime};
  for (const ClipProcedure& p : procedures_) p(pose, ct);
}

}  // namespace engine
