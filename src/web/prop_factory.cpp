/*
 * Builds grabbable crates and explosive barrels from level records. RegisterPropFactories puts one
 * shared builder under two names in the level builder's table, and that builder calls BuildProp.
 * BuildProp adds the body, a collider, a child object for the look and the GrabbableObject, then
 * lays the record's values over the configured ones. A barrel also gets an inactive blast effect
 * sized by the final explosion radius.
 */
#include "web/prop_factory.h"

#include <algorithm>
#include <memory>

#include "game/level_builder.h"
#include "game/level_data.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "web/grabbable_object.h"
#include "web/web_config.h"

namespace {

// Made on first use and shared by all crates, so a change to this material shows on every one of
// them.
std::shared_ptr<engine::Material> CrateMaterial() {
  static auto m =
      std::make_shared<engine::Material>(engine::ShaderKind::Lit, engine::Color{0.62f, 0.45f, 0.27f, 1});
  return m;
}

std::shared_ptr<engine::Material> BarrelMaterial() {
  static auto m =
      std::make_shared<engine::Material>(engine::ShaderKind::Lit, engine::Color{0.85f, 0.16f, 0.12f, 1});
  return m;
}

// A one-shot burst that switches itself off when its last spark dies.
void AddBlast(engine::GameObject& prop, GrabbableObject& grabbable, float radius) {
  engine::GameObject& blast = prop.world().CreateObject("Explosion", &prop.transform());
  auto& fx = blast.AddComponent<engine::ParticleSystem>();
  fx.duration = 0.6f;
  fx.looping = false;
  fx.rateOverTime = 0;
  // With no continuous rate, all 60 particles come from this burst at time 0. They live at most
  // 0.6 s, which matches the duration.
  fx.bursts = {engine::ParticleBurst{.time = 0, .count = 60}};
  fx.shape = engine::ParticleShape::Sphere;
  fx.shapeRadius = 0.3f;
  // Speed grows with the explosion radius: a radius of 4 gives speeds from 6 to 12.
  fx.startSpeed = engine::FloatRange(radius * 1.5f, radius * 3.0f);
  fx.startLifetime = engine::FloatRange(0.3f, 0.6f);
  fx.startSize = engine::FloatRange(0.3f, 0.7f);
  fx.startColor = engine::Color{1.0f, 0.85f, 0.3f, 1};
  fx.startColor2 = engine::Color{1.0f, 0.35f, 0.1f, 1};
  fx.drag = 2;
  fx.colorOverLifetime = true;
  fx.lifetimeEndColor = engine::Color{0.3f, 0.3f, 0.3f, 0};
  fx.stopAction = engine::ParticleStopAction::Disable;
  // Switched off here so that the burst does not play when the prop is built.
  blast.SetActive(false);
  grabbable.explosionParticle = &blast;
}

}  // namespace

void BuildProp(engine::GameObject& prop, const PropData& data, const WebConfig& config) {
  const bool explosive = data.kind == PropKind::explosive;
  prop.SetLayer(LayerOf(config.layers.props, "layers.props"));
  // Keeps each side at 0.05 or more, so a zero or negative size in the record cannot give an empty
  // collider.
  const engine::Vec3 size = glm::max(data.size, engine::Vec3(0.05f));
  prop.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = data.mass > 0 ? data.mass : 2});

  engine::GameObject& look = prop.world().CreateObject(explosive ? "Barrel" : "Crate", &prop.transform());
  look.SetLayer(prop.layer());
  if (explosive) {
    const float radius = 0.5f * std::max(size.x, size.z);
    // A capsule cannot be shorter than its two round ends, hence the lower bound of one diameter.
    // A size of 0.6 x 1 x 0.8 gives radius 0.4 and height 1.
    prop.AddComponent<engine::CapsuleCollider>(radius, std::max(size.y, 2 * radius));
    look.transform().SetLocalScale({2 * radius, size.y * 0.5f, 2 * radius});
    look.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, BarrelMaterial());
  } else {
    prop.AddComponent<engine::BoxCollider>(size);
    look.transform().SetLocalScale(size);
    look.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, CrateMaterial());
  }

  auto& grabbable = prop.AddComponent<GrabbableObject>();
  // The configuration must go in first: the record's positive values below overwrite it, and
  // values of zero or less leave it in place.
  ApplyWebConfig(config, grabbable);
  grabbable.isExplosive = explosive;
  if (data.exitGrabForce > 0) grabbable.OnExitGrabForce = data.exitGrabForce;
  if (data.explosionForce > 0) grabbable.explosionForce = data.explosionForce;
  if (data.explosionRadius > 0) grabbable.explosionRadius = data.explosionRadius;
  // Comes last because the blast's speed depends on the radius settled just above.
  if (explosive) AddBlast(prop, grabbable, grabbable.explosionRadius);
}

void RegisterPropFactories(const WebConfig& config) {
  LevelFactories& f = LevelFactories::Get();
  // The configuration is captured by copy, as the stored factories can run after the caller's
  // object is gone.
  auto build = [config](engine::GameObject& prop, const PropData& data, LevelBuildContext&) {
    BuildProp(prop, data, config);
  };
  // Both names share one builder; the record's kind, not the name, decides between crate and
  // barrel.
  f.props["grabbable"] = build;
  f.props["explosive"] = build;
}
