// A recording replayed on a screen of another size. Touches were stored as raw pixels, so a recording
// made headless (1080 x 1920) tapped the wrong places in a 540 x 960 window and never left the age
// gate. The recording now carries its screen size and the replay scales what it plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/render/screen.h"

namespace engine {
namespace {

struct ScreenOf {
  ScreenOf(int w, int h) { Screen::SetNativeSize(w, h); }
  ~ScreenOf() { Screen::Reset(); }
};

std::string Record(int w, int h) {
  ScreenOf screen(w, h);
  InputRecording rec;
  InputSystem in;
  in.StartRecording([&](const InputFrame& f) { rec.frames.push_back(f); });
  in.InjectTouchDown(1, {w * 0.25f, h * 0.75f});
  in.InjectMouseDelta({w * 0.02f, h * 0.025f});
  in.Latch(1.0f / 60);
  in.InjectTouchUp(1, {w * 0.25f, h * 0.75f});
  in.Latch(1.0f / 60);
  return rec.ToText();
}

struct Seen {
  Vec2 touch, delta;
};

Seen Replay(const std::string& text, int w, int h) {
  ScreenOf screen(w, h);
  std::string error;
  auto rec = InputRecording::FromText(text, "run.rec", &error);
  EXPECT_TRUE(rec) << error;
  InputSystem in;
  in.StartReplay(std::make_shared<const InputRecording>(std::move(*rec)));
  in.Latch(1.0f / 60);
  EXPECT_EQ(in.touchCount(), 1);
  return {in.touchCount() ? in.GetTouch(0).position : Vec2{-1, -1}, in.mouseDelta()};
}

TEST(InputReplayScreen, ATouchLandsOnTheSamePointOfAScreenOfAnySize) {
  const std::string headless = Record(1080, 1920);
  EXPECT_EQ(headless.substr(0, headless.find('\n')),
            R"({"f":0,"dt":0.016666668,"s":[1080,1920],"e":[["td",1,270,1440],["md",21.6,48]]})");
  const Seen inWindow = Replay(headless, 540, 960);
  EXPECT_EQ(inWindow.touch, Vec2(135, 720));
  // Same size: exactly what was recorded.
  const Seen sameSize = Replay(headless, 1080, 1920);
  EXPECT_EQ(sameSize.touch, Vec2(270, 1440));
  // Motion scales with the screen too.
  ASSERT_GT(sameSize.delta.x, 0);
  EXPECT_FLOAT_EQ(inWindow.delta.x, sameSize.delta.x / 2);
  EXPECT_FLOAT_EQ(inWindow.delta.y, sameSize.delta.y / 2);

  const Seen backHeadless = Replay(Record(540, 960), 1080, 1920);
  EXPECT_EQ(backHeadless.touch, Vec2(270, 1440));
  // A recording without a size plays as it stands.
  EXPECT_EQ(Replay(R"({"f":0,"e":[["td",1,270,1440]]})", 540, 960).touch, Vec2(270, 1440));
}

TEST(InputReplayScreen, AHostileRecordingLineIsRefusedNamingTheLine) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"f":0,"s":[0,960]})",
       "run.rec:1: \"s\" must be the screen size [width, height], from 1 to 100000 pixels"},
      {R"({"f":0,"s":[540]})", "run.rec:1: \"s\" must be the screen size"},
      {R"({"f":0,"dt":1e300})", "run.rec:1: \"dt\" must be a number from 0 to 1 (seconds of one frame)"},
      {R"({"f":0,"dt":1.5})", "run.rec:1: \"dt\" must be a number from 0 to 1"},
      {"{\"f\":0}\n{\"f\":1,\"e\":" + std::string(1'000'000, '[') + "}",
       "run.rec:2: not valid JSON (nested deeper than 64 levels)"},
      {std::string("{\"f\":0,\"e\":[[\"kd\",\"\xff\"]]}"), "run.rec:1: not valid JSON (parse error"},
      {std::string("{\"f\":0}\0\n", 9), "run.rec:1: not valid JSON (a NUL byte at offset 7)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputRecording::FromText(c.text, "run.rec", &error)) << c.error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace engine
