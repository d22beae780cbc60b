// Hit reactions and the tutorial enemies: the recovery at the end of a hit reaction, and the hints of
// the grabbing tutorial moving on after a grab.
#include "characters_fixture.h"
#include "ui/tutorial.h"

namespace {

class EnemyTutorialTest : public CharactersTest {
 protected:
  Tutorial* hints = nullptr;
  std::vector<engine::GameObject*> hintObjects;

  void MakeHints(int count) {
    engine::GameObject& o = world.CreateObject("Tutorial");
    hints = &o.AddComponent<Tutorial>();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& h = world.CreateObject("Hint", &o.transform());
      h.SetActive(false);
      hints->tutorialObjects.emplace_back(h);
      hintObjects.push_back(&h);
    }
  }
  int Shown() const {
    int n = -1;
    for (std::size_t i = 0; i < hintObjects.size(); ++i)
      if (hintObjects[i]->activeSelf()) n = static_cast<int>(i);
    return n;
  }
};

TEST_F(EnemyTutorialTest, TheEndOfAHitReactionSetsTheEnemyWalkingAgain) {
  struct Case {
    bool tutorial;
    bool walksAgain;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.tutorial ? "tutorial enemy" : "enemy");
    EnemyData data;
    data.isTutorialEnemy = c.tutorial;
    hero->transform().SetPosition({0, 0, 30});
    Enemy& enemy = MakeEnemy({0, 0, 0}, data);
    Frame();
    enemy.StartAttack();
    EXPECT_EQ(Body(enemy).canMove, !c.tutorial);
    Frames(10);
    Body(enemy).SwitchMovement(false);
    Body(enemy).ReduceHealth(10);
    EXPECT_EQ(enemy.currentExpression, expression::hit);
    Frames(2);
    EXPECT_TRUE(InState(enemy, character_states::kHitReaction));
    EXPECT_FALSE(Body(enemy).canMove);
    Seconds(0.7f);  // the reaction ends with its event
    EXPECT_EQ(enemy.currentExpression, expression::idle);
    EXPECT_EQ(Body(enemy).canMove, c.walksAgain);
    world.Destroy(enemy.gameObject());
    level->totalCheckpoints[0].enemies.clear();
    Frame();
  }
}

TEST_F(EnemyTutorialTest, GrabbingTheTutorialEnemyMovesItsHintsOn) {
  MakeHints(3);
  EnemyData data;
  data.isGrabbingTutorial = true;
  data.isTutorialEnemy = true;
  Enemy& enemy = MakeEnemy({0, 0, 0}, data);
  ASSERT_EQ(enemy.tutorialHint.get(), hints);
  enemy.StartAttack();
  EXPECT_FALSE(Body(enemy).canMove);  // a tutorial enemy waits
  EXPECT_TRUE(Body(enemy).IfIsGrabbingTutorial());

  Body(enemy).SetGrabbedStatus(true);
  // Held, he is still the lesson's enemy: his parts striking each other do not kill him in the hand.
  EXPECT_TRUE(enemy.isGrabbingTutorial);
  EXPECT_TRUE(enemy.isTutorialEnemy);
  // The lesson's hints start at the one about holding (the first hint is about tapping).
  EXPECT_EQ(Shown(), 1);
  Seconds(1.4f);
  EXPECT_EQ(Shown(), 1);
  Seconds(0.2f);
  // That hint closed, the next one shown.
  EXPECT_EQ(hints->tutorialPoint, 2);
  EXPECT_EQ(Shown(), 2);
  Body(enemy).SetGrabbedStatus(false);  // released: the hint closes and the lesson is over
  EXPECT_EQ(Shown(), -1);
  EXPECT_EQ(hints->tutorialPoint, 3);
  EXPECT_FALSE(enemy.isGrabbingTutorial);
  EXPECT_FALSE(enemy.isTutorialEnemy);
}

}  // namespace
