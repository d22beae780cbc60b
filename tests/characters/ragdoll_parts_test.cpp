// The web's ragdoll parts on an enemy built by the character builder: a head hit kills, a body hit
// knocks the enemy down and it gets back up to walk on, a grab and a fling pay for their landing.
#include "characters_fixture.h"
#include "web/grabbable_ragdoll_part.h"

namespace {

GrabbableRagdollPart& Part(Enemy& e, engine::RagdollPart which) {
  engine::Rigidbody* rb = e.movementController->_rigidBodies[static_cast<std::size_t>(which)].get();
  return *rb->gameObject().GetComponent<GrabbableRagdollPart>();
}

using RagdollPartsTest = CharactersTest;

TEST_F(RagdollPartsTest, AHeadHitKillsAndABodyHitKnocksDownUntilTheEnemyGetsUp) {
  Enemy& first = MakeEnemy({-2, 0, 0});
  Enemy& second = MakeEnemy({2, 0, 0});
  first.StartAttack();
  second.StartAttack();
  Frames(5);
  ASSERT_EQ(Part(first, engine::RagdollPart::Head).enemyController.get(), &Body(first));

  Part(first, engine::RagdollPart::Head).ApplyForce({0, 0, -1}, 5, true);
  EXPECT_TRUE(Body(first).isDead);
  Frame();
  EXPECT_FALSE(Body(first).IsAnimated());  // limp from the hit on

  Part(second, engine::RagdollPart::Chest).ApplyForce({0, 0, -1}, 10, true);
  EXPECT_EQ(Body(second).totalHealth, 90);
  EXPECT_FALSE(Body(second).canMove);
  EXPECT_EQ(second.currentExpression, expression::hit);
  Frame();
  EXPECT_FALSE(Body(second).IsAnimated());
  Seconds(0.9f);
  EXPECT_LT(Body(second).CenterPosition().y, 0.8f);  // down
  Seconds(2.5f);
  // Walking again one second after the hit: up on its feet first, then on towards the hero.
  EXPECT_TRUE(Body(second).canMove);
  EXPECT_TRUE(Body(second).IsAnimated());
  EXPECT_GT(Body(second).CenterPosition().y, 0.9f);
  // Up again, it plays its hit reaction, whose end takes the hit face off.
  Seconds(1.0f);
  EXPECT_EQ(second.currentExpression, expression::idle);
  EXPECT_TRUE(Body(second).canMove);
}

TEST_F(RagdollPartsTest, AFlungBodyPaysForItsLanding) {
  AddBloodPool();
  Enemy& enemy = MakeEnemy({0, 0, 0});
  enemy.StartAttack();
  Frames(5);
  GrabbableRagdollPart& arm = Part(enemy, engine::RagdollPart::UpperArmL);
  arm.GetGrabbableObject(5);
  EXPECT_EQ(Body(enemy).totalHealth, 95);
  EXPECT_TRUE(Body(enemy).isGrabbed);
  Frame();
  EXPECT_FALSE(Body(enemy).IsAnimated());
  // Lift it clear of the ground as a hold would, then let go.
  for (auto& rb : Body(enemy)._rigidBodies) rb->SetVelocity({0, 6, 0});
  Frames(10);
  arm.OnStopGrabbed.Invoke({0, 1, 0});
  EXPECT_FALSE(Body(enemy).isGrabbed);
  Seconds(3);
  EXPECT_EQ(Body(enemy).totalHealth, 90);
  EXPECT_EQ(ActiveBlood().size(), 1u);
}

}  // namespace
