#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ad_overlay_view.h"
#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/ragdoll.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/sdk/ad_overlay.h"
#include "player/player_controller.h"
#include "services/age_rating_popup.h"
#include "services/fake_review_panel.h"
#include "services/splash_popup.h"
#include "ui/fail_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_x_reward_panel.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"

namespace app {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// The bot's finger; far from the small ids touch screens hand out, so a real finger never shares it.
constexpr std::int64_t kFinger = 0x5b07;
// Buttons are pressed with another finger than the one that plays.
constexpr std::int64_t kButtonFinger = 0x5b08;
// How close a web may pass a hostage (metres from the body's middle).
constexpr float kHostageClearance = 1.2f;
// How long a covered button is waited for before it is clicked all the same (real seconds).
constexpr double kCoveredPatience = 10;
// How often the bot looks for targets while it sees none, and for popups (real seconds).
constexpr double kLookAgain = 0.1;
constexpr double kPopupLookInterval = 0.25;
// The pause between a re-arming tap and the shot it makes room for.
constexpr double kReArmGap = 0.05;
// The decline button counts as shown once its scale-in is nearly done.
constexpr float kShownScale = 0.95f;

GrabbableRagdollPart* FindPart(const Transform& root, bool head, std::string_view name) {
  if (auto* part = root.gameObject().GetComponent<GrabbableRagdollPart>())
    if (head ? part->isHead : (!part->isHead && root.gameObject().name() == name)) return part;
  for (Transform* child : root.children())
    if (GrabbableRagdollPart* found = FindPart(*child, head, name)) return found;
  return nullptr;
}

const Transform* FindNamed(const Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root;
  for (Transform* child : root.children())
    if (const Transform* found = FindNamed(*child, name)) return found;
  return nullptr;
}

Vec3 PartPoint(const GrabbableRagdollPart& part) {
  if (engine::Rigidbody* body = part.grabbleBody.get()) return body->worldCenterOfMass();
  if (auto* body = part.gameObject().GetComponent<engine::Rigidbody>()) return body->worldCenterOfMass();
  return part.transform().position();
}

bool Usable(const engine::Button* button) {
  return button && button->isActiveAndEnabled() && button->interactable();
}

Vec2 Clamp(Vec2 p, Vec2 size, float margin) {
  return {std::clamp(p.x, margin, std::max(margin, size.x - margin)),
          std::clamp(p.y, margin, std::max(margin, size.y - margin))};
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::uint64_t BotRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float BotRandom::Unit() {
  // 24 bits: every value is exact in a float and below 1.
  return static_cast<float>(Next() >> 40) / 16777216.0f;
}

int BotRandom::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

std::optional<Vec2> VisibleScreenPoint(const engine::Camera& camera, Vec3 world, Vec2 screenSize,
                                       float margin) {
  const Vec3 s = camera.WorldToScreenPoint(world);
  if (!(s.z > camera.nearClipPlane)) return std::nullopt;
  if (s.x < margin || s.y < margin || s.x > screenSize.x - margin || s.y > screenSize.y - margin)
    return std::nullopt;
  return Vec2(s.x, s.y);
}

Vec3 EnemyHeadPoint(const Enemy& enemy) {
  const Transform& root = enemy.transform();
  if (GrabbableRagdollPart* head = FindPart(root, true, {})) return PartPoint(*head);
  if (const Transform* head = FindNamed(root, "Head")) return head->position();
  if (GameObject* aim = enemy.LookAtTarget.get()) return aim->transform().position();
  return root.position() + Vec3(0, 1.6f, 0);
}

Vec3 EnemyBodyPoint(const Enemy& enemy) {
  const Transform& root = enemy.transform();
  // The trunk: a press on the legs or the feet would as often lock on to the ground.
  for (engine::RagdollPart p : {engine::RagdollPart::Chest, engine::RagdollPart::Hips})
    if (GrabbableRagdollPart* part = FindPart(root, false, engine::RagdollPartName(p)))
      return PartPoint(*part);
  if (BasicMovement* body = enemy.movementController.get()) return body->CenterPosition() + Vec3(0, 1.0f, 0);
  return root.position() + Vec3(0, 1.0f, 0);
}

// A living enemy worth a shot. In the normal variant only the woken ones: a sleeping enemy shrugs off a
// web. In the annoying variant the hero walks on past checkpoints and every hit counts, so a player
// shoots whatever stands in sight, woken or not.
bool IsTarget(const Enemy& enemy, bool annoying) {
  if (!enemy.isActiveAndEnabled() || enemy.isDestroying()) return false;
  if (enemy.currentState == state::dead) return false;
  if (BasicMovement* body = enemy.movementController.get())
    return (annoying || body->isActivated) && !body->isDead;
  return annoying || enemy.currentState == state::attack;
}

// ---------------------------------------------------------------- the frame

void Autoplay::OnCreate() {
  rng_ = BotRandom(config.seed);
  grabOffset_ = rng_.Below(config.grabEvery);
  engaged_.reserve(64);
  candidates_.reserve(32);
  enemyScratch_.reserve(64);
  propScratch_.reserve(32);
  hostageScratch_.reserve(8);
  buttonScratch_.reserve(32);
}

void Autoplay::OnDisable() {
  LiftFinger();
}

void Autoplay::OnUpdate() {
  const float realDt = world().time().unscaledDeltaTime();
  clock_ += realDt;

  GameManager* gm = GameManager::instance.get();
  WatchLevelEnd(gm);
  if (AdvancePress()) return;

  if (HandleAd(realDt)) {
    activity_ = AutoplayActivity::WatchingAd;
    return;
  }

  UIManager* ui = gm ? gm->uiManager.get() : nullptr;
  const Panel panel = ui ? ui->currentPanel.panel : (gm ? Panel::Gameplay : Panel::None);
  GameObject* panelObject = ui ? ui->currentPanel.panelObject.get() : nullptr;

  if (gesture_.kind != GestureKind::None) {
    // A touch belongs to play: a level end or any panel but the gameplay overlay ends it.
    if (!gm || gm->isGameover || panel != Panel::Gameplay) {
      LiftFinger();
    } else {
      AdvanceGesture(realDt);
      return;
    }
  }

  if (HandlePopups()) {
    activity_ = AutoplayActivity::Popup;
    return;
  }
  if (!gm) {
    activity_ = AutoplayActivity::Waiting;
    EnterPanel(-1);
    return;
  }

  EnterPanel(static_cast<int>(panel));
  if (ui && panel != Panel::None && !(panelObject && panelObject->activeInHierarchy())) {
    activity_ = AutoplayActivity::Waiting;
    return;
  }
  switch (panel) {
    case Panel::MainMenu:
      HandleMainMenu(*gm);
      break;
    case Panel::Gameplay:
      Play(*gm);
      break;
    case Panel::Complete:
      HandleComplete(*panelObject);
      break;
    case Panel::Fail:
      HandleFail(*panelObject);
      break;
    default:
      activity_ = AutoplayActivity::Waiting;
      break;
  }
}

void Autoplay::WatchLevelEnd(GameManager* gm) {
  if (!gm) {
    watched_.reset();
    lastGameover_ = false;
    return;
  }
  if (watched_.get() != gm) {
    // A new game scene: whatever it starts with was not seen ending.
    watched_ = gm;
    lastGameover_ = gm->isGameover;
    levelIndexAtStart_ = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1);
    EnterPanel(-1);
    return;
  }
  if (!gm->isGameover && lastGameover_) levelIndexAtStart_ = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1);
  if (gm->isGameover && !lastGameover_) {
    // A won level advances the stored level number in the same step as isGameover. isLevelComplete
    // says less: from the sixth level on the annoying variant prepares the next level, clearing it,
    // in that very step.
    const bool won = engine::Prefs::GetInt(kCurrentLevelIndexKey, 1) > levelIndexAtStart_;
    (won ? stats_.levelsWon : stats_.levelsLost)++;
    engine::Log::Info(std::string("Autoplay : level ") + (won ? "won" : "lost") + " (" +
                      std::to_string(stats_.levelsWon) + " won, " + std::to_string(stats_.levelsLost) +
                      " lost)");
    if (onLevelFinished) onLevelFinished(won);
  }
  lastGameover_ = gm->isGameover;
}

