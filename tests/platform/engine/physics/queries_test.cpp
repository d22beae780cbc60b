/*
 * Casts rays and spheres and runs overlap checks against a fixed row of boxes, then compares the
 * colliders found, their order and the distances with the known layout. SetUp builds that row
 * before each fixture test. No test here steps the world, so the queries have to see objects as
 * soon as they are created. The last test needs no world and covers layer names and masks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Along +Z from the origin: a trigger at 3, box A (layer 0) at 5, box B (layer 8) at 10.
class QueriesTest : public PhysicsTest {
 protected:
  // These are unit cubes, so the near faces are at z = 2.5, 4.5 and 9.5. The creation order
  // matters too: an overlap check below expects its results in that order.
  void SetUp() override {
    trigger = &StaticBox("Trigger", {0, 0, 3}, Vec3(1), 0, true);
    a = &StaticBox("A", {0, 0, 5});
    b = &StaticBox("B", {0, 0, 10}, Vec3(1), 8);
  }
  GameObject* trigger = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(QueriesTest, RaycastRespectsMaskAndTriggerChoice) {
  struct Case {
    LayerMask mask;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // Ignoring triggers lets the ray pass the first box and reach A; a mask of layer 8 skips A as
  // well and leaves B; layer 3 and the empty mask match nothing.
  const Case cases[] = {
      {LayerMask::All(), QueryTriggers::Ignore, "A", 4.5f},
      {LayerMask::All(), QueryTriggers::Collide, "Trigger", 2.5f},
      {LayerMask::Of(8), QueryTriggers::Ignore, "B", 9.5f},
      {LayerMask::Of(8), QueryTriggers::Collide, "B", 9.5f},
      {LayerMask::Of(3), QueryTriggers::Collide, nullptr, 0},
      {LayerMask::None(), QueryTriggers::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2, yet the expected distances are in world units: they hold only if
    // it is normalised first.
    bool found = physics.Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr) << c.mask.value;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, &hit.collider->gameObject());
  }
  // Too short to reach anything.
  RaycastHit hit;
  // A's face is at 4.5. The trigger's face at 2.5 is within reach, so this also relies on triggers
  // being ignored by default.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
}

TEST_F(QueriesTest, RaycastAllIsNearestFirst) {
  std::vector<RaycastHit> hits;
  ASSERT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, LayerMask::All(), QueryTriggers::Collide), 3);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "Trigger");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "A");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "B");
  EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, LayerMask::All() & ~LayerMask::Of(8)), 1);
}

TEST_F(QueriesTest, SphereCastHitsWhatARayMissesAndRespectsTheMask) {
  // Passing 0.8 m to the side of the boxes' centre line: a ray misses, a 0.5 m sphere grazes A.
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0.8f, 0, 0}, {0, 0, 1}, hit, 100));
  ASSERT_TRUE(physics.SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider->gameObject().name(), "A");
  // A's edge is at x = 0.5, 0.3 m from the path of the sphere's centre, so contact comes when the
  // centre is sqrt(0.25 - 0.09) = 0.4 m short of the face: 4.5 - 0.4 = 4.1.
  EXPECT_GT(hit.distance, 4.0f);
  EXPECT_LT(hit.distance, 4.6f);
  ASSERT_TRUE(physics.SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, LayerMask::Of(8)));
  EXPECT_EQ(hit.collider->gameObject().name(), "B");
  ASSERT_TRUE(
      physics.SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, LayerMask::All(), QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Trigger");
  // Starting inside A: A is not reported, B behind it is.
  ASSERT_TRUE(physics.SphereCast({0, 0, 5}, 0.2f, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider->gameObject().name(), "B");
}

TEST_F(QueriesTest, OverlapSphereRespectsMaskAndTriggerChoice) {
  std::vector<Collider*> found;
  // The sphere covers z from 2.8 to 5.2, which touches A (from 4.5) and the trigger (up to 3.5)
  // but not B.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 4}, 1.2f, found), 1);
  EXPECT_EQ(found[0]->gameObject().name(), "A");
  // The same vector is passed again and must come back refilled, not appended to.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 4}, 1.2f, found, LayerMask::All(), QueryTriggers::Collide), 2);
  EXPECT_EQ(found[0]->gameObject().name(), "Trigger");  // creation order
  EXPECT_EQ(found[1]->gameObject().name(), "A");
  EXPECT_EQ(physics.OverlapSphere({0, 0, 4}, 1.2f, found, LayerMask::Of(8), QueryTriggers::Collide), 0);
  // Reaches 7.5 + 2.1 = 9.6, just past B's near face at 9.5.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 7.5f}, 2.1f, found, LayerMask::Of(8)), 1);
  // Entirely inside a box still overlaps it.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 5}, 0.1f, found), 1);
}

TEST_F(QueriesTest, ZeroNegativeOrNonFiniteInputFindsNothing) {
  RaycastHit hit;
  std::vector<RaycastHit> hits;
  std::vector<Collider*> found;
  for (float d : {0.0f, -1.0f}) {
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, d)) << d;
    EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, d, LayerMask::All(), QueryTriggers::Collide), 0)
        << d;
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, d)) << d;
    // Here d is the radius. The point lies inside A, so only the rule about zero and negative
    // radii keeps A from being found.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 5}, d, found), 0) << d;
  }
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit, 100));
  ScopedLogCapture log;
  EXPECT_FALSE(physics.Raycast({std::nanf(""), 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, INFINITY, {0, 0, 1}, hit, 100));
  EXPECT_TRUE(log.Contains("Physics.Raycast refused a non-finite input"));
  EXPECT_TRUE(log.Contains("Physics.SphereCast refused"));
}

TEST_F(QueriesTest, HitsOnACompoundNameTheChildColliderAndTheBody) {
  GameObject& body = world.CreateObject("Body");
  body.transform().SetPosition({0, 5, 0});
  GameObject& arm = world.CreateObject("Arm", &body.transform());
  arm.transform().SetLocalPosition({2, 0, 0});
  arm.SetLayer(9);
  arm.AddComponent<BoxCollider>(Vec3(0.5f));
  body.AddComponent<SphereCollider>(0.5f);
  auto& rb = body.AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({2, 10, 0}, {0, -1, 0}, hit, 20));
  // collider names the part that was struck, while rigidbody and transform name the body it
  // belongs to.
  EXPECT_EQ(hit.collider, arm.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.transform, &body.transform());
  // Arm sits at world y = 5 and its box has a half size of 0.25.
  EXPECT_NEAR(hit.point.y, 5.25f, 1e-3f);
  // The child's own layer decides.
  EXPECT_FALSE(physics.Raycast({2, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::Of(0)));
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::Of(0)));
  EXPECT_EQ(hit.collider, body.GetComponent<SphereCollider>());
}

TEST_F(QueriesTest, StaticFacadeUsesTheCurrentWorld) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "A");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.2f).size(), 1u);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100).size(), 2u);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -5.0f));
}

TEST(LayersTest, NamesAndMasks) {
  // Layer names are static state shared by the whole program, so they are reset here and again at
  // the end to keep this test and others apart.
  Layers::ResetNames();
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  Layers::SetName(8, "Enemy");
  Layers::SetName(9, "Ground");
  EXPECT_EQ(Layers::LayerToName(8), "Enemy");
  EXPECT_EQ(Layers::LayerToName(40), "");
  // An unknown name adds no bit, so the mask is 256 + 512 = 768.
  EXPECT_EQ(LayerMask::GetMask({"Enemy", "Ground", "Nope"}).value, (1u << 8) | (1u << 9));
  EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(2));
  EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(8));
  ScopedLogCapture log;
  Layers::SetName(32, "Bad");
  EXPECT_TRUE(log.Contains("out of range"));
  Layers::ResetNames();
}

}  // namespace
}  // namespace engine::testing
