// The autoplay bot (--autoplay): plays the game the way a person with a phone would, and only through the
// ways a person has. During play it touches the screen through the input system's injection: a quick
// tap on the nearest woken enemy's head, now and then a press-and-hold on an enemy's body or a prop,
// a drag and a release to fling it. On the panels it clicks the buttons a person would (start, the
// reward dial's ad claim or the plain claim, restart or skip by ad) and it waits out full-screen ads,
// pressing their close button when they do not go away by themselves. It reads the game's state to
// decide what to do, never to do it: no gameplay operation is called.
//
// It is a component on an object that survives scene loads, so it follows the game scene through its
// reloads:
//
//   engine::GameObject& o = world.CreateObject("Autoplay");
//   world.DontDestroyOnLoad(o);
//   app::Autoplay& bot = o.AddComponent<app::Autoplay>(app::AutoplayConfig{.seed = 7});
//   bot.adOverlay = services.env.overlay;  // optional
//   bot.onLevelFinished = [&session](bool won) { session.LevelFinished(won); };
//
// Everything it does follows from the seed and the frames it sees: it reads the world's clocks, never
// the wall clock, and draws its choices from its own seeded generator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class InputSystem;
class UiSystem;
}  // namespace engine

namespace sdk {
class AdOverlay;
}

class Enemy;
class GameManager;
class Hostage;
class GrabbableObject;
class ThrowAndGrab;

namespace app {

struct AutoplayConfig {
  std::uint64_t seed = 1;

  // ---- pacing, real seconds ----
  // Looking at the main menu before tapping start.
  float menuDelay = 0.8f;
  // Reading the complete or fail panel before choosing.
  float panelDelay = 1.2f;
  // From the first woken enemy in sight to the first shot.
  float reactionDelay = 0.35f;
  // Between two shots, plus up to shotJitter more.
  float shotInterval = 0.45f;
  float shotJitter = 0.2f;
  // With only limp bodies in sight (knocked down, flung), how long the bot waits for one to get up
  // before it shoots at them where they lie.
  float limpPatience = 1.5f;
  // A button that was clicked but left its panel on screen is clicked again after this long.
  float retryDelay = 3.0f;

  // ---- touches ----
  // Frames a tap keeps the finger down (1 or 2): far below the web's 0.1 s hold.
  int tapFrames = 1;
  // Every grabEvery-th enemy the bot engages (counted from a seeded offset) is grabbed and flung
  // instead of shot at; 0 never grabs (the grabbing tutorial's enemy is grabbed all the same).
  int grabEvery = 4;
  // When a grab is due and a prop is in sight, the chance that the prop is taken instead of the body.
  float propChance = 0.5f;
  // Game seconds the finger stays still before dragging (longer than the web's hold threshold), and
  // the most it waits on top of that for the web to reach its target.
  float grabHoldSeconds = 0.15f;
  float grabAttachTimeout = 0.8f;
  // The drag: its length in seconds and how far it goes, in fractions of the screen's height
  // (up) and width (sideways, towards the middle of the screen). The held body follows the finger on
  // a plane just in front of the hero and flies on along the finger's ray, so a long drag throws it
  // out of sight, often behind the hero, from where it takes long to come back.
  float dragSeconds = 0.3f;
  float dragUp = 0.12f;
  float dragSide = 0.06f;
  // Points closer than this to the screen's edge (fraction of its smaller side) are not touched.
  float edgeMargin = 0.03f;

