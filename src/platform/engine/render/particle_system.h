// Particle effects: bursts and continuous emission from a point, sphere, hemisphere, cone or box, with
// gravity, drag, colour and size over lifetime, drawn as camera-facing quads. A system starts on its
// first update after its object becomes active (playOnAwake); a one-shot system can switch its object
// off (or destroy it) when its last particle dies, which is how pooled effects hand themselves back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/material.h"

namespace engine {

struct FloatRange {
  float min = 1;
  float max = 1;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Lerp(float t) const { return min + (max - min) * t; }
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system
  int count = 10;
  int cycles = 1;  // how often the burst repeats within one cycle of the system
  float interval = 0.01f;
};

enum class ParticleShape : std::uint8_t { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleSpace : std::uint8_t { World, Local };
enum class ParticleStopAction : std::uint8_t { None, Disable, Destroy };

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  float rotation = 0;         // degrees
  float angularVelocity = 0;  // degrees per second
  Color color = Color::White();
};

class ParticleSystem : public Component {
 public:
  // ---- main ----
  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  FloatRange startDelay{0};
  FloatRange startLifetime{1};
  FloatRange startSpeed{5};
  FloatRange startSize{0.1f};
  FloatRange startRotation{0};    // degrees
  FloatRange angularVelocity{0};  // degrees per second
  Color startColor = Color::White();
  Color startColor2 = Color::White();  // each particle starts between the two colours
  float gravityModifier = 0;
  float drag = 0;  // fraction of speed lost per second
  ParticleSpace simulationSpace = ParticleSpace::World;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  ParticleStopAction stopAction = ParticleStopAction::None;

  // ---- emission ----
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;

  // ---- shape (local space; cones and hemispheres open along +Z) ----
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float shapeAngle = 25;  // cone half-angle, degrees
  Vec3 shapeBoxSize{1, 1, 1};

  // ---- over lifetime (multiplied into the start values) ----
  bool colorOverLifetime = false;
  Color lifetimeStartColor = Color::White();
  Color lifetimeEndColor{1, 1, 1, 0};
  float endSizeMultiplier = 1;

  // ---- rendering ----
  // Null: a soft round dot, alpha blended. The material's colour and main texture multiply each particle.
  std::shared_ptr<Material> material;

  // Non-zero: every play draws the same particles (given the same frame times). 0: each system draws
  // its own sequence, seeded by creation order.
  std::uint32_t randomSeed = 0;

  // Raised once when a play has ended: stopped (or its duration passed) and its last particle died.
  Event<> finished;

  // Starts from the beginning unless already playing.
  void Play();
  // Stops emitting; the particles alive finish their lives unless `clear` is set.
  void Stop(bool clear = false);
  void Clear();
  // Emits at once, playing or not.
  void Emit(int count);
  // Advances the system as a frame of `dt` seconds would.
  void Simulate(float dt);

  // True from Play (or activation with playOnAwake) until stopped, or until a one-shot play's last
  // particle died.
  bool isPlaying() const { return playing_ || (autoPlayPending_ && playOnAwake); }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return isPlaying() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  // Positions in world space, or local space for a local simulation.
  const std::vector<Particle>& particles() const { return particles_; }
  // Size and colour of a particle at its current age.
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  float Random01();
  void Seed();
  void ResolveAutoPlay();
  void EmitOne();
  void FireBursts(float upTo);
  int budget() const;

  std::vector<Particle> particles_;
  std::vector<int> burstsFired_;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitCarry_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool endPending_ = false;
  bool autoPlayPending_ = false;
  std::uint32_t rng_ = 0;
};

}  // namespace engine
