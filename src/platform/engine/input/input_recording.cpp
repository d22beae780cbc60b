/*
 * Turns latched input frames into lines of JSON and back, and carries whole recordings to and from
 * disk. Writing builds the text by hand, while reading goes through nlohmann::json and checks the
 * shape and range of what it finds. Both directions share one tag table, and fields are told apart
 * by position alone, so AppendEvent and ReadEvent must agree on their order. Failures are returned
 * rather than thrown, and each level puts its own place in front of the reason: the event index,
 * then the source and line. A recording keeps its frames sorted by number, which the lookup by
 * frame depends on.
 */
#include "platform/engine/input/input_recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

using nlohmann::json;

struct EventTag {
  InputEventType type;
  std::string_view tag;
};
// Used both to write and to read. A type without a row is written as "?", which ReadEvent refuses,
// so a new event type needs a row here and a case in both switches.
constexpr EventTag kTags[] = {
    {InputEventType::PointerDown, "pd"}, {InputEventType::PointerUp, "pu"},
    {InputEventType::PointerMove, "pm"}, {InputEventType::MouseDelta, "md"},
    {InputEventType::Scroll, "sc"},      {InputEventType::KeyDown, "kd"},
    {InputEventType::KeyUp, "ku"},       {InputEventType::TouchDown, "td"},
    {InputEventType::TouchMove, "tm"},   {InputEventType::TouchUp, "tu"},
    {InputEventType::TouchCancel, "tc"}, {InputEventType::Focus, "wf"},
    {InputEventType::Background, "bg"},  {InputEventType::LowMemory, "lm"},
    {InputEventType::Resize, "rs"},
};

std::string_view TagOf(InputEventType type) {
  for (const EventTag& t : kTags)
    if (t.type == type) return t.tag;
  return "?";
}

// std::to_chars ignores the locale, so the decimal separator stays a point as JSON requires. Whole
// values come out without a fraction: 120.0f is written as 120.
void AppendFloat(float v, std::string& out) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // JSON has no NaN or infinity.
  if (ec != std::errc() || !std::isfinite(v)) {
    // The value is lost but the line stays parseable.
    out += '0';
    return;
  }
  out.append(buf, end);
}

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer cannot run
// out.
void AppendInt(std::int64_t v, std::string& out) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec == std::errc()) out.append(buf, end);
}

// Writes the tag, then the fields its type uses; the other members of the event are dropped and
// come back as defaults. A resize to 1080 by 1920 gives ["rs",1080,1920].
void AppendEvent(const InputEvent& e, std::string& out) {
  out += "[\"";
  out += TagOf(e.type);
  out += '"';
  auto comma = [&] { out += ','; };
  switch (e.type) {
    case InputEventType::PointerDown:
    case InputEventType::PointerUp:
      // The comma operator runs its operands from left to right, so the text is appended in the
      // order it is written here.
      comma(), AppendInt(e.button, out);
      comma(), AppendFloat(e.position.x, out), comma(), AppendFloat(e.position.y, out);
      break;
    case InputEventType::PointerMove:
      comma(), AppendFloat(e.position.x, out), comma(), AppendFloat(e.position.y, out);
      break;
    case InputEventType::MouseDelta:
    case InputEventType::Scroll:
      comma(), AppendFloat(e.delta.x, out), comma(), AppendFloat(e.delta.y, out);
      break;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      // Key names hold no characters that need escaping.
      out += ",\"";
      out += KeyName(e.key);
      out += '"';
      break;
    case InputEventType::TouchDown:
    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
      comma(), AppendInt(e.finger, out);
      comma(), AppendFloat(e.position.x, out), comma(), AppendFloat(e.position.y, out);
      break;
    case InputEventType::TouchCancel:
      comma(), AppendInt(e.finger, out);
      break;
    case InputEventType::Focus:
    case InputEventType::Background:
      comma(), AppendInt(e.on ? 1 : 0, out);
      break;
    case InputEventType::LowMemory:
      break;
    case InputEventType::Resize:
      comma(), AppendInt(e.width, out), comma(), AppendInt(e.height, out);
      break;
  }
  out += ']';
}