bool Autoplay::HandleAd(float realDt) {
  if (!adOverlay) return false;
  const std::optional<sdk::FullScreenPlaceholder> ad = adOverlay->FullScreen();
  if (!ad) {
    if (adId_ != 0) {
      adId_ = 0;
      adGoneAt_ = clock_;
    }
    return false;
  }
  LiftFinger();
  if (ad->id != adId_) {
    adId_ = ad->id;
    adUpFor_ = 0;
  }
  adUpFor_ += realDt;
  // Watched to its end; one that stays up after that is closed by hand.
  if (adUpFor_ >= std::max(0.0, ad->duration) + config.adGraceSeconds) {
    engine::Button* close = nullptr;
    if (auto* view = world().FindComponent<AdOverlayView>()) close = view->closeButton();
    if (Usable(close)) {
      Press(*close);
      ++stats_.adsClosed;
    } else if (adOverlay->PressClose()) {
      ++stats_.adsClosed;
    }
    adId_ = 0;
    adGoneAt_ = clock_;
  }
  return true;
}

bool Autoplay::HandlePopups() {
  if (clock_ < nextPopupLook_) return popupSince_ >= 0;
  nextPopupLook_ = clock_ + kPopupLookInterval;

  engine::Button* button = nullptr;
  if (auto* review = world().FindComponent<FakeReviewPanel>()) {
    if (review->ThanksPopup && review->ThanksPopup->activeInHierarchy())
      button = FindButtonNamed(*review->ThanksPopup, "OkButton");
    if (!button) button = FindButtonNamed(review->gameObject(), "CloseButton");
  }
  if (!button)
    if (auto* age = world().FindComponent<AgeRatingPopup>()) button = age->ageButton.get();
  if (!button)
    if (auto* splash = world().FindComponent<SplashPopup>())
      if (splash->PolicyPanel && splash->PolicyPanel->activeInHierarchy())
        button = FindButtonNamed(*splash->PolicyPanel, "AcceptButton");

  if (!Usable(button)) {
    popupSince_ = -1;
    return false;
  }
  if (popupSince_ < 0) popupSince_ = clock_;
  if (clock_ - popupSince_ >= config.panelDelay && ClickWhenReady(button)) popupSince_ = -1;
  return true;
}

