/*
 * Drives an input system with injected raw events and checks what gameplay reads from it
 * afterwards. Injected events wait in a queue until a world step latches them, so a test injects
 * first, steps once and then reads the state of that one frame. Down and up flags and motion
 * deltas hold for a single frame, while held state carries over. The later tests follow the same
 * latched state further out, to application events and to the static facade that components use,
 * and end with key names.
 */
#include "platform/engine/input/input_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The three button flags as one frame shows them. The defaulted equality lets a test compare a
// whole run of frames with one expectation, so a flag that lasts a frame too long also fails.
struct Frame {
  bool down, held, up;
  bool operator==(const Frame&) const = default;
};

class InputSystemTest : public ::testing::Test {
 protected:
  World world;
  // Must stay declared after the world, because members are initialised in declaration order and
  // this one is created inside it.
  InputSystem& input = world.AddSystem<InputSystem>();

  Frame Pointer() const {
    return {input.GetPointerButtonDown(0), input.GetPointerButton(0), input.GetPointerButtonUp(0)};
  }
};

TEST_F(InputSystemTest, PointerDownAndUpAreLatchedForExactlyOneFrame) {
  std::vector<Frame> seen;
  input.InjectPointerDown({10, 20});
  world.Step(kDt);
  seen.push_back(Pointer());
  EXPECT_EQ(input.pointerPosition(), Vec2(10, 20));
  world.Step(kDt);
  seen.push_back(Pointer());
  input.InjectPointerUp({12, 22});
  world.Step(kDt);
  seen.push_back(Pointer());
  world.Step(kDt);
  seen.push_back(Pointer());
  EXPECT_EQ(seen,
            (std::vector<Frame>{
                {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}));
  // The release carries its own position, which moves the pointer even though no move event was
  // injected.
  EXPECT_EQ(input.pointerPosition(), Vec2(12, 22));
}

TEST_F(InputSystemTest, PressAndReleaseBetweenTwoFramesAreSeenInSuccessiveFrames) {
  // A quick tap inside one frame must still show a down frame, then an up frame, in order.
  input.InjectPointerDown({1, 1});
  input.InjectPointerUp({1, 1});
  input.InjectPointerDown({2, 2});
  input.InjectPointerUp({2, 2});
  std::vector<Frame> seen;
  // A button can change only once per frame here, so the four queued events take four frames; the
  // fifth shows the button idle again.
  for (int i = 0; i < 5; ++i) {
    world.Step(kDt);
    seen.push_back(Pointer());
  }
  EXPECT_EQ(seen, (std::vector<Frame>{{true, true, false},
                                      {false, false, true},
                                      {true, true, false},
                                      {false, false, true},
                                      {false, false, false}}));
  // Nothing may be left over in the queue, or a later frame would replay a stale press.
  EXPECT_EQ(input.pendingEventCount(), 0u);
}

TEST_F(InputSystemTest, KeysLatchLikeButtonsAndBackKeyFiresItsEventOnce) {
  int backs = 0;
  input.backButtonPressed.Add([&] { ++backs; });
  input.InjectKeyDown(Key::Escape);
  input.InjectKeyDown(Key::Space);
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.backButtonDown());
  EXPECT_TRUE(input.GetKey(Key::Space));
  EXPECT_TRUE(input.anyKeyDown());
  // With no new event the key stays held but its down flag drops. The back event must not fire
  // again for a held key, which the count of one at the end confirms.
  world.Step(kDt);
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKey(Key::Escape));
  input.InjectKeyUp(Key::Escape);
  world.Step(kDt);
  EXPECT_TRUE(input.GetKeyUp(Key::Escape));
  EXPECT_FALSE(input.GetKey(Key::Escape));
  EXPECT_EQ(backs, 1);
}

TEST_F(InputSystemTest, TouchPhasesFollowTheFingerAndTheFirstFingerIsThePrimaryPointer) {
  input.InjectTouchDown(77, {100, 100});
  world.Step(kDt);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // The reported finger id is not the injected one: 77 comes out as 0.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_TRUE(input.GetPointerButtonDown(0));

  world.Step(kDt);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  input.InjectTouchMove(77, {130, 90});
  world.Step(kDt);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the previous frame's position: 130 - 100 = 30 and 90 - 100 = -10.
  // The first finger also feeds the mouse, so pointer position and mouse delta show the same move.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(30, -10));
  EXPECT_EQ(input.pointerPosition(), Vec2(130, 90));
  EXPECT_EQ(input.mouseDelta(), Vec2(30, -10));

  input.InjectTouchUp(77, {131, 90});
  world.Step(kDt);
  // A lifted finger stays in the list for one frame with the phase Ended, so that gameplay can
  // react; the next step removes it.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetPointerButtonUp(0));

  world.Step(kDt);
  EXPECT_EQ(input.touchCount(), 0);
}