  // ---- panels and ads ----
  // Chance of the reward dial's ad claim on a won level (else the plain claim).
  float adClaimChance = 0.35f;
  // Chance of skipping a failed level by ad (else restart).
  float skipByAdChance = 0.25f;
  // A full-screen ad still up this long after its own duration gets its close button pressed.
  float adGraceSeconds = 1.0f;
  // No reward this long after choosing an ad (none shown, or it closed without paying): the bot
  // takes the other button.
  float adFallbackSeconds = 4.0f;
};

enum class AutoplayActivity : std::uint8_t {
  Waiting,  // no game scene, or between states
  Popup,    // dismissing a start-up or rating popup
  MainMenu,
  Playing,
  CompletePanel,
  FailPanel,
  WatchingAd,
};

struct AutoplayStats {
  int taps = 0;    // shots at heads
  int grabs = 0;   // press-hold-drag-release gestures
  int reArms = 0;  // quick taps that end a lock-on left over from the previous shot (they fire nothing)
  int clicks = 0;  // interface buttons clicked
  int adClaims = 0;
  int plainClaims = 0;
  int restarts = 0;
  int skips = 0;
  int adsClosed = 0;  // full-screen ads the bot had to close itself
  int levelsWon = 0;
  int levelsLost = 0;
};

// A small seeded generator (splitmix64): the same numbers on every platform and library.
class BotRandom {
 public:
  explicit BotRandom(std::uint64_t seed = 1) : state_(seed) {}
  std::uint64_t Next();
  // [0, 1)
  float Unit();
  float Range(float from, float to) { return from + (to - from) * Unit(); }
  // [0, n); 0 when n <= 0.
  int Below(int n);
  bool Chance(float p) { return p >= 1 || (p > 0 && Unit() < p); }

 private:
  std::uint64_t state_;
};

// Where a world point shows on the screen, when it lies in front of the camera and at least `margin`
// pixels inside the screen's edges.
std::optional<engine::Vec2> VisibleScreenPoint(const engine::Camera& camera, engine::Vec3 world,
                                               engine::Vec2 screenSize, float margin);

// The point an enemy's head is aimed at: its head part's body, else a child named "Head", else its
// aim point, else above its root.
engine::Vec3 EnemyHeadPoint(const Enemy& enemy);
// The point an enemy's body is grabbed at: its chest part, else its hips, else a metre above its feet.
engine::Vec3 EnemyBodyPoint(const Enemy& enemy);
// Alive and woken: its checkpoint has started and it has not died.
bool IsLivingWokenEnemy(const Enemy& enemy);

class Autoplay : public engine::Component {
 public:
  Autoplay() = default;
  explicit Autoplay(const AutoplayConfig& config) : config(config) {}

  AutoplayConfig config;
  // The simulated ads' overlay; without it the bot cannot see full-screen ads and only waits.
  std::shared_ptr<sdk::AdOverlay> adOverlay;
  // Every finished level, once, when the game manager's level end starts (won: the level end set
  // isLevelComplete and advanced the stored level number).
  std::function<void(bool won)> onLevelFinished;