void Autoplay::HandleMainMenu(GameManager& gm) {
  activity_ = AutoplayActivity::MainMenu;
  // The annoying variant starts by itself.
  if (gm.Annoying) return;
  GameObject* start = gm._startButton.get();
  engine::Button* button = start ? start->GetComponent<engine::Button>() : nullptr;
  if (clock_ - panelSince_ < config.menuDelay) return;
  ClickWhenReady(button);
}

void Autoplay::HandleComplete(GameObject& panel) {
  activity_ = AutoplayActivity::CompletePanel;
  UI_XRewardPanel* dial = panel.GetComponentInChildren<UI_XRewardPanel>();
  engine::Button* adButton = dial ? dial->RewardBtn.get() : nullptr;
  engine::Button* plainButton = dial ? dial->NoThanks.get() : nullptr;
  if (clock_ - panelSince_ < config.panelDelay) return;

  if (choice_ == PanelChoice::None) {
    choseAd_ = Usable(adButton) && rng_.Chance(config.adClaimChance);
    choice_ = PanelChoice::Chosen;
  }
  if (choseAd_ && choice_ == PanelChoice::Chosen) {
    if (ClickWhenReady(adButton)) {
      ++stats_.adClaims;
      choice_ = PanelChoice::AdClicked;
      adClickedAt_ = clock_;
    }
    return;
  }
  if (choseAd_) {
    // The claim reloads the scene; still here well after the ad (or with none shown), it paid nothing.
    const double since = std::max(adClickedAt_, adGoneAt_);
    if (clock_ - since < config.adFallbackSeconds) return;
    choseAd_ = false;
  }
  // The decline button scales in a moment after the panel opens; a person waits to see it.
  if (!Usable(plainButton) || plainButton->transform().localScale().x < kShownScale) {
    if (!Usable(plainButton) && ClickWhenReady(adButton)) ++stats_.adClaims;
    return;
  }
  if (ClickWhenReady(plainButton)) ++stats_.plainClaims;
}