// Returns false so that a caller can set the reason and leave in one statement. A null `why` just
// drops the text.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Accepts integers as well as fractions, because AppendFloat writes whole floats without a decimal
// point. `out` is untouched when the value is not a number.
bool ReadFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return true;
}

// Looks the tag up, then checks the element count, the types and the ranges before it takes the
// values. On failure `e` may be partly filled, so the caller must discard it.
bool ReadEvent(const json& j, InputEvent& e, std::string* why) {
  if (!j.is_array() || j.empty() || !j[0].is_string()) return Fail(why, "an event must be [\"tag\", ...]");
  const std::string tag = j[0].get<std::string>();
  const EventTag* found = nullptr;
  for (const EventTag& t : kTags)
    if (t.tag == tag) found = &t;
  if (!found) return Fail(why, "unknown event \"" + tag + "\"");
  e = InputEvent{};
  e.type = found->type;
  // `n` counts the tag too, so [tag, x, y] is 3. This has to pass before the elements are read,
  // because indexing a const json array past its end is undefined.
  auto shape = [&](std::size_t n, const char* form) {
    return j.size() == n ? true : Fail(why, "\"" + tag + "\" must be " + form);
  };
  switch (e.type) {
    case InputEventType::PointerDown:
    case InputEventType::PointerUp:
      if (!shape(4, "[tag, button, x, y]")) return false;
      // The button's range is not checked here: InputSystem::ApplyButton consumes an event with an
      // invalid button without acting on it.
      if (!j[1].is_number_integer() || !ReadFloat(j[2], e.position.x) || !ReadFloat(j[3], e.position.y))
        return Fail(why, "\"" + tag + "\" must be [tag, button, x, y]");
      e.button = j[1].get<int>();
      return true;
    case InputEventType::PointerMove:
      if (!shape(3, "[tag, x, y]")) return false;
      if (!ReadFloat(j[1], e.position.x) || !ReadFloat(j[2], e.position.y))
        return Fail(why, "\"" + tag + "\" must be [tag, x, y]");
      return true;
    case InputEventType::MouseDelta:
    case InputEventType::Scroll:
      if (!shape(3, "[tag, dx, dy]")) return false;
      if (!ReadFloat(j[1], e.delta.x) || !ReadFloat(j[2], e.delta.y))
        return Fail(why, "\"" + tag + "\" must be [tag, dx, dy]");
      return true;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      if (!shape(2, "[tag, key]")) return false;
      if (!j[1].is_string()) return Fail(why, "\"" + tag + "\" must be [tag, key]");
      e.key = KeyFromName(j[1].get<std::string>());
      // Key::None is the answer for an unknown name, so None itself cannot be replayed from a
      // file.
      if (e.key == Key::None) return Fail(why, "unknown key \"" + j[1].get<std::string>() + "\"");
      return true;
    case InputEventType::TouchDown:
    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
      if (!shape(4, "[tag, finger, x, y]")) return false;
      if (!j[1].is_number_integer() || !ReadFloat(j[2], e.position.x) || !ReadFloat(j[3], e.position.y))
        return Fail(why, "\"" + tag + "\" must be [tag, finger, x, y]");
      e.finger = j[1].get<std::int64_t>();
      return true;
    case InputEventType::TouchCancel:
      if (!shape(2, "[tag, finger]")) return false;
      if (!j[1].is_number_integer()) return Fail(why, "\"" + tag + "\" must be [tag, finger]");
      e.finger = j[1].get<std::int64_t>();
      return true;
    case InputEventType::Focus:
    case InputEventType::Background:
      if (!shape(2, "[tag, 0 or 1]")) return false;
      // JSON true and false are refused, since they are not integers.
      if (!j[1].is_number_integer() || (j[1].get<std::int64_t>() != 0 && j[1].get<std::int64_t>() != 1))
        return Fail(why, "\"" + tag + "\" must be [tag, 0 or 1]");
      e.on = j[1].get<std::int64_t>() == 1;
      return true;
    case InputEventType::LowMemory:
      return shape(1, "[tag]");
    case InputEventType::Resize: {
      if (!shape(3, "[tag, width, height]")) return false;
      // The type test comes first because get() throws on a value that is not a number.
      auto size = [](const json& v) {
        return v.is_number_integer() && v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= 16384;
      };
      if (!size(j[1]) || !size(j[2]))
        return Fail(why, "\"" + tag + "\" must be [tag, width, height] with sizes from 1 to 16384");
      e.width = j[1].get<int>();
      e.height = j[2].get<int>();
      return true;
    }
  }
  // Reached only by a type that has a row in kTags but no case above.
  return Fail(why, "unknown event");
}

}  // namespace

