// The hero's models and body, without input (the animation and input headers do not mix yet).
#include <gtest/gtest.h>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/path/path_follower.h"
#include "player/hero_body.h"
#include "player/hero_skin.h"
#include "player/player_config.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"

namespace {

// A fresh world per variant keeps the runs apart. Each run builds two models and expects the
// controller to leave exactly one of them active, chosen by the _annoying flag.
TEST(HeroModel, EachVariantShowsOnlyItsOwnModel) {
  for (bool annoying : {false, true}) {
    engine::World w;
    auto& hero = w.CreateObject("Hero");
    // The hero stays inactive until the flag and both animators are set, because activation is
    // when the controller picks the model to show.
    hero.SetActive(false);
    auto& normal = w.CreateObject("Normal", &hero.transform()).AddComponent<engine::Animator>();
    auto& alternate = w.CreateObject("Alternate", &hero.transform()).AddComponent<engine::Animator>();
    auto& pc = hero.AddComponent<PlayerController>();
    pc._annoying = annoying;
    pc.playerAnimator = &normal;
    pc.alternateAnimator = &alternate;
    hero.SetActive(true);
    EXPECT_EQ(normal.gameObject().activeSelf(), !annoying);
    EXPECT_EQ(alternate.gameObject().activeSelf(), annoying);
  }
  // Without a second model the first one serves the annoying variant too, and runs.
  engine::World w;
  auto& hero = w.CreateObject("Hero");
  hero.SetActive(false);
  HeroBody body = BuildHeroBody(w, hero.transform(), DefaultHeroSkins());
  engine::Animator& only = *body.animator;
  auto& pc = hero.AddComponent<PlayerController>();
  pc._annoying = true;
  pc.playerAnimator = &only;
  hero.SetActive(true);
  EXPECT_TRUE(only.gameObject().activeSelf());
  // Called with no path set up, so this only shows that the running animation starts on the single
  // model.
  pc.StartPlayer(nullptr);
  EXPECT_TRUE(only.GetBool("Run"));
}

TEST(HeroModel, TheBodyHasAHumanoidSkeletonAimingHandsAndOneHiddenObjectPerSkin) {
  engine::World w;
  auto& hero = w.CreateObject("Hero");
  const auto defs = DefaultHeroSkins();
  HeroBody body = BuildHeroBody(w, hero.transform(), defs);
  // The skeleton is a fixed set of slots; an empty one would leave a part of the body without a
  // bone to follow.
  for (engine::Transform* bone : body.skeleton.bones) ASSERT_NE(bone, nullptr);
  ASSERT_TRUE(body.animator);
  EXPECT_TRUE(body.animator->HasParameter("Jump"));
  EXPECT_TRUE(body.animator->HasParameter("Run"));
  ASSERT_TRUE(body.hands && body.hand && body.gunTip && body.attackPoint);
  // Hand and gun tip must hang below the hands' transform, since the controller aims by turning
  // that transform and they have to turn with it.
  EXPECT_TRUE(body.hand->transform().IsChildOf(body.hands->transform()));
  EXPECT_TRUE(body.gunTip->transform().IsChildOf(body.hands->transform()));
  // The gun tip lies ahead of the shoulder, along the hands' forward.
  const engine::Vec3 ahead = body.gunTip->transform().position() - body.hands->transform().position();
  // The dot product of two unit vectors is the cosine of their angle, so 0.99 allows about 8
  // degrees of deviation.
  EXPECT_GT(glm::dot(engine::Normalize(ahead), body.hands->transform().forward()), 0.99f);
  ASSERT_EQ(body.skins.size(), defs.size());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // Every skin starts hidden because the controller is the one to show the stored skin; one left
    // active here would be seen together with it.
    EXPECT_FALSE(body.skins[i]->activeSelf());
    auto* skin = body.skins[i]->GetComponent<HeroSkin>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->skinName, defs[i].name);
  }
  EXPECT_TRUE(defs.back().gauntlets) << "the last skin wears its own hands";
}

TEST(HeroModel, ShowingASkinShowsItsAttachmentsAndHidingItHidesThem) {
  engine::World w;
  auto& hero = w.CreateObject("Hero");
  // The first skin leaves its flags at their defaults and gets no attachments; the second sets two
  // flags and gets three.
  std::vector<HeroSkinDef> defs = {{"Plain", {}}, {"Masked", {}, true, true}};
  HeroBody body = BuildHeroBody(w, hero.transform(), defs);
  auto* masked = body.skins[1]->GetComponent<HeroSkin>();
  ASSERT_EQ(masked->attachments.size(), 3u);
  // activeSelf is an object's own flag and does not depend on its parents, so these checks prove
  // that the skin switches each attachment itself as its own object is shown and hidden.
  for (auto& a : masked->attachments) EXPECT_FALSE(a->activeSelf());
  body.skins[1]->SetActive(true);
  for (auto& a : masked->attachments) EXPECT_TRUE(a->activeSelf());
  body.skins[1]->SetActive(false);
  for (auto& a : masked->attachments) EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(body.skins[0]->GetComponent<HeroSkin>()->attachments.empty());
}

}  // namespace

namespace {

TEST(HeroModel, BuildHeroGivesAnInactiveHeroReadyForItsShooter) {
  engine::World w;
  PlayerConfig config;
  config.walkSpeed = 2.5f;
  HeroRig rig = BuildHero(w, config, /*annoying=*/false);
  ASSERT_TRUE(rig.hero && rig.follower && rig.waypoints && rig.controller);
  // The hero comes back inactive so that the caller can still add the shooter before the
  // components wake; the activation further down then picks the model.
  EXPECT_FALSE(rig.hero->activeSelf());
  EXPECT_EQ(rig.follower->speed, 2.5f);
  EXPECT_EQ(rig.controller->skins.size(), config.skins.size());
  // Controller and body must refer to the same hands object, otherwise aiming would turn hands
  // that are not drawn.
  EXPECT_EQ(rig.controller->playerHands.get(), rig.body.hands.get());
  rig.hero->SetActive(true);
  EXPECT_TRUE(rig.body.animator->gameObject().activeSelf()) << "the normal variant's model is shown";
}

}  // namespace