void Autoplay::HandleFail(GameObject& panel) {
  activity_ = AutoplayActivity::FailPanel;
  FailPanel* fail = panel.GetComponentInChildren<FailPanel>();
  GameObject* skipObject = fail ? fail->skipLevelButton.get() : nullptr;
  engine::Button* skip = skipObject ? skipObject->GetComponent<engine::Button>() : nullptr;
  engine::Button* restart = nullptr;
  buttonScratch_.clear();
  panel.GetComponentsInChildren(buttonScratch_);
  for (engine::Button* b : buttonScratch_)
    if (b != skip && Usable(b)) {
      restart = b;
      break;
    }
  if (clock_ - panelSince_ < config.panelDelay) return;

  if (choice_ == PanelChoice::None) {
    choseAd_ = Usable(skip) && rng_.Chance(config.skipByAdChance);
    choice_ = PanelChoice::Chosen;
  }
  if (choseAd_ && choice_ == PanelChoice::Chosen) {
    if (ClickWhenReady(skip)) {
      ++stats_.skips;
      choice_ = PanelChoice::AdClicked;
      adClickedAt_ = clock_;
    } else if (!Usable(skip)) {
      choseAd_ = false;
    }
    return;
  }
  if (choseAd_) {
    const double since = std::max(adClickedAt_, adGoneAt_);
    if (clock_ - since < config.adFallbackSeconds) return;
    choseAd_ = false;
  }
  if (ClickWhenReady(restart)) ++stats_.restarts;
}

// ---------------------------------------------------------------- play