// Appends to `out` without clearing it, so a caller can gather many frames in one string or reuse
// a buffer. The size is left out unless both sides are positive. Frame 7 with a dt of 0.5, no size
// and no events gives {"f":7,"dt":0.5,"e":[]}.
void AppendInputFrame(const InputFrame& frame, std::string& out) {
  out += "{\"f\":";
  AppendInt(frame.frame, out);
  out += ",\"dt\":";
  AppendFloat(frame.dt, out);
  if (frame.screen.x > 0 && frame.screen.y > 0) {
    out += ",\"s\":[";
    AppendFloat(frame.screen.x, out);
    out += ',';
    AppendFloat(frame.screen.y, out);
    out += ']';
  }
  out += ",\"e\":[";
  for (std::size_t i = 0; i < frame.events.size(); ++i) {
    if (i) out += ',';
    AppendEvent(frame.events[i], out);
  }
  out += "]}";
}

std::string FormatInputFrame(const InputFrame& frame) {
  std::string s;
  AppendInputFrame(frame, s);
  return s;
}

// Only "f" is required: {"f":3} is a valid frame with a dt of 0, no size and no events. Unknown
// members are ignored. `out` is reset once the line proves to be an object, and may be partly
// filled when a later check fails.
bool ParseInputFrame(std::string_view line, InputFrame& out, std::string* why) {
  std::string reason;
  std::optional<json> parsed = ParseJsonText(line, &reason);
  if (!parsed) return Fail(why, "not valid JSON (" + reason + ")");
  const json& j = *parsed;
  if (!j.is_object()) return Fail(why, "a frame must be a JSON object");
  out = InputFrame{};
  auto f = j.find("f");
  if (f == j.end() || !f->is_number_integer() || f->get<std::int64_t>() < 0)
    return Fail(why, "\"f\" must be a frame number of at least 0");
  out.frame = f->get<std::int64_t>();
  if (auto dt = j.find("dt"); dt != j.end()) {
    // The replay steps the game and the services' clock by it: a huge or infinite one would overflow
    // the clock, and no frame of a recorded run lasts more than a second.
    if (!ReadFloat(*dt, out.dt) || !(out.dt >= 0 && out.dt <= 1))
      return Fail(why, "\"dt\" must be a number from 0 to 1 (seconds of one frame)");
  }
  // Without "s" the size stays zero, which a replay takes as unchanged.
  if (auto sz = j.find("s"); sz != j.end()) {
    // A screen of at most 100000 pixels a side: beyond that the scale of a replay means nothing.
    auto side = [](const json& v, float& out) { return ReadFloat(v, out) && out >= 1 && out <= 100000; };
    if (!sz->is_array() || sz->size() != 2 || !side((*sz)[0], out.screen.x) || !side((*sz)[1], out.screen.y))
      return Fail(why, "\"s\" must be the screen size [width, height], from 1 to 100000 pixels");
  }
  if (auto e = j.find("e"); e != j.end()) {
    if (!e->is_array()) return Fail(why, "\"e\" must be a list of events");
    out.events.reserve(e->size());
    for (std::size_t i = 0; i < e->size(); ++i) {
      InputEvent ev;
      std::string reason;
      // Events are counted from 0 in the message, as in: event 2: unknown event "xx".
      if (!ReadEvent((*e)[i], ev, &reason)) return Fail(why, "event " + std::to_string(i) + ": " + reason);
      out.events.push_back(ev);
    }
  }
  return true;
}

