#include "platform/engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_registry.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

std::uint32_t NextSeed() {
  static std::uint32_t counter = 0;
  return 0x9E3779B9u * ++counter;
}

Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::OnCreate() {
  particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
  // The bursts are set after the component is added; room for a few keeps the first play of an effect
  // that waited in the scene from allocating mid-fight.
  burstsFired_.reserve(4);
}

void ParticleSystem::OnEnable() {
  detail::RenderRegistry<ParticleSystem>::Add(this);
  // Started on the next update rather than here, so settings made right after AddComponent count.
  autoPlayPending_ = true;
}

void ParticleSystem::ResolveAutoPlay() {
  if (!autoPlayPending_) return;
  autoPlayPending_ = false;
  if (playOnAwake) Play();
}

void ParticleSystem::Seed() {
  // A fixed seed repeats the same effect on every play; without one each system draws its own.
  if (randomSeed != 0)
    rng_ = randomSeed;
  else if (rng_ == 0)
    rng_ = NextSeed();
}

void ParticleSystem::OnDisable() {
  detail::RenderRegistry<ParticleSystem>::Remove(this);
  // Switching the object off ends the effect without its stop action.
  particles_.clear();
  playing_ = emitting_ = endPending_ = autoPlayPending_ = false;
}

void ParticleSystem::OnUpdate() {
  const Time& t = world().time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

float ParticleSystem::Random01() {
  return UnitFloat(XorShift32(rng_));
}

int ParticleSystem::budget() const {
  const float scaled = static_cast<float>(std::max(maxParticles, 0)) * Quality::preset().particleBudget;
  return maxParticles > 0 ? std::max(1, static_cast<int>(scaled)) : 0;
}

void ParticleSystem::Play() {
  autoPlayPending_ = false;
  if (playing_) return;
  Seed();
  if (particles_.capacity() < static_cast<std::size_t>(std::max(maxParticles, 0)))
    particles_.reserve(static_cast<std::size_t>(maxParticles));
  playing_ = emitting_ = endPending_ = true;
  time_ = 0;
  emitCarry_ = 0;
  delayLeft_ = std::max(startDelay.Lerp(Random01()), 0.0f);
  burstsFired_.assign(bursts.size(), 0);
  // Bursts at time zero come out on the frame the system starts, not one frame later.
  if (delayLeft_ <= 0) FireBursts(0);
}

void ParticleSystem::Stop(bool clear) {
  autoPlayPending_ = false;
  playing_ = emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) Seed();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= budget()) return;
  Vec3 pos{0}, dir{0, 0, 1};
  const float r = std::max(shapeRadius, 0.0f);
  auto randomDirection = [&] {
    // Uniform on the sphere.
    const float z = Random01() * 2 - 1;
    const float a = Random01() * 6.2831853f;
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vec3(s * std::cos(a), s * std::sin(a), z);
  };
  switch (shape) {
    case ParticleShape::Point:
      dir = randomDirection();
      break;
    case ParticleShape::Sphere:
      dir = randomDirection();
      pos = dir * r * std::cbrt(Random01());
      break;
    case ParticleShape::Hemisphere:
      dir = randomDirection();
      dir.z = std::abs(dir.z);
      pos = dir * r * std::cbrt(Random01());
      break;
    case ParticleShape::Cone: {
      const float a = Random01() * 6.2831853f;
      const float d = std::sqrt(Random01());
      const Vec2 onDisc{std::cos(a) * d, std::sin(a) * d};
      pos = Vec3(onDisc * r, 0);
      // Spread grows towards the rim, as if the particles came from the cone's apex.
      const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
      dir = Normalize(Vec3(onDisc * spread, 1));
      break;
    }
    case ParticleShape::Box:
      pos = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * shapeBoxSize;
      dir = {0, 0, 1};
      break;
  }
  Particle p;
  p.velocity = dir * startSpeed.Lerp(Random01());
  if (simulationSpace == ParticleSpace::World) {
    const Transform& t = transform();
    const Quat rot = t.rotation();
    p.position = t.TransformPoint(pos);
    p.velocity = rot * p.velocity;
  } else {
    p.position = pos;
  }
  p.lifetime = std::max(startLifetime.Lerp(Random01()), 1e-3f);
  p.size = std::max(startSize.Lerp(Random01()), 0.0f);
  p.rotation = startRotation.Lerp(Random01());
  p.angularVelocity = angularVelocity.Lerp(Random01());
  p.color = LerpColor(startColor, startColor2, Random01());
  particles_.push_back(p);
}

void ParticleSystem::FireBursts(float upTo) {
  if (burstsFired_.size() != bursts.size()) burstsFired_.assign(bursts.size(), 0);
  for (std::size_t b = 0; b < bursts.size(); ++b) {
    const ParticleBurst& burst = bursts[b];
    const int cycles = std::max(burst.cycles, 1);
    while (burstsFired_[b] < cycles) {
      const float at = burst.time + burstsFired_[b] * std::max(burst.interval, 0.0f);
      // A burst that fell between two steps still comes out (late rather than never).
      if (at > upTo) break;
      ++burstsFired_[b];
      Emit(burst.count);
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  ResolveAutoPlay();
  if (dt < 0) dt = 0;

  // Age and move what is alive.
  const float gravity = -kGravity * gravityModifier;
  const float keep = std::max(0.0f, 1 - drag * dt);
  std::size_t w = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y += gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);

  if (emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      const float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
      if (delayLeft_ <= 0) FireBursts(0);
    }
    const float length = std::max(duration, 1e-3f);
    // A frame may cross the end of a cycle (or several, for a short looping system).
    for (int guard = 0; step > 0 && emitting_ && guard < 64; ++guard) {
      const float advance = std::min(step, std::max(length - time_, 0.0f));
      const float to = time_ + advance;
      FireBursts(to);
      emitCarry_ += std::max(rateOverTime, 0.0f) * advance;
      const int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
      step -= advance;
      time_ = to;
      if (time_ < length && step <= 0) break;
      if (time_ >= length || length - time_ < 1e-6f) {
        if (looping) {
          time_ = 0;
          burstsFired_.assign(bursts.size(), 0);
          if (step < 1e-6f) break;
        } else {
          emitting_ = false;
        }
      }
    }
  }

  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  if (!playing_ && endPending_ && particles_.empty()) {
    endPending_ = false;
    finished.Invoke();
    if (stopAction == ParticleStopAction::Disable) {
      gameObject().SetActive(false);
    } else if (stopAction == ParticleStopAction::Destroy) {
      world().Destroy(gameObject());
    }
  }
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * (1 + (endSizeMultiplier - 1) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetime) return p.color;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  const Color m = LerpColor(lifetimeStartColor, lifetimeEndColor, t);
  return {p.color.r * m.r, p.color.g * m.g, p.color.b * m.b, p.color.a * m.a};
}

}  // namespace engine