// The release is held back by one frame, so a tap shorter than a frame still yields Began and then
// Ended, and the touch count stays at one for both frames.
TEST_F(InputSystemTest, TouchThatBeganAndEndedBetweenFramesIsReportedBeforeItEnds) {
  input.InjectTouchDown(1, {5, 5});
  input.InjectTouchUp(1, {5, 5});
  world.Step(kDt);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  world.Step(kDt);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputSystemTest, MultiTouchSwitch) {
  struct Case {
    bool multiTouch;
    int countWithTwoFingers;
    // With multi-touch off this is 0, not 1: a finger that was ignored when it landed is not
    // promoted once the first one lifts.
    int countAfterFirstLifts;  // the second finger is still down and moving
  };
  for (const Case& c : {Case{true, 2, 1}, Case{false, 1, 0}}) {
    SCOPED_TRACE(c.multiTouch);
    World w;
    InputSystem& in = w.AddSystem<InputSystem>();
    in.SetMultiTouchEnabled(c.multiTouch);
    in.InjectTouchDown(1, {10, 10});
    in.InjectTouchDown(2, {50, 50});
    w.Step(kDt);
    EXPECT_EQ(in.touchCount(), c.countWithTwoFingers);
    in.InjectTouchUp(1, {10, 10});
    w.Step(kDt);
    w.Step(kDt);  // the ended touch is gone
    in.InjectTouchMove(2, {60, 60});
    w.Step(kDt);
    EXPECT_EQ(in.touchCount(), c.countAfterFirstLifts);
    // The second finger never takes over the pointer.
    EXPECT_FALSE(in.GetPointerButton(0));
    // Finger 2 has moved to (60, 60), yet the pointer rests where the first finger was lifted.
    EXPECT_EQ(in.pointerPosition(), Vec2(10, 10));
  }
}

