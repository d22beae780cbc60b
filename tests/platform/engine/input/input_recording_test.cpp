/*
 * Records a scripted run of input, sends it through its text form and replays it, expecting each
 * frame to look the same to gameplay code. Play builds a fresh world, injects the script before
 * each step and flattens the resulting state and action callbacks to text, so the live and the
 * replayed run compare as plain lists of strings. The remaining tests work on the format itself:
 * exact floats, error messages with line numbers, and the file writer and loader.
 */
#include "platform/engine/input/input_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input_system.h"

namespace engine {
namespace {

// Everything gameplay can read in one frame, flattened to text for comparison.
std::string Snapshot(const InputSystem& in, const std::vector<std::string>& actionEvents) {
  // Numbers are printed with std::to_string, which keeps six decimals, so smaller differences do
  // not show in this comparison.
  std::string s;
  auto v = [&](Vec2 p) { s += std::to_string(p.x) + "," + std::to_string(p.y) + " "; };
  for (int b = 0; b < kPointerButtonCount; ++b)
    s += std::to_string(in.GetPointerButtonDown(b)) + std::to_string(in.GetPointerButton(b)) +
         std::to_string(in.GetPointerButtonUp(b)) + " ";
  v(in.pointerPosition());
  v(in.mouseDelta());
  v(in.scrollDelta());
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& t = in.GetTouch(i);
    s += "t" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + " ";
    v(t.position);
    v(t.deltaPosition);
  }
  // Released keys are listed as well, so a key that goes down and up within one frame still leaves
  // a trace.
  for (int k = 1; k < kKeyCount; ++k)
    if (in.GetKey(static_cast<Key>(k)) || in.GetKeyUp(static_cast<Key>(k)))
      s += std::string(KeyName(static_cast<Key>(k))) + " ";
  for (auto& e : actionEvents) s += e + " ";
  return s;
}

// Both lists have one entry per step, with the same index for the same frame.
struct Played {
  std::vector<std::string> frames;
  std::vector<float> dts;
};

// Steps a world for `frames` frames with a varying frame time; `script(frame, input)` injects input.
template <class Script>
Played Play(int frames, const std::function<void(InputSystem&)>& setUp, Script script) {
  World world;
  InputSystem& in = world.AddSystem<InputSystem>();
  AddGameActions(in);
  std::vector<std::string> events;
  auto rec = [&](const char* what) {
    // The name is captured by value because it is a parameter of the outer lambda, which has
    // returned by the time the callback runs. The event list outlives the callbacks' use and is
    // captured by reference.
    return [&events, what](const InputActionContext& c) {
      events.push_back(std::string(what) + std::to_string(c.value.x) + "," + std::to_string(c.value.y));
    };
  };
  for (auto* a : {in.FindAction(kFireAction), in.FindAction(kLookAction)}) {
    a->started.Add(rec("s"));
    a->performed.Add(rec("p"));
    a->canceled.Add(rec("c"));
  }
  // Runs after the callbacks are attached and before the first step, so recording or replay covers
  // the run from its first frame.
  setUp(in);
  Played run;
  for (int f = 0; f < frames; ++f) {
    script(f, in);
    // Varies from 1/50 s down to 1/56 s, so a replay that loses or shifts frame times can be
    // noticed.
    const float dt = 1.0f / (50.0f + static_cast<float>(f % 7));
    world.Step(dt);
    run.frames.push_back(Snapshot(in, events));
    run.dts.push_back(dt);
    // Cleared for each frame so that a callback arriving one frame late makes two snapshots
    // differ.
    events.clear();
  }
  return run;
}

// Covers mouse, touch, keys and scroll, with fractional positions that have to survive the text
// form. The frames without a case check that held buttons, fingers and keys stay held when nothing
// new arrives.
void Scripted(int f, InputSystem& in) {
  switch (f) {
    case 1:
      in.InjectPointerMove({12.25f, 400.5f});
      break;
    case 2:
      in.InjectPointerDown({13.0f, 401.0f});
      in.InjectPointerUp({13.0f, 401.0f});
      break;  // a tap inside a frame
    case 5:
      in.InjectTouchDown(1001, {200.333f, 100.1f});
      // Two fingers overlap here; one is later lifted and the other canceled, so their states must
      // be kept apart by finger id.
      in.InjectTouchDown(1002, {300, 300});
      break;
    case 6:
      in.InjectTouchMove(1001, {210.7f, 99.9f});
      in.InjectMouseDelta({1.5f, -2});
      break;
    case 9:
      in.InjectKeyDown(Key::Escape);
      in.InjectScroll({0, -1});
      break;
    case 10:
      in.InjectTouchUp(1001, {211, 99});
      in.InjectKeyUp(Key::Escape);
      break;
    case 11:
      in.InjectTouchCancel(1002);
      in.InjectPointerDown({5, 5}, kSecondaryButton);
      break;
    case 13:
      in.InjectPointerUp({6, 6}, kSecondaryButton);
      break;
    default:
      break;
  }
}

TEST(InputRecording, ReplayGivesTheSameFrameStatesAsTheRecordedRun) {
  InputRecording recording;
  // The callback appends to the local recording, which therefore has to outlive this call.
  Played live = Play(
      16,
      [&](InputSystem& s) { s.StartRecording([&](const InputFrame& f) { recording.frames.push_back(f); }); },
      Scripted);

  // Through the text format, as a file would carry it.
  std::string error;
  auto parsed = InputRecording::FromText(recording.ToText(), "run.jsonl", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->frames, recording.frames);
  auto shared = std::make_shared<const InputRecording>(std::move(*parsed));

  Played replayed = Play(
      16, [&](InputSystem& s) { s.StartReplay(shared); },
      [](int f, InputSystem& s) {
        // Live input during a replay is dropped.
        if (f == 3) s.InjectPointerDown({999, 999});
      });
  // The injected press at (999, 999) would show up in the text of frame 3 if it got through.
  EXPECT_EQ(replayed.frames, live.frames);
  for (int f = 0; f < 16; ++f)
    EXPECT_FLOAT_EQ(shared->FrameTime(f, 0), live.dts[static_cast<std::size_t>(f)]);
}

TEST(InputRecording, ReplayFinishesAfterTheLastFrame) {
  auto rec = std::make_shared<InputRecording>();
  // Only frame 2 is stored. Frames 0 and 1 are absent from the list and must replay as frames
  // without input, not be skipped.
  rec->frames.push_back(
      {.frame = 2, .dt = 0.02f, .events = {{.type = InputEventType::KeyDown, .key = Key::A}}});
  InputSystem in;
  in.StartReplay(rec);
  // Each Latch plays one frame and no world is needed. The first two pass frames 0 and 1, and the
  // third delivers the key.
  in.Latch();
  in.Latch();
  EXPECT_FALSE(in.replayFinished());
  EXPECT_FALSE(in.GetKey(Key::A));
  in.Latch();
  EXPECT_TRUE(in.GetKeyDown(Key::A));
  // Finished is already true in the frame that delivers the last events, so a caller that stops on
  // it must handle that frame first.
  EXPECT_TRUE(in.replayFinished());
}

TEST(InputRecording, FloatsSurviveTheTextFormatExactly) {
  // Values such as 1/60, 1/3 and 1e-7 have no short exact decimal form, so the text needs enough
  // digits to give back the same float.
  InputFrame f{.frame = 3, .dt = 1.0f / 60.0f};
  // Finger ids may be negative and must keep their sign.
  f.events.push_back({.type = InputEventType::TouchMove, .finger = -5, .position = {1.0f / 3.0f, 1e-7f}});
  f.events.push_back({.type = InputEventType::KeyUp, .key = Key::LeftShift});
  f.events.push_back({.type = InputEventType::PointerDown, .button = 2, .position = {0.1f, 12345.678f}});
  f.events.push_back({.type = InputEventType::Focus, .on = false});
  f.events.push_back({.type = InputEventType::Background, .on = true});
  f.events.push_back({.type = InputEventType::LowMemory});
  f.events.push_back({.type = InputEventType::Resize, .width = 960, .height = 540});
  InputFrame back;
  std::string why;
  ASSERT_TRUE(ParseInputFrame(FormatInputFrame(f), back, &why)) << why;
  EXPECT_EQ(back, f);
}

TEST(InputRecording, MalformedTextNamesTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Messages with a "rec:" prefix also pin down the source name and the line, counted from 1; the
  // others check only the part that names the fault. Frame numbers must rise strictly, so a second
  // frame 1 is refused.
  const Case cases[] = {
      {"{\"f\":0}\nnot json\n", "rec:2: not valid JSON"},
      {"[1,2]", "rec:1: a frame must be a JSON object"},
      {"{\"f\":-1}", "rec:1: \"f\" must be a frame number"},
      {"{\"f\":1}\n{\"f\":1}", "rec:2: frame 1 does not follow frame 1"},
      {"{\"f\":0,\"dt\":\"x\"}", "\"dt\" must be a number"},
      {"{\"f\":0,\"e\":{}}", "\"e\" must be a list"},
      {"{\"f\":0,\"e\":[[\"zz\"]]}", "event 0: unknown event \"zz\""},
      {"{\"f\":0,\"e\":[[\"pd\",0,1]]}", "\"pd\" must be [tag, button, x, y]"},
      {"{\"f\":0,\"e\":[[\"kd\",\"hyper\"]]}", "unknown key \"hyper\""},
      {"{\"f\":0,\"e\":[[\"tc\",\"x\"]]}", "\"tc\" must be [tag, finger]"},
      {"{\"f\":0,\"e\":[[\"wf\",2]]}", "\"wf\" must be [tag, 0 or 1]"},
      {"{\"f\":0,\"e\":[[\"lm\",1]]}", "\"lm\" must be [tag]"},
      {"{\"f\":0,\"e\":[[\"rs\",960,0]]}", "sizes from 1 to 16384"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputRecording::FromText(c.text, "rec", &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  // Blank lines and Windows line ends are accepted. The count is the last frame number plus one,
  // so a single frame numbered 4 makes a recording of 5 frames.
  auto ok = InputRecording::FromText("\n{\"f\":4}\r\n\n", "rec", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->frameCount(), 5);
}

TEST(InputRecording, WriterAppendsFlushedLinesThatLoadBack) {
  const auto path = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "input_recording_writer_test.jsonl";
  {
    // The writer lives in its own block, so it is destroyed before the file is read back.
    InputRecordWriter writer(path);
    ASSERT_TRUE(writer.ok()) << writer.error();
    writer.Write({.frame = 0, .dt = 0.5f, .events = {{.type = InputEventType::Scroll, .delta = {0, 2}}}});
    // A frame without events still gets its own line, because its frame time has to be kept; that
    // is why two frames load.
    writer.Write({.frame = 1, .dt = 0.25f});
  }
  std::string error;
  auto loaded = InputRecording::Load(path, &error);
  ASSERT_TRUE(loaded) << error;
  ASSERT_EQ(loaded->frames.size(), 2u);
  EXPECT_EQ(loaded->frames[0].events[0].delta, Vec2(0, 2));
  std::filesystem::remove(path);
  // With the file gone, loading must fail with a message and not return an empty recording.
  EXPECT_FALSE(InputRecording::Load(path, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace engine
