/*
 * Checks how a prop is assembled from two sources: the level's data for that single prop and the
 * shared web configuration. Layer names in the configuration become bit masks through the engine's
 * layer table, so the fixture has to name the layers before anything is built. One test covers an
 * explosive barrel up to its blast, the other a plain crate that falls back on configured values.
 */
#include "web/prop_factory.h"

#include <gtest/gtest.h>

#include "game/level_data.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "web/grabbable_object.h"
#include "web/web_config.h"

namespace {

class PropFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddSystem<engine::PhysicsWorld>();
    engine::Layers::SetName(9, "Ground");
    engine::Layers::SetName(10, "Enemy");
    engine::Layers::SetName(11, "Props");
  }
  // Layer names are global, so they are reset to keep them from leaking into other tests.
  void TearDown() override { engine::Layers::ResetNames(); }

  GrabbableObject& Build(const PropData& data, const WebConfig& config) {
    engine::GameObject& o = world.CreateObject("Prop");
    // The object stays inactive while it is being assembled, so its components become active with
    // their final values in place.
    o.SetActive(false);
    BuildProp(o, data, config);
    o.SetActive(true);
    return *o.GetComponent<GrabbableObject>();
  }

  engine::World world;
};

TEST_F(PropFactoryTest, ABarrelTakesTheLevelsValuesAndTheConfiguredLayers) {
  WebConfig config;
  config.layers.ground = {"Ground"};
  config.layers.explosionTriggers = {"Ground", "Enemy"};
  config.layers.exploding = {"Enemy", "Props"};
  config.layers.props = "Props";
  PropData data;
  data.kind = PropKind::explosive;
  data.mass = 5;
  data.exitGrabForce = 40;
  data.explosionRadius = 3;
  GrabbableObject& barrel = Build(data, config);
  EXPECT_TRUE(barrel.isExplosive);
  EXPECT_FLOAT_EQ(barrel.OnExitGrabForce, 40);
  EXPECT_FLOAT_EQ(barrel.explosionRadius, 3);
  EXPECT_FLOAT_EQ(barrel.explosionForce, config.explosion.explosionForce);
  // Masks hold one bit per layer: layer 9 gives 512, and layers 9 and 10 together give 1536. The
  // object's own layer, checked below, is the plain index 11.
  EXPECT_EQ(barrel.groundLayer, 1u << 9);
  EXPECT_EQ(barrel.explosionLayers, (1u << 9) | (1u << 10));
  EXPECT_EQ(barrel.explodingObjectsLayer, (1u << 10) | (1u << 11));
  EXPECT_EQ(barrel.gameObject().layer(), 11);
  ASSERT_TRUE(barrel.grabbleBody);
  EXPECT_FLOAT_EQ(barrel.grabbleBody->mass(), 5);
  EXPECT_NE(barrel.gameObject().GetComponent<engine::CapsuleCollider>(), nullptr);

  // The blast effect waits hidden on the barrel and stays where the blast was.
  ASSERT_TRUE(barrel.explosionParticle);
  EXPECT_FALSE(barrel.explosionParticle->activeSelf());
  // Moving the barrel away from where it was built shows that the effect appears at the place of
  // the blast and not at the build position.
  barrel.transform().SetPosition({2, 0.5f, 7});
  barrel.Explode();
  EXPECT_TRUE(barrel.explosionParticle->activeSelf());
  EXPECT_EQ(barrel.explosionParticle->transform().parent(), nullptr);
  EXPECT_EQ(barrel.explosionParticle->transform().position(), engine::Vec3(2, 0.5f, 7));
}

TEST_F(PropFactoryTest, ACrateKeepsTheConfiguredForcesAndUnknownLayersAreReported) {
  engine::ScopedLogCapture log;
  WebConfig config;
  config.layers.ground = {"Ground", "Lava"};
  PropData data;
  // Zero in the level data means that no force was given, so the configured one is used.
  data.exitGrabForce = 0;
  GrabbableObject& crate = Build(data, config);
  EXPECT_FALSE(crate.isExplosive);
  EXPECT_FALSE(crate.explosionParticle);
  EXPECT_FLOAT_EQ(crate.OnExitGrabForce, config.grabbable.OnExitGrabForce);
  EXPECT_NE(crate.gameObject().GetComponent<engine::BoxCollider>(), nullptr);
  // The unknown "Lava" adds no bit and does not spoil the mask. It is reported once, and the known
  // layer still counts.
  EXPECT_EQ(crate.groundLayer, 1u << 9);
  EXPECT_EQ(log.Count("layers.ground: no layer is named \"Lava\""), 1);
}

}  // namespace