TEST_F(InputSystemTest, SwitchingMultiTouchOffCancelsAllButTheFirstTouch) {
  input.InjectTouchDown(1, {10, 10});
  input.InjectTouchDown(2, {50, 50});
  world.Step(kDt);
  ASSERT_EQ(input.touchCount(), 2);
  // Takes effect at the next step. The surplus touch is still listed for that frame, now as
  // Canceled, so the count remains 2 and code following that finger learns that it is over.
  input.SetMultiTouchEnabled(false);
  world.Step(kDt);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
  // A move from a cancelled finger must not bring it back to life.
  input.InjectTouchMove(2, {70, 70});
  world.Step(kDt);
  EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(InputSystemTest, ReleaseAllLeavesNothingHeld) {
  input.InjectPointerDown({3, 3}, kSecondaryButton);
  input.InjectKeyDown(Key::W);
  input.InjectTouchDown(9, {4, 4});
  world.Step(kDt);
  input.InjectKeyDown(Key::D);  // still queued when focus goes
  // Covers the queued press of D as well as what is already held. It is injected like other
  // events, so it acts in the order of the queue.
  input.InjectReleaseAll();
  // A press and its release are shown in separate frames, so the key that was still queued needs
  // more than one step to come and go.
  for (int i = 0; i < 3; ++i) world.Step(kDt);
  EXPECT_FALSE(input.anyKey());
  EXPECT_FALSE(input.GetPointerButton(kSecondaryButton));
  EXPECT_FALSE(input.GetPointerButton(kPrimaryButton));
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputSystemTest, AxesAndUnknownAxisLoggedOnce) {
  ScopedLogCapture log;
  input.SetMouseAxisScale(0.5f);
  // The first position only places the pointer and yields no motion, so this step gives the next
  // move a known origin.
  input.InjectPointerMove({0, 0});
  world.Step(kDt);
  input.InjectPointerMove({10, 4});
  input.InjectMouseDelta({2, 2});
  input.InjectKeyDown(Key::Right);
  input.InjectKeyDown(Key::S);
  world.Step(kDt);
  // Pointer move and raw delta add up before scaling: (10 + 2) * 0.5 = 6, and for Y (4 + 2) * 0.5
  // = 3.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 6.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 3.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  // The S key counts as negative, the Right key as positive. Key axes are not touched by the mouse
  // scale.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Jump"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Jump"), 0.0f);
  // Two reads, one message: an axis polled in each frame must not flood the log.
  EXPECT_EQ(log.Count("unknown axis \"Jump\""), 1);
  world.Step(kDt);
  // Motion belongs to the frame it arrived in and reads as zero when nothing new comes.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

// Where the cursor happens to be when the window first sees it, when the lock changes or when the
// focus returns is no motion: a first-person view would jump by the whole distance.
TEST(InputPointer, PlacingThePointerIsNoMotion) {
  enum class Change { None, Lock, FocusReturn };
  for (Change change : {Change::None, Change::Lock, Change::FocusReturn}) {
    const int name = static_cast<int>(change);
    World w;
    InputSystem& in = w.AddSystem<InputSystem>();
    in.InjectPointerMove({270, 480});
    w.Step(kDt);
    EXPECT_EQ(in.mouseDelta(), Vec2(0.0f)) << name;
    EXPECT_EQ(in.pointerDelta(), Vec2(0.0f)) << name;
    if (change == Change::Lock) in.SetCursorLockState(CursorLockMode::Locked);
    // The comma joins both calls under the one condition; a semicolon there would return the focus
    // in the other cases too.
    if (change == Change::FocusReturn) in.InjectFocus(false), in.InjectFocus(true);
    w.Step(kDt);
    // For the Lock case this is a second change of the lock, back to a free cursor, just before
    // the pointer turns up elsewhere.
    in.SetCursorLockState(CursorLockMode::None);
    // The cursor seen somewhere else (after the start: a real move), then a real motion.
    in.InjectPointerMove({10, 900});
    w.Step(kDt);
    // Only the untouched case counts the jump as motion: 10 - 270 = -260 and 900 - 480 = 420.
    // After a lock change or a focus return the same event merely places the pointer.
    EXPECT_EQ(in.mouseDelta(), change == Change::None ? Vec2(-260, 420) : Vec2(0.0f)) << name;
    // Shows that just one move is swallowed: the next is measured from (10, 900), giving (4, -3)
    // in all three cases.
    in.InjectPointerMove({14, 897});
    w.Step(kDt);
    EXPECT_EQ(in.mouseDelta(), Vec2(4, -3)) << name;
    Application::Reset();
  }
}

TEST_F(InputSystemTest, ApplicationEventsReachTheApplicationInOrderAndAwayChangesOnce) {
  // Application state is reached through static calls and so outlives the world. Resetting it
  // before and after keeps focus changes and listeners from leaking between tests.
  Application::Reset();
  std::vector<std::string> seen;
  Application::awayChanged().Add([&](bool away) { seen.push_back(away ? "away" : "back"); });
  Application::lowMemory().Add([&] { seen.push_back("low memory"); });
  Application::surfaceResized().Add(
      [&](int w, int h) { seen.push_back(std::to_string(w) + "x" + std::to_string(h)); });
  // A phone going to the background loses the focus too; only the first of the two counts.
  input.InjectFocus(false);
  input.InjectBackground(true);
  input.InjectLowMemory();
  EXPECT_TRUE(Application::focused()) << "applied at the next latch";
  world.Step(kDt);
  EXPECT_TRUE(Application::away());
  // Away holds while either cause remains, so returning to the foreground alone reports nothing;
  // only the focus coming back ends it.
  input.InjectBackground(false);
  world.Step(kDt);
  EXPECT_TRUE(Application::away()) << "still without the focus";
  input.InjectFocus(true);
  input.InjectResize(960, 540);
  world.Step(kDt);
  EXPECT_FALSE(Application::away());
  // Two causes gave a single "away", and the resize follows "back" because it was injected after
  // the focus.
  EXPECT_EQ(seen, (std::vector<std::string>{"away", "low memory", "back", "960x540"}));
  Application::Reset();
}

// Gameplay reads the facade from its per-frame hook; it must see exactly what the system latched.
class PointerProbe : public Component {
 public:
  std::vector<std::string> log;

 protected:
  void OnUpdate() override {
    // Builds entries such as "down+held@40": the edge seen in this frame, whether the button is
    // held, and the x position cut to a whole number.
    std::string s = Input::GetMouseButtonDown(0) ? "down" : Input::GetMouseButtonUp(0) ? "up" : "-";
    if (Input::GetMouseButton(0)) s += "+held";
    s += "@" + std::to_string(static_cast<int>(Input::mousePosition().x));
    log.push_back(s);
  }
};

TEST_F(InputSystemTest, FacadeReadsTheCurrentWorldsInputSystem) {
  auto& probe = world.CreateObject("probe").AddComponent<PointerProbe>();
  world.Step(kDt);
  input.InjectTouchDown(5, {40, 0});
  world.Step(kDt);
  input.InjectTouchUp(5, {41, 0});
  world.Step(kDt);
  // The update hook sees events injected just before the same step, so latching comes before
  // component updates. The touch also reads as mouse button 0.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"-@0", "down+held@40", "up@41"}));
}

TEST(InputFacade, WithoutAWorldOrSystemEverythingReadsAsIdle) {
  World world;  // no input system
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  ScopedLogCapture log;
  // An unknown name reads as not pressed and is logged, rather than failing.
  EXPECT_FALSE(Input::GetKeyDown("no such key"));
  EXPECT_TRUE(log.Contains("unknown key \"no such key\""));
}

TEST(Keys, NamesRoundTripAndAliases) {
  // Each key but value 0 must have a name of its own: two keys sharing one would both read back as
  // the same key and fail here.
  for (int k = 1; k < kKeyCount; ++k)
    EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
  EXPECT_EQ(KeyFromName("SPACE"), Key::Space);
  EXPECT_EQ(KeyFromName("return"), Key::Enter);
  EXPECT_EQ(KeyFromName("back"), Key::Escape);
  EXPECT_EQ(KeyFromName("left shift"), Key::LeftShift);
  // An unknown or empty name gives Key::None, so callers can tell it from a real key.
  EXPECT_EQ(KeyFromName("nope"), Key::None);
  EXPECT_EQ(KeyFromName(""), Key::None);
}

}  // namespace
}  // namespace engine