void Autoplay::Play(GameManager& gm) {
  activity_ = AutoplayActivity::Playing;
  if (gm.isGameover) {
    sawTargets_ = false;
    return;
  }
  ThrowAndGrab* shooter = FindShooter(gm);
  engine::Camera* camera = engine::Camera::main();
  if (!shooter || !shooter->isActivated || !camera) {
    sawTargets_ = false;
    return;
  }
  // In the normal variant the hero halts at each checkpoint; the fight starts when it stands.
  if (!gm.Annoying)
    if (PlayerController* hero = gm.playerController.get())
      if (engine::PathFollower* path = hero->movementController.get(); path && path->IsMoving()) {
        sawTargets_ = false;
        return;
      }
  if (clock_ < nextShotAt_) return;
  // The last web is seen to land first: a press while it still flies could turn into a hold just
  // as it strikes. A shot during the web's cooldown keeps the touch time of the previous one and may
  // turn into a hold at once; a shot while the web is held is no shot at all.
  if (shooter->grappling || shooter->grapplingCdTimer > 0 || shooter->isHolding || shooter->activate) return;

  const bool lockOn = AimLocksOn(gm);
  GatherCandidates(gm, *camera);
  if (candidates_.empty()) {
    sawTargets_ = false;
    nextShotAt_ = clock_ + kLookAgain;
    return;
  }
  if (!sawTargets_) {
    sawTargets_ = true;
    nextShotAt_ = clock_ + config.reactionDelay;
    return;
  }
  // A body in the air or tumbling on the ground is a poor mark: a person waits for it to get up.
  if (!candidates_.front().standing) {
    if (limpSince_ < 0) limpSince_ = clock_;
    if (clock_ - limpSince_ < config.limpPatience) {
      nextShotAt_ = clock_ + kLookAgain;
      return;
    }
  } else {
    limpSince_ = -1;
  }

  const Vec3 muzzle =
      shooter->attackPoint ? shooter->attackPoint->transform().position() : shooter->transform().position();
  hostageScratch_.clear();
  world().FindComponents(hostageScratch_);
  for (const Candidate& c : candidates_) {
    // A web that would brush past a hostage on its way loses the level: a player holds fire.
    if (HostageInTheWay(muzzle, c.head) || HostageInTheWay(muzzle, c.body)) continue;
    const std::optional<Vec2> shot = HeadShotPoint(*camera, *shooter, c, lockOn);
    std::optional<Vec2> grip;
    if (lockOn)
      if (auto s = ScreenPointOf(*camera, c.body);
          s && Touchable(*s) && LocksOnTo(*camera, *shooter, *s, c.enemy))
        grip = s;
    if (!shot && !grip) continue;

    // A quick tap that locked on leaves the lock-on set, and the next press then starts a hold
    // without firing. A throwaway tap clears it; the game's own slow-tap makes it a one-frame hold.
    if (shooter->isGrabable) {
      const Vec2 at = shot ? *shot : *grip;
      StartGesture(GestureKind::ReArm, at, at);
      ++stats_.reArms;
      return;
    }

    Engaged& e = Engage(*c.enemy);
    BasicMovement* body = c.enemy->movementController.get();
    // The grabbing tutorial's enemy only takes damage once it has been grabbed.
    const bool tutorialGrab = c.enemy->isGrabbingTutorial && body && !body->hasBeenGrabbed;
    // Only a press that locks on becomes a hold; otherwise a grab would be a plain shot at the body.
    if (lockOn && (e.grabDue || tutorialGrab)) {
      if (!tutorialGrab) e.grabDue = false;
      Vec2 propPoint{0};
      if (!tutorialGrab && rng_.Chance(config.propChance))
        if (FindProp(*camera, *shooter, propPoint)) {
          const std::optional<Vec2> at = ScreenPointOf(*camera, c.body);
          StartGesture(GestureKind::Grab, propPoint,
                       DragEnd(propPoint, at && Touchable(*at), at ? *at : propPoint));
          ++stats_.grabs;
          return;
        }
      if (grip) {
        StartGesture(GestureKind::Grab, *grip, DragEnd(*grip, false, *grip));
        ++stats_.grabs;
        return;
      }
    }
    if (shot) {
      StartGesture(GestureKind::Tap, *shot, *shot);
      ++stats_.taps;
      return;
    }
  }
  // Everything in sight lies under the interface or behind something else: look again in a moment.
  nextShotAt_ = clock_ + kLookAgain;
}

ThrowAndGrab* Autoplay::FindShooter(GameManager& gm) const {
  if (ThrowAndGrab* s = gm.throwAndGrab.get()) return s;
  if (PlayerController* hero = gm.playerController.get())
    if (auto* s = hero->gameObject().GetComponent<ThrowAndGrab>()) return s;
  return world().FindComponent<ThrowAndGrab>();
}

bool Autoplay::AimLocksOn(GameManager& gm) {
  if (gm.isLevelComplete) return false;
  LevelManager* levels = gm.levelManager.get();
  LevelInfo* level = levels ? levels->currentLevel.get() : nullptr;
  return !(level && level->cannotGrab);
}

std::optional<Vec2> Autoplay::ScreenPointOf(const engine::Camera& camera, Vec3 world) const {
  const Vec2 size = ScreenSize();
  return VisibleScreenPoint(camera, world, size, config.edgeMargin * std::min(size.x, size.y));
}

GameObject* Autoplay::LockOnAt(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2 screen) {
  // The very query the web shooter makes when the press lands.
  const engine::Ray ray = camera.ScreenPointToRay(screen);
  engine::RaycastHit hit;
  if (!engine::Physics::SphereCast(ray.origin, kGrappleAimRadius, ray.direction, hit,
                                   shooter.maxGrappleDistance, shooter.whatIsGrappleable))
    return nullptr;
  return hit.gameObject;
}

bool Autoplay::LocksOnTo(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2 screen,
                         const Enemy* enemy) {
  GameObject* hit = LockOnAt(camera, shooter, screen);
  return hit && hit->GetComponentInParent<Enemy>() == enemy;
}