std::string InputRecording::ToText() const {
  std::string s;
  for (const InputFrame& f : frames) {
    AppendInputFrame(f, s);
    s += '\n';
  }
  return s;
}

std::optional<InputRecording> InputRecording::FromText(std::string_view text, std::string_view source,
                                                       std::string* error) {
  InputRecording rec;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this moves one past the end, which ends the loop. In
    // "a\nb" the second line ends at 3, so `pos` becomes 4.
    pos = end + 1;
    // Counted before blank lines are skipped, so errors give the line an editor shows.
    ++lineNo;
    // Accepts files with Windows line ends, since the split is on the newline alone.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    InputFrame frame;
    std::string why;
    if (!ParseInputFrame(line, frame, &why)) {
      if (error) *error = std::string(source) + ":" + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    }
    // Numbers must strictly grow, though gaps are fine: 3 may be followed by 7 but not by another
    // 3. FrameTime's binary search and the replay cursor in InputSystem::Latch both rely on it.
    if (!rec.frames.empty() && frame.frame <= rec.frames.back().frame) {
      if (error)
        *error = std::string(source) + ":" + std::to_string(lineNo) + ": frame " +
                 std::to_string(frame.frame) + " does not follow frame " +
                 std::to_string(rec.frames.back().frame);
      return std::nullopt;
    }
    rec.frames.push_back(std::move(frame));
  }
  return rec;
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path.string() + ": cannot open: " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing and sets the fail bit of `text`, but str() still gives an empty
  // string, which parses as a recording without frames.
  text << in.rdbuf();
  return FromText(text.str(), path.string(), error);
}

bool InputRecording::Save(const std::filesystem::path& path, std::string* error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = path.string() + ": cannot write: " + std::strerror(errno);
    return false;
  }
  out << ToText();
  // Pushes the buffered text out before the test below; a failure met only in the destructor would
  // go unnoticed.
  out.flush();
  if (!out) {
    if (error) *error = path.string() + ": write failed";
    return false;
  }
  return true;
}

float InputRecording::FrameTime(std::int64_t frame, float fallback) const {
  // Frames are sorted: binary search.
  std::size_t lo = 0, hi = frames.size();
  // Narrows to the first frame not below the one asked for. With frames 0, 2 and 5, asking for 3
  // ends at 5, which does not match, so the fallback is returned.
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (frames[mid].frame < frame)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < frames.size() && frames[lo].frame == frame ? frames[lo].dt : fallback;
}

// An open failure is kept in error_ instead of thrown; ok() is then false and Write does nothing.
// An existing file is emptied.
InputRecordWriter::InputRecordWriter(const std::filesystem::path& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) error_ = path.string() + ": cannot write: " + std::strerror(errno);
  line_.reserve(256);
}

// Write sets file_ to null when it closes the file after an error, so it is not closed twice.
InputRecordWriter::~InputRecordWriter() {
  if (file_) std::fclose(file_);
}

void InputRecordWriter::Write(const InputFrame& frame) {
  if (!file_) return;
  line_.clear();
  AppendInputFrame(frame, line_);
  line_ += '\n';
  // The flush hands each line to the system at once, so a crash of the process does not take
  // earlier frames with it.
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0) {
    // The reason is read before fclose, which may change errno. With file_ null, later frames are
    // dropped rather than appended after a torn line.
    error_ = "write failed: " + std::string(std::strerror(errno));
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace engine
