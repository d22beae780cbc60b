// Taps on what is drawn as an enemy's head count as head hits: the cap, helmet, horns, crown or band
// on top of the head kill as surely as the face does.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "characters/basic_movement.h"
#include "characters/character_config.h"
#include "characters/enemy.h"
#include "characters/humanoid_builder.h"
#include "game/level_data.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "support/web_fixture.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/object_pooler_custom.h"

namespace {

using engine::Vec3;

// The highest point drawn on the head (faces aside), in world space, pulled 1.5 cm down into the
// shape so that the tap lands on it rather than grazing its edge.
Vec3 TopOfDrawnHead(engine::GameObject& head) {
  std::vector<engine::MeshRenderer*> drawn;
  head.GetComponentsInChildren(drawn);
  const auto quad = engine::Mesh::Primitive(engine::PrimitiveType::Quad);
  Vec3 best(0, -1e9f, 0);
  for (const engine::MeshRenderer* r : drawn) {
    if (!r->mesh || r->mesh == quad) continue;
    const engine::Bounds& b = r->mesh->bounds();
    const Vec3 top = r->transform().TransformPoint(b.center + Vec3(0, b.extents.y, 0));
    if (top.y > best.y) best = top;
  }
  return best - Vec3(0, 0.015f, 0);
}

class HeadHitTest : public ::testing::TestWithParam<int> {};

TEST_P(HeadHitTest, ATapOnTheTopOfTheDrawnHeadKills) {
  CharacterConfig::Current() = CharacterConfig{};
  webtest::WebScene scene;
  engine::GameObject& parent = scene.world.CreateObject("Enemy");
  parent.transform().SetPositionAndRotation({0, 0, 8}, engine::Euler(0, 180, 0));
  EnemyData data;
  data.type = GetParam();
  engine::Ref<Enemy> enemy = BuildEnemy(parent, data);
  ASSERT_TRUE(enemy);
  parent.SetLayerRecursively(webtest::kEnemyLayer);
  BasicMovement& body = *enemy->movementController;
  body.objectsPooler = scene.pool.get();
  body.isActivated = true;
  scene.Frames(2);

  std::vector<GrabbableRagdollPart*> parts;
  parent.GetComponentsInChildren(parts);
  auto head = std::find_if(parts.begin(), parts.end(), [](GrabbableRagdollPart* p) { return p->isHead; });
  ASSERT_NE(head, parts.end());
  const Vec3 top = TopOfDrawnHead((*head)->gameObject());
  // Above the head's round capsule: without the cover this tap would fly over the head.
  EXPECT_GT(top.y, (*head)->transform().position().y + 0.2f);

  // The finger's ray through that point meets the head's own body, not the air above its capsule.
  const engine::Ray ray = scene.camera->ScreenPointToRay(scene.ScreenOf(top));
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(ray.origin, ray.direction, hit, 50,
                                       engine::LayerMask(1u << webtest::kEnemyLayer)));
  EXPECT_EQ(hit.rigidbody, (*head)->grabbleBody.get());

  scene.Tap(scene.ScreenOf(top));
  for (int i = 0; i < 120 && !body.isDead; ++i) scene.Frames(1);
  EXPECT_TRUE(body.isDead);
  EXPECT_EQ(scene.log.Count("Flow : Basic Movement : Die"), 1);
}

// Types A to F: a cap, nothing, a helmet, horns, a band, a crown.
INSTANTIATE_TEST_SUITE_P(, HeadHitTest, ::testing::Range(0, 6));

}  // namespace