std::optional<Vec2> Autoplay::HeadShotPoint(const engine::Camera& camera, const ThrowAndGrab& shooter,
                                            const Candidate& c, bool lockOn) {
  // Locked on, the web flies from the hand to what the finger's ray found: the head, when the ray
  // through it finds this enemy first.
  if (lockOn)
    if (auto direct = ScreenPointOf(camera, c.head); direct && Touchable(*direct)) {
      if (LocksOnTo(camera, shooter, *direct, c.enemy)) return direct;
    }
  // Without a lock-on it flies from the hand along the finger's ray, so a player who knows it touches
  // where the ray runs parallel to the line from the hand to the head (beyond the aim's reach, or when
  // the game has turned the lock-on off). That ray must not lock on to anything else.
  const Vec3 muzzle =
      shooter.attackPoint ? shooter.attackPoint->transform().position() : shooter.transform().position();
  const std::optional<Vec2> parallel =
      ScreenPointOf(camera, camera.transform().position() + (c.head - muzzle));
  if (!parallel || !Touchable(*parallel)) return std::nullopt;
  if (lockOn)
    if (GameObject* hit = LockOnAt(camera, shooter, *parallel);
        hit && hit->GetComponentInParent<Enemy>() != c.enemy)
      return std::nullopt;
  return parallel;
}

bool Autoplay::HostageInTheWay(Vec3 from, Vec3 to) const {
  for (const Hostage* h : hostageScratch_) {
    if (!h->isActiveAndEnabled()) continue;
    // The body's middle, a metre up; anything passing within a body's breadth of it is too close.
    const Vec3 centre = h->transform().position() + Vec3(0, 1.0f, 0);
    const Vec3 line = to - from;
    const float length2 = glm::dot(line, line);
    const float t = length2 > 0 ? std::clamp(glm::dot(centre - from, line) / length2, 0.0f, 1.0f) : 0.0f;
    if (glm::length(from + line * t - centre) < kHostageClearance) return true;
  }
  return false;
}

void Autoplay::GatherCandidates(GameManager& gm, const engine::Camera& camera) {
  candidates_.clear();
  enemyScratch_.clear();
  world().FindComponents(enemyScratch_);
  const Vec3 from =
      gm.playerController ? gm.playerController->transform().position() : camera.transform().position();
  for (Enemy* enemy : enemyScratch_) {
    if (!IsTarget(*enemy, gm.Annoying)) continue;
    Candidate c;
    c.enemy = enemy;
    c.head = EnemyHeadPoint(*enemy);
    c.body = EnemyBodyPoint(*enemy);
    if (!ScreenPointOf(camera, c.head) && !ScreenPointOf(camera, c.body)) continue;
    if (BasicMovement* b = enemy->movementController.get()) c.standing = b->IsAnimated();
    c.distance = glm::length(c.head - from);
    // Standing enemies first: a shot at a body lying on the ground mostly locks on to the ground.
    // Then nearest first; equal ones keep the scene's order.
    auto at = std::upper_bound(candidates_.begin(), candidates_.end(), c,
                               [](const Candidate& a, const Candidate& b) {
                                 if (a.standing != b.standing) return a.standing;
                                 return a.distance < b.distance;
                               });
    candidates_.insert(at, c);
  }
}

Autoplay::Engaged& Autoplay::Engage(Enemy& enemy) {
  for (Engaged& e : engaged_)
    if (e.enemy.get() == &enemy) return e;
  std::erase_if(engaged_, [](const Engaged& e) { return !e.enemy; });
  const bool grab = config.grabEvery > 0 && (engagedCount_ + grabOffset_) % config.grabEvery == 0;
  ++engagedCount_;
  engaged_.push_back({engine::Ref<Enemy>(&enemy), grab});
  return engaged_.back();
}

