// Recorded input: per latched frame, its real frame time and the raw events applied in it. Stored as
// JSON lines, one frame per line, so a recording that was cut short (a crash) is still readable up to
// its last complete line:
//
//   {"f":0,"dt":0.016666668,"e":[["pd",0,120,340]]}
//   {"f":1,"dt":0.016666668,"e":[["pm",124,338],["kd","space"]]}
//
// Events: ["pd",button,x,y] pointer down, ["pu",button,x,y] pointer up, ["pm",x,y] pointer move,
// ["md",dx,dy] mouse motion, ["sc",dx,dy] scroll, ["kd",key] / ["ku",key] key down / up (key names as
// KeyName gives them), ["td",finger,x,y] / ["tm",...] / ["tu",...] touch down / move / up,
// ["tc",finger] touch cancel; ["wf",1|0] window focus gained / lost, ["bg",1|0] app went to the
// background / came back, ["lm"] low-memory warning, ["rs",width,height] surface resized (pixels).
// Frames without events may be left out; frame numbers only grow.
//
// Positions and mouse motion are in pixels of the screen the game drew to. The first frame recorded
// carries that screen's size as "s":[width,height] (and any later frame where it changed), and a replay
// on a screen of another size scales what it plays by the ratio of the two, so that a recording made
// headless (1080 x 1920) taps the same buttons and aims at the same points in a 540 x 960 window and
// the other way round. A recording without "s" is played as it stands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input_types.h"

namespace engine {

struct InputFrame {
  std::int64_t frame = 0;
  float dt = 0;
  std::vector<InputEvent> events{};
  // The screen size in pixels from this frame on; zero: as before.
  Vec2 screen{0, 0};
  bool operator==(const InputFrame&) const = default;
};

// One line, without the newline. Floats are written in their shortest exact form, so a replay reads
// back the very same values.
std::string FormatInputFrame(const InputFrame& frame);
void AppendInputFrame(const InputFrame& frame, std::string& out);
// False (and the reason in `why`) for a malformed line.
bool ParseInputFrame(std::string_view line, InputFrame& out, std::string* why = nullptr);

class InputRecording {
 public:
  std::vector<InputFrame> frames;

  std::string ToText() const;
  // `source` names the text in errors ("run.jsonl:12: ..."). Blank lines are skipped.
  static std::optional<InputRecording> FromText(std::string_view text, std::string_view source,
                                                std::string* error = nullptr);
  static std::optional<InputRecording> Load(const std::filesystem::path& path, std::string* error = nullptr);
  bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

  // The recorded frame time of a frame, or `fallback` when the frame is not in the recording.
  float FrameTime(std::int64_t frame, float fallback) const;
  std::int64_t frameCount() const { return frames.empty() ? 0 : frames.back().frame + 1; }
};

// Writes frames to a file as they are latched, one flushed line each.
class InputRecordWriter {
 public:
  explicit InputRecordWriter(const std::filesystem::path& path);
  ~InputRecordWriter();
  InputRecordWriter(const InputRecordWriter&) = delete;
  InputRecordWriter& operator=(const InputRecordWriter&) = delete;

  bool ok() const { return file_ != nullptr; }
  // Why the file could not be opened or written.
  const std::string& error() const { return error_; }
  void Write(const InputFrame& frame);

 private:
  std::FILE* file_ = nullptr;
  std::string line_;
  std::string error_;
};

}  // namespace engine