  AutoplayActivity activity() const { return activity_; }
  const AutoplayStats& stats() const { return stats_; }
  bool fingerDown() const { return gesture_.kind != GestureKind::None && gesture_.down; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  enum class GestureKind : std::uint8_t { None, ReArm, Tap, Grab };
  // On an end panel: nothing chosen yet, a button chosen, the ad button clicked (waiting for its ad).
  enum class PanelChoice : std::uint8_t { None, Chosen, AdClicked };

  struct Gesture {
    GestureKind kind = GestureKind::None;
    bool down = false;
    int frames = 0;         // updates since the press was injected
    float heldGame = 0;     // game seconds since the press was latched
    float dragElapsed = 0;  // real seconds of the drag so far
    bool dragging = false;
    engine::Vec2 start{0};
    engine::Vec2 end{0};
    engine::Vec2 current{0};
    bool atEnd = false;
  };

  struct Engaged {
    engine::Ref<Enemy> enemy;
    bool grabDue = false;
  };

  struct Candidate {
    Enemy* enemy = nullptr;
    engine::Vec3 head{0};
    engine::Vec3 body{0};
    // Held up by its animation rather than lying limp after a hit or a throw.
    bool standing = true;
    float distance = 0;
  };

  // ---- the frame (autoplay.cpp; the panels, popups and ads: autoplay_panels.cpp) ----
  void WatchLevelEnd(GameManager* gm);
  bool HandleAd(float realDt);
  bool HandlePopups();
  void HandleMainMenu(GameManager& gm);
  void HandleComplete(engine::GameObject& panel);
  void HandleFail(engine::GameObject& panel);
  void Play(GameManager& gm);

  // ---- touches (autoplay_taps.cpp) ----
  void AdvanceGesture(float realDt);
  void StartGesture(GestureKind kind, engine::Vec2 start, engine::Vec2 end);
  void LiftFinger();
  bool Touchable(engine::Vec2 point);
  engine::Vec2 DragEnd(engine::Vec2 start, bool towards, engine::Vec2 target);

  // ---- play (the fight: autoplay_play.cpp; targets: autoplay_targets.cpp; aim: autoplay_aim.cpp) ----
  ThrowAndGrab* FindShooter(GameManager& gm) const;
  // Whether the web's aim may lock on now (the game turns it off once a checkpoint was found
  // cleared, and on levels that forbid grabbing).
  static bool AimLocksOn(GameManager& gm);
  // Living woken enemies in sight, standing ones first, then nearest first.
  void GatherCandidates(GameManager& gm, const engine::Camera& camera);
  std::optional<engine::Vec2> ScreenPointOf(const engine::Camera& camera, engine::Vec3 world) const;
  // What the web's aim would lock on to for a press at a screen point (null: nothing).
  static engine::GameObject* LockOnAt(const engine::Camera& camera, const ThrowAndGrab& shooter,
                                      engine::Vec2 screen);
  static bool LocksOnTo(const engine::Camera& camera, const ThrowAndGrab& shooter, engine::Vec2 screen,
                        const Enemy* enemy);
  // Where to tap so the web strikes the candidate's head; nothing when no clear shot exists.
  std::optional<engine::Vec2> HeadShotPoint(const engine::Camera& camera, const ThrowAndGrab& shooter,
                                            const Candidate& c, bool lockOn);
  Engaged& Engage(Enemy& enemy);
  // Whether the straight line between two points passes close to one of the hostages gathered for
  // this shot.
  bool HostageInTheWay(engine::Vec3 from, engine::Vec3 to) const;
  // The nearest prop in sight that a press would lock on to.
  GrabbableObject* FindProp(const engine::Camera& camera, const ThrowAndGrab& shooter, engine::Vec2& screen);

  // ---- buttons (autoplay_buttons.cpp) ----
  bool ClickWhenReady(engine::Button* button);
  // Buttons are pressed as a finger presses them: down on the middle now, up at the next update,
  // through the input system, so a recording of the run holds the press. A button a touch cannot be
  // aimed at (no interface system, not laid out yet) is clicked directly.
  enum class TapReach : std::uint8_t { Open, Covered, Unknown };
  void Press(engine::Button& button);
  void PressAt(engine::Vec2 at);
  TapReach TapPoint(const engine::Button& button, engine::Vec2& at);
  // Lifts the finger of a press made at the last update; true while a press is under way.
  bool AdvancePress();
  engine::Button* FindButtonNamed(engine::GameObject& root, std::string_view name);
  void EnterPanel(int panel);

  engine::InputSystem* Input() const;
  engine::UiSystem* Ui() const;
  engine::Vec2 ScreenSize() const;

  BotRandom rng_;
  AutoplayActivity activity_ = AutoplayActivity::Waiting;
  AutoplayStats stats_;
  double clock_ = 0;  // real seconds this bot has run

  // Level end watch.
  engine::Ref<GameManager> watched_;
  bool lastGameover_ = false;
  // The stored one-based level number when the level now played began.
  int levelIndexAtStart_ = 1;

  // The panel now handled and what was chosen on it.
  int panel_ = -1;
  double panelSince_ = 0;
  double lastClick_ = -1;
  PanelChoice choice_ = PanelChoice::None;
  bool choseAd_ = false;
  double adClickedAt_ = -1;
  // When the last full-screen ad went away (-1: none yet).
  double adGoneAt_ = -1;

  // A button press under way (its finger is down).
  bool pressDown_ = false;
  double coveredSince_ = -1;
  engine::Vec2 pressAt_{0};

  // Full-screen ad.
  std::uint64_t adId_ = 0;
  double adUpFor_ = 0;

  // Popups are looked for a few times a second only: it takes a walk over the scene.
  double nextPopupLook_ = 0;
  double popupSince_ = -1;

  // Play.
  Gesture gesture_;
  double nextShotAt_ = 0;
  bool sawTargets_ = false;
  // Since when the best target in sight has been a limp body (-1: a standing one is in sight).
  double limpSince_ = -1;
  int engagedCount_ = 0;
  int grabOffset_ = 0;
  std::vector<Engaged> engaged_;
  std::vector<Candidate> candidates_;
  std::vector<Enemy*> enemyScratch_;
  std::vector<GrabbableObject*> propScratch_;
  std::vector<Hostage*> hostageScratch_;
  std::vector<engine::Button*> buttonScratch_;
};

}  // namespace app