GrabbableObject* Autoplay::FindProp(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2& screen) {
  propScratch_.clear();
  world().FindComponents(propScratch_);
  const Vec3 eye = camera.transform().position();
  GrabbableObject* best = nullptr;
  float bestDistance = 0;
  for (GrabbableObject* prop : propScratch_) {
    if (!prop->isActiveAndEnabled() || prop->isGrabbed || prop->isExploded) continue;
    const Vec3 at = prop->grabbleBody ? prop->grabbleBody->worldCenterOfMass() : prop->transform().position();
    const std::optional<Vec2> s = ScreenPointOf(camera, at);
    if (!s || !Touchable(*s)) continue;
    const float d = glm::length(at - eye);
    if (best && d >= bestDistance) continue;
    GameObject* hit = LockOnAt(camera, shooter, *s);
    if (!hit || hit->GetComponentInParent<GrabbableObject>() != prop) continue;
    best = prop;
    bestDistance = d;
    screen = *s;
  }
  return best;
}

// ---------------------------------------------------------------- touches

void Autoplay::StartGesture(GestureKind kind, Vec2 start, Vec2 end) {
  engine::InputSystem* input = Input();
  if (!input) return;
  gesture_ = Gesture{};
  gesture_.kind = kind;
  gesture_.down = true;
  gesture_.start = start;
  gesture_.end = end;
  gesture_.current = start;
  input->InjectTouchDown(kFinger, start);
}

void Autoplay::AdvanceGesture(float realDt) {
  engine::InputSystem* input = Input();
  if (!input) {
    gesture_ = Gesture{};
    return;
  }
  Gesture& g = gesture_;
  // The press injected in one update is latched at the start of the next frame: from then on the
  // web counts the finger's time down.
  ++g.frames;
  g.heldGame += world().time().deltaTime();

  if (g.kind != GestureKind::Grab) {
    if (g.frames < std::clamp(config.tapFrames, 1, 2)) return;
    input->InjectTouchUp(kFinger, g.current);
    const GestureKind kind = g.kind;
    gesture_ = Gesture{};
    nextShotAt_ = clock_ + (kind == GestureKind::ReArm
                                ? kReArmGap
                                : config.shotInterval + rng_.Range(0, std::max(0.0f, config.shotJitter)));
    return;
  }

  if (!g.dragging) {
    if (g.heldGame < config.grabHoldSeconds) return;
    GameManager* gm = GameManager::instance.get();
    ThrowAndGrab* shooter = gm ? FindShooter(*gm) : nullptr;
    const bool attached = shooter && shooter->grappledObject;
    // The web ended the hold (it struck something it cannot hold): nothing will come.
    const bool gaveUp = !shooter || (g.heldGame >= kHoldTouchTime + 0.05f && !shooter->isHolding);
    if (!attached && !gaveUp && g.heldGame < config.grabHoldSeconds + config.grabAttachTimeout) return;
    g.dragging = true;
  }
  if (g.atEnd) {
    // One frame resting at the end, so the release reads the same point as the last move.
    input->InjectTouchUp(kFinger, g.end);
    gesture_ = Gesture{};
    nextShotAt_ = clock_ + config.shotInterval + rng_.Range(0, std::max(0.0f, config.shotJitter));
    return;
  }
  g.dragElapsed += realDt;
  const float t = config.dragSeconds > 0 ? std::min(1.0f, g.dragElapsed / config.dragSeconds) : 1.0f;
  g.current = g.start + (g.end - g.start) * t;
  input->InjectTouchMove(kFinger, g.current);
  if (t >= 1) g.atEnd = true;
}

void Autoplay::LiftFinger() {
  if (gesture_.kind == GestureKind::None) return;
  if (gesture_.down)
    if (engine::InputSystem* input = Input()) input->InjectTouchUp(kFinger, gesture_.current);
  gesture_ = Gesture{};
  nextShotAt_ = clock_ + config.shotInterval;
}

bool Autoplay::Touchable(Vec2 point) {
  const Vec2 size = ScreenSize();
  const float margin = config.edgeMargin * std::min(size.x, size.y);
  if (point.x < margin || point.y < margin || point.x > size.x - margin || point.y > size.y - margin)
    return false;
  if (engine::UiSystem* ui = Ui())
    if (ui->IsPointerOverUi(point)) return false;
  return true;
}

Vec2 Autoplay::DragEnd(Vec2 start, bool towards, Vec2 target) {
  const Vec2 size = ScreenSize();
  const float margin = config.edgeMargin * std::min(size.x, size.y);
  Vec2 end;
  if (towards) {
    // A prop is let go over the enemy, so it flies at it along the camera ray.
    end = target;
  } else {
    // Sideways towards the middle of the screen, so the flung body lands where it can be seen again;
    // from near the middle either way.
    const float offCentre = start.x - size.x * 0.5f;
    const float side = std::abs(offCentre) > 0.15f * size.x ? (offCentre > 0 ? -1.0f : 1.0f)
                                                            : (rng_.Chance(0.5f) ? 1.0f : -1.0f);
    end = Clamp(start + Vec2(side * config.dragSide * size.x, config.dragUp * size.y), size, margin);
  }
  // Never let go over the interface: come back towards the start until the point is clear.
  for (int i = 0; i < 4 && !Touchable(end); ++i) end = start + (end - start) * 0.5f;
  return Touchable(end) ? end : start;
}

// ---------------------------------------------------------------- buttons

bool Autoplay::ClickWhenReady(engine::Button* button) {
  if (!Usable(button)) return false;
  if (lastClick_ >= 0 && clock_ - lastClick_ < config.retryDelay) return false;
  // A button under something else (the expanded part of a banner, say) is waited for, as a person
  // waits for it to fold; for a while only.
  Vec2 at;
  const TapReach reach = TapPoint(*button, at);
  if (reach == TapReach::Covered) {
    if (coveredSince_ < 0) coveredSince_ = clock_;
    if (clock_ - coveredSince_ < kCoveredPatience) return false;
  }
  coveredSince_ = -1;
  lastClick_ = clock_;
  ++stats_.clicks;
  if (reach == TapReach::Open) {
    PressAt(at);
  } else {
    button->Click();
  }
  return true;
}

void Autoplay::Press(engine::Button& button) {
  Vec2 at;
  if (TapPoint(button, at) == TapReach::Open) {
    PressAt(at);
  } else {
    button.Click();
  }
}

void Autoplay::PressAt(Vec2 at) {
  engine::InputSystem* input = Input();
  if (!input) return;
  LiftFinger();
  input->InjectTouchDown(kButtonFinger, at);
  pressDown_ = true;
  pressAt_ = at;
}

Autoplay::TapReach Autoplay::TapPoint(const engine::Button& button, Vec2& at) {
  engine::UiSystem* ui = Ui();
  const engine::UiRect* rect = button.gameObject().GetComponent<engine::UiRect>();
  if (!ui || !Input() || !rect || !rect->laidOut()) return TapReach::Unknown;
  at = rect->screenRect().center();
  // The topmost thing under that point must be the button or a part of it (its label, say).
  GameObject* hit = ui->Raycast(at);
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &button.gameObject()) return TapReach::Open;
  return TapReach::Covered;
}

bool Autoplay::AdvancePress() {
  if (!pressDown_) return false;
  pressDown_ = false;
  if (engine::InputSystem* input = Input()) input->InjectTouchUp(kButtonFinger, pressAt_);
  return true;
}

engine::Button* Autoplay::FindButtonNamed(GameObject& root, std::string_view name) {
  buttonScratch_.clear();
  root.GetComponentsInChildren(buttonScratch_);
  for (engine::Button* b : buttonScratch_)
    if (b->gameObject().name() == name) return b;
  return nullptr;
}

void Autoplay::EnterPanel(int panel) {
  if (panel == panel_) return;
  panel_ = panel;
  panelSince_ = clock_;
  lastClick_ = -1;
  choice_ = PanelChoice::None;
  choseAd_ = false;
  adClickedAt_ = -1;
}

engine::InputSystem* Autoplay::Input() const {
  return world().GetSystem<engine::InputSystem>();
}

engine::UiSystem* Autoplay::Ui() const {
  return world().GetSystem<engine::UiSystem>();
}

Vec2 Autoplay::ScreenSize() const {
  return Vec2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

}  // namespace app
