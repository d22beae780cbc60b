/*
 * Parses level files and level lists from JSON and checks whole folders of them, gathering errors
 * by file and field instead of stopping at the first. Small readers share a Reader, which carries
 * the file name and the error list, and are combined up to ParseLevel. That function reads its
 * parts in the order the cross-checks need: the path before the waypoint indexes, the helicopter
 * before the hostages. A value can be stored although its check failed, so level data is fit for
 * use only when ParseLevel returns true. ValidateLevels runs the same parsers over files on disk
 * and keeps just the messages.
 */
#include "game/level_data.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/sdl/asset_file.h"

using json = nlohmann::json;

std::string LevelError::ToString() const {
  return file + ": " + field + ": " + reason;
}

namespace {

// Section index: field readers, then the level's parts (pose, enemy, hostage, prop, finish), then the
// whole level and its cross-checks, then the list file and folder validation.

struct Reader {
  // A view and a reference: the caller's file name and error list must outlive the Reader.
  std::string_view file;
  std::vector<LevelError>& errors;
  // The number of errors already in the list when this Reader started. The folder check passes one
  // list through many files: with 4 errors from earlier files, ok() stays true for this one as
  // long as the size is still 4.
  std::size_t before;

  Reader(std::string_view f, std::vector<LevelError>& e) : file(f), errors(e), before(e.size()) {}
  // An empty field stands for the document itself and is shown as "(root)".
  void Error(const std::string& field, std::string reason) {
    errors.push_back({std::string(file), field.empty() ? "(root)" : field, std::move(reason)});
  }
  bool ok() const { return errors.size() == before; }
};

// Builds the field path shown in errors: "checkpoints[0]" and "hostage" give
// "checkpoints[0].hostage", while an empty base gives the key alone, so top-level fields have no
// leading dot.
std::string Join(const std::string& base, std::string_view key) {
  return base.empty() ? std::string(key) : base + "." + std::string(key);
}
std::string At(const std::string& base, std::size_t i) {
  return base + "[" + std::to_string(i) + "]";
}

// Returns null for an absent key, but a valid pointer for a key whose value is JSON null. Callers
// that let null mean "none" test is_null() themselves. The pointer leads into obj and is good only
// while that document lives.
const json* Find(const json& obj, std::string_view key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Reports each key outside the allowed list. Without this a misspelt optional field would pass
// unnoticed and leave its default in force. A field added to one of the readers must be added to
// its list as well.
void CheckKeys(Reader& r, const json& obj, const std::string& base,
               std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      r.Error(Join(base, it.key()), "unknown field");
  }
}

// is_number() covers whole numbers and fractions alike, so 2 is accepted where 2.0 is meant.
bool IsNumber(const json& v) {
  return v.is_number() && std::isfinite(v.get<double>());
}

// Each reader leaves `out` alone when the field is absent; `required` turns absence into an error.
bool ReadFloat(Reader& r, const json& obj, const std::string& base, std::string_view key, float& out,
               bool required = false) {
  const json* v = Find(obj, key);
  if (!v) {
    if (required) r.Error(Join(base, key), "is required");
    return false;
  }
  // False is returned both for an absent field and for a wrong type. A caller that must tell the
  // two apart asks Find, as ReadProp does for explosionRadius.
  if (!IsNumber(*v)) {
    r.Error(Join(base, key), "must be a number");
    return false;
  }
  out = v->get<float>();
  return true;
}

bool ReadInt(Reader& r, const json& obj, const std::string& base, std::string_view key, int& out,
             bool required = false) {
  const json* v = Find(obj, key);
  if (!v) {
    if (required) r.Error(Join(base, key), "is required");
    return false;
  }
  // The second part is needed for huge unsigned values: 18446744073709551615 read as long long
  // comes out as -1, which would pass the range test. A fraction such as 3.0 is not stored as an
  // integer and is refused too.
  if (!v->is_number_integer() || v->get<long long>() < INT_MIN || v->get<long long>() > INT_MAX ||
      (v->is_number_unsigned() && v->get<unsigned long long>() > INT_MAX)) {
    r.Error(Join(base, key), "must be a whole number");
    return false;
  }
  out = v->get<int>();
  return true;
}

bool ReadBool(Reader& r, const json& obj, const std::string& base, std::string_view key, bool& out) {
  const json* v = Find(obj, key);
  if (!v) return false;
  if (!v->is_boolean()) {
    r.Error(Join(base, key), "must be true or false");
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool ReadString(Reader& r, const json& obj, const std::string& base, std::string_view key, std::string& out,
                bool nonEmpty = false) {
  const json* v = Find(obj, key);
  if (!v) return false;
  if (!v->is_string()) {
    r.Error(Join(base, key), "must be a text");
    return false;
  }
  // An empty text is accepted unless nonEmpty is set, which ReadFinish does for the tags it
  // compares objects by.
  if (nonEmpty && v->get_ref<const std::string&>().empty()) {
    r.Error(Join(base, key), "must not be empty");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

// Writes n floats starting at out, so callers pass the address of x and rely on the vector's
// components lying next to each other. All n elements are checked before the first is written: a
// bad third number leaves the vector as it was.
bool ReadVecValue(Reader& r, const json& v, const std::string& field, float* out, int n) {
  bool shaped = v.is_array() && static_cast<int>(v.size()) == n;
  for (int i = 0; shaped && i < n; ++i) shaped = IsNumber(v[i]);
  if (!shaped) {
    r.Error(field, "must be an array of " + std::to_string(n) + " numbers");
    return false;
  }
  for (int i = 0; i < n; ++i) out[i] = v[i].get<float>();
  return true;
}

bool ReadVec3(Reader& r, const json& obj, const std::string& base, std::string_view key, engine::Vec3& out,
              bool required = false) {
  const json* v = Find(obj, key);
  if (!v) {
    if (required) r.Error(Join(base, key), "is required");
    return false;
  }
  return ReadVecValue(r, *v, Join(base, key), &out.x, 3);
}

// The test is made on the float already stored: 1e-50 is a positive JSON number but becomes 0 as a
// float, and is reported.
void Positive(Reader& r, const std::string& field, float value) {
  if (!(value > 0)) r.Error(field, "must be > 0");
}
void NotNegative(Reader& r, const std::string& field, float value) {
  if (value < 0) r.Error(field, "must be >= 0");
}

// Called before any key lookup in a nested part. A caller that gets false returns at once, so a
// part of the wrong type gives one error and not one per missing field.
bool IsObject(Reader& r, const json& v, const std::string& field) {
  if (v.is_object()) return true;
  r.Error(field, "must be an object");
  return false;
}

// ---- Level parts ----

void ReadPose(Reader& r, const json& obj, const std::string& base, Pose& out) {
  ReadVec3(r, obj, base, "position", out.position, true);
  ReadVec3(r, obj, base, "rotation", out.rotation);
}

void ReadFocus(Reader& r, const json& v, const std::string& base, FocusMarkerData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base, {"title", "size", "offset"});
  ReadString(r, v, base, "title", out.title);
  const json* size = Find(v, "size");
  // Records that the author wrote a size, which the value alone cannot show when it equals the
  // default. It is set even if the size then proves wrong, but in that case the level is rejected
  // anyway.
  out.sizeGiven = size != nullptr;
  if (size && ReadVecValue(r, *size, Join(base, "size"), &out.size.x, 2)) {
    if (!(out.size.x > 0 && out.size.y > 0)) r.Error(Join(base, "size"), "width and height must be > 0");
  }
  ReadVec3(r, v, base, "offset", out.offset);
}

void ReadEnemy(Reader& r, const json& v, const std::string& base, EnemyData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base,
            {"position", "rotation", "health", "moveSpeed", "stoppingDistance", "type", "isTutorialEnemy",
             "isTutorialHeadshotEnemy", "isGrabbingTutorial", "body", "skin", "focus"});
  ReadPose(r, v, base, out.pose);
  // The pattern used throughout: the reader returns true only after storing a value of the right
  // type, so the range check never runs on a default or repeats a type error. A stored value that
  // is out of range stays in out; the error makes ParseLevel return false.
  if (ReadInt(r, v, base, "health", out.health) && out.health <= 0)
    r.Error(Join(base, "health"), "must be > 0");
  if (ReadFloat(r, v, base, "moveSpeed", out.moveSpeed))
    NotNegative(r, Join(base, "moveSpeed"), out.moveSpeed);
  if (ReadFloat(r, v, base, "stoppingDistance", out.stoppingDistance))
    NotNegative(r, Join(base, "stoppingDistance"), out.stoppingDistance);
  std::string type;
  if (ReadString(r, v, base, "type", type)) {
    // One capital letter becomes an index from 0: "A" gives 0, "D" gives 3, "F" gives 5. Lower
    // case and longer texts are errors.
    if (type.size() == 1 && type[0] >= 'A' && type[0] <= 'F')
      out.type = type[0] - 'A';
    else
      r.Error(Join(base, "type"), "must be one of A, B, C, D, E, F");
  }
  ReadBool(r, v, base, "isTutorialEnemy", out.isTutorialEnemy);
  ReadBool(r, v, base, "isTutorialHeadshotEnemy", out.isTutorialHeadshotEnemy);
  ReadBool(r, v, base, "isGrabbingTutorial", out.isGrabbingTutorial);
  if (ReadInt(r, v, base, "body", out.body) && out.body < 0) r.Error(Join(base, "body"), "must be >= 0");
  if (ReadInt(r, v, base, "skin", out.skin) && out.skin < 0) r.Error(Join(base, "skin"), "must be >= 0");
  if (const json* focus = Find(v, "focus")) {
    // Created before the content is checked, so "focus": null does not mean "no focus": it is
    // reported as not being an object. To have no focus the key is left out.
    out.focus.emplace();
    ReadFocus(r, *focus, Join(base, "focus"), *out.focus);
  }
}

void ReadHostage(Reader& r, const json& v, const std::string& base, HostageData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base, {"position", "rotation", "pos", "finalpos"});
  ReadPose(r, v, base, out.pose);
  ReadVec3(r, v, base, "pos", out.pos, true);
  engine::Vec3 finalpos{0};
  // Stays empty when absent, which tells the builder to send the hostage to the helicopter.
  // ParseLevel checks later that there is one.
  if (ReadVec3(r, v, base, "finalpos", finalpos)) out.finalpos = finalpos;
}

void ReadCheckpoint(Reader& r, const json& v, const std::string& base, CheckpointData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base, {"enemies", "hostage"});
  if (const json* enemies = Find(v, "enemies")) {
    if (!enemies->is_array()) {
      r.Error(Join(base, "enemies"), "must be an array");
    } else {
      // Sized up front so that entry i of the data is entry i of the file. A broken enemy keeps
      // its default slot, and its error names the right index.
      out.enemies.resize(enemies->size());
      for (std::size_t i = 0; i < enemies->size(); ++i)
        ReadEnemy(r, (*enemies)[i], At(Join(base, "enemies"), i), out.enemies[i]);
    }
  }
  // Here null means the same as leaving the field out: a checkpoint without a hostage.
  if (const json* hostage = Find(v, "hostage"); hostage && !hostage->is_null()) {
    out.hostage.emplace();
    ReadHostage(r, *hostage, Join(base, "hostage"), *out.hostage);
  }
}

void ReadProp(Reader& r, const json& v, const std::string& base, PropData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(
      r, v, base,
      {"kind", "position", "rotation", "size", "mass", "exitGrabForce", "explosionForce", "explosionRadius"});
  // Stays empty when kind is absent or of the wrong type, and then neither group of checks on the
  // explosion fields below applies. One mistake in kind thus does not bring misleading errors
  // about the other fields.
  std::string kind;
  if (!Find(v, "kind")) {
    r.Error(Join(base, "kind"), "is required");
  } else if (ReadString(r, v, base, "kind", kind)) {
    if (kind == "grabbable")
      out.kind = PropKind::grabbable;
    else if (kind == "explosive")
      out.kind = PropKind::explosive;
    else
      r.Error(Join(base, "kind"), "must be one of grabbable, explosive");
  }
  ReadPose(r, v, base, out.pose);
  if (ReadVec3(r, v, base, "size", out.size) && !(out.size.x > 0 && out.size.y > 0 && out.size.z > 0))
    r.Error(Join(base, "size"), "every side must be > 0");
  if (ReadFloat(r, v, base, "mass", out.mass)) Positive(r, Join(base, "mass"), out.mass);
  if (ReadFloat(r, v, base, "exitGrabForce", out.exitGrabForce))
    NotNegative(r, Join(base, "exitGrabForce"), out.exitGrabForce);
  // Read for both kinds, so a wrong type is reported in either case; what the values may be, and
  // whether they may be there at all, depends on kind and is settled below.
  const bool hasForce = ReadFloat(r, v, base, "explosionForce", out.explosionForce);
  const bool hasRadius = ReadFloat(r, v, base, "explosionRadius", out.explosionRadius);
  if (kind == "explosive") {
    if (hasForce) NotNegative(r, Join(base, "explosionForce"), out.explosionForce);
    // Asks whether the field is there, not whether it was read: "explosionRadius": "big" has
    // already been reported as not a number and must not be called missing too.
    if (!Find(v, "explosionRadius"))
      r.Error(Join(base, "explosionRadius"), "is required for an explosive prop");
    else if (hasRadius)
      Positive(r, Join(base, "explosionRadius"), out.explosionRadius);
  } else if (kind == "grabbable") {
    if (Find(v, "explosionForce")) r.Error(Join(base, "explosionForce"), "only an explosive prop has it");
    if (Find(v, "explosionRadius")) r.Error(Join(base, "explosionRadius"), "only an explosive prop has it");
  }
}

void ReadFinish(Reader& r, const json& v, const std::string& base, FinishData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base,
            {"kind", "position", "rotation", "size", "detectionTag", "alternativeDetectionTag", "steps"});
  std::string kind;
  if (!Find(v, "kind")) {
    r.Error(Join(base, "kind"), "is required");
    return;
  }
  // Everything after this depends on the kind, so without a readable one the rest of the finish is
  // not looked at.
  if (!ReadString(r, v, base, "kind", kind)) return;
  static const std::map<std::string, FinishKind, std::less<>> kinds = {{"none", FinishKind::none},
                                                                       {"line", FinishKind::line},
                                                                       {"tower", FinishKind::tower},
                                                                       {"fight", FinishKind::fight}};
  auto it = kinds.find(kind);
  if (it == kinds.end()) {
    r.Error(Join(base, "kind"), "must be one of none, line, tower, fight");
    return;
  }
  out.kind = it->second;
  if (out.kind == FinishKind::none) {
    // The first key check allowed the fields of all kinds. With no finish piece a position or size
    // would have no effect, so here any field besides kind is an error.
    CheckKeys(r, v, base, {"kind"});
    return;
  }
  ReadPose(r, v, base, out.pose);
  if (ReadVec3(r, v, base, "size", out.size) && !(out.size.x > 0 && out.size.y > 0 && out.size.z > 0))
    r.Error(Join(base, "size"), "every side must be > 0");
  ReadString(r, v, base, "detectionTag", out.detectionTag, true);
  if (out.kind == FinishKind::tower) {
    ReadString(r, v, base, "alternativeDetectionTag", out.alternativeDetectionTag, true);
    // Each step is a trigger volume the builder makes: a stray huge number would build until memory ran out.
    constexpr int kMaxTowerSteps = 100;
    // The upper limit is inclusive: 100 steps pass, 101 are reported. An absent field keeps the
    // default number of steps.
    if (ReadInt(r, v, base, "steps", out.steps)) {
      if (out.steps < 1)
        r.Error(Join(base, "steps"), "must be >= 1");
      else if (out.steps > kMaxTowerSteps)
        r.Error(Join(base, "steps"), "must be at most " + std::to_string(kMaxTowerSteps));
    }
  } else {
    // Fields that would be silently ignored on a line or a fight are errors, so a wrong kind shows
    // up.
    if (Find(v, "alternativeDetectionTag"))
      r.Error(Join(base, "alternativeDetectionTag"), "only a tower has it");
    if (Find(v, "steps")) r.Error(Join(base, "steps"), "only a tower has it");
  }
}

// ---- Level objects ----

// The sound clips by the names the game uses (their order is the clips' numbering).
constexpr std::string_view kClipNames[] = {"bg",    "click", "unlock",   "complete",     "fail",
                                           "shoot", "hit",   "onWebHit", "onEnemyDeath", "gong"};

// "sound:gong", "shake", "damage:10".
void ReadActions(Reader& r, const json& obj, const std::string& base, std::string_view key,
                 std::vector<ObjectAction>& out) {
  const json* v = Find(obj, key);
  if (!v) return;
  const std::string field = Join(base, key);
  if (!v->is_array()) {
    r.Error(field, "must be an array of actions (\"sound:NAME\", \"shake\", \"damage:N\")");
    return;
  }
  // Good actions are appended in file order and bad ones are reported and left out, so out can
  // hold fewer entries than the JSON array.
  for (std::size_t i = 0; i < v->size(); ++i) {
    const std::string at = At(field, i);
    if (!(*v)[i].is_string()) {
      r.Error(at, "must be an action text (\"sound:NAME\", \"shake\", \"damage:N\")");
      continue;
    }
    const std::string text = (*v)[i].get<std::string>();
    ObjectAction action;
    if (text == "shake") {
      action.kind = ObjectAction::Kind::shake;
    } else if (text.rfind("sound:", 0) == 0) {
      action.kind = ObjectAction::Kind::sound;
      const std::string name = text.substr(6);
      auto it = std::find(std::begin(kClipNames), std::end(kClipNames), name);
      if (it == std::end(kClipNames)) {
        r.Error(at, "names no sound: '" + name +
                        "' (one of bg, click, unlock, complete, fail, shoot, hit, "
                        "onWebHit, onEnemyDeath, gong)");
        continue;
      }
      action.value = static_cast<int>(it - std::begin(kClipNames));
    } else if (text.rfind("damage:", 0) == 0) {
      action.kind = ObjectAction::Kind::damage;
      const std::string amount = text.substr(7);
      // At most 6 digits keeps std::stoi within int, as 999999 is the largest amount. A sign, a
      // space or a fraction is not a digit, so "-5" and "1.5" fail here, and "0" fails the test
      // that follows.
      const bool digits =
          !amount.empty() && amount.size() <= 6 &&
          std::all_of(amount.begin(), amount.end(), [](unsigned char c) { return std::isdigit(c); });
      if (!digits || std::stoi(amount) <= 0) {
        r.Error(at, "damage must be a whole number > 0 (\"damage:10\")");
        continue;
      }
      action.value = std::stoi(amount);
    } else {
      r.Error(at, "unknown action '" + text + "' (one of \"sound:NAME\", \"shake\", \"damage:N\")");
      continue;
    }
    out.push_back(action);
  }
}

bool ReadColor(Reader& r, const json& obj, const std::string& base, std::string_view key,
               engine::Color& out) {
  std::string text;
  if (!ReadString(r, obj, base, key, text)) return false;
  // Text that is not a colour gives an empty result and leaves out with the colour it had.
  const std::optional<engine::Color> colour = engine::ParseHexColour(text, false);
  if (!colour) {
    r.Error(Join(base, key), "must be a colour written #rrggbb");
    return false;
  }
  out = *colour;
  return true;
}

// Maps a text to an enum value. An absent field returns false without an error, so a caller that
// requires one must test for it, as ReadAnimation does.
template <class E>
bool ReadChoice(Reader& r, const json& obj, const std::string& base, std::string_view key,
                std::initializer_list<std::pair<std::string_view, E>> choices, E& out) {
  std::string text;
  if (!ReadString(r, obj, base, key, text)) return false;
  std::string names;
  for (const auto& [name, value] : choices) {
    if (name == text) {
      out = value;
      return true;
    }
    // Collects the names passed over so far. After the last choice it is the complete list, in the
    // order given, for the error message.
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  r.Error(Join(base, key), "must be one of " + names);
  return false;
}

void ReadAnimation(Reader& r, const json& v, const std::string& base, ObjectAnimationData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base, {"kind", "period", "amount", "events"});
  if (!Find(v, "kind")) r.Error(Join(base, "kind"), "is required");
  ReadChoice<ObjectAnimationData::Kind>(r, v, base, "kind",
                                        {{"spin", ObjectAnimationData::Kind::spin},
                                         {"swing", ObjectAnimationData::Kind::swing},
                                         {"bob", ObjectAnimationData::Kind::bob}},
                                        out.kind);
  // Read before the events, because their times are compared with it. When the field is absent,
  // they are held against the default period.
  if (ReadFloat(r, v, base, "period", out.period) && !(out.period >= 0.1f && out.period <= 600))
    r.Error(Join(base, "period"), "must lie between 0.1 and 600 seconds");
  if (ReadFloat(r, v, base, "amount", out.amount) && std::abs(out.amount) > 3600)
    r.Error(Join(base, "amount"), "must lie between -3600 and 3600");
  const json* events = Find(v, "events");
  if (!events) return;
  const std::string field = Join(base, "events");
  if (!events->is_array()) {
    r.Error(field, "must be an array of {time, actions}");
    return;
  }
  // Events keep their places even when one is broken, so an index in an error message is the index
  // in the file.
  out.events.resize(events->size());
  for (std::size_t i = 0; i < events->size(); ++i) {
    const std::string at = At(field, i);
    const json& e = (*events)[i];
    if (!IsObject(r, e, at)) continue;
    CheckKeys(r, e, at, {"time", "actions"});
    // Both ends count: with a period of 2 a time of 0 or 2 is accepted and 2.5 is reported. If the
    // period itself is out of range, it is still the one used here.
    if (ReadFloat(r, e, at, "time", out.events[i].time, true) &&
        !(out.events[i].time >= 0 && out.events[i].time <= out.period))
      r.Error(Join(at, "time"),
              "must lie within the animation's period (0 to " + std::to_string(out.period) + " s)");
    // ReadActions treats an absent field as no actions, so the requirement has to be tested
    // separately. An empty array is accepted.
    if (!Find(e, "actions")) r.Error(Join(at, "actions"), "is required");
    ReadActions(r, e, at, "actions", out.events[i].actions);
  }
}

void ReadPatrol(Reader& r, const json& v, const std::string& base, PatrolData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base, {"velocity", "directionDelay", "directionDuration", "stepTime"});
  // The limit is on the overall speed, not on each axis: (12, 0, 16) has length 20 and passes,
  // while (15, 0, 15) has about 21.2 and fails.
  if (ReadVec3(r, v, base, "velocity", out.velocity) && glm::length(out.velocity) > 20)
    r.Error(Join(base, "velocity"), "must be at most 20 metres per second");
  // Shared by the next two fields. This works because ReadFloat returns false when it stores
  // nothing, so the value of the first field is never taken for the second. Each is copied to out
  // only when in range.
  float value = 0;
  if (ReadFloat(r, v, base, "directionDelay", value)) {
    if (value < 0.05f || value > 600)
      r.Error(Join(base, "directionDelay"), "must lie between 0.05 and 600 seconds");
    else
      out.directionDelay = value;
  }
  if (ReadFloat(r, v, base, "directionDuration", value)) {
    if (value < 0 || value > 600)
      r.Error(Join(base, "directionDuration"), "must lie between 0 and 600 seconds");
    else
      out.directionDuration = value;
  }
  if (ReadFloat(r, v, base, "stepTime", out.stepTime) && !(out.stepTime >= 0.05f && out.stepTime <= 10))
    r.Error(Join(base, "stepTime"), "must lie between 0.05 and 10 seconds");
}

void ReadObject(Reader& r, const json& v, const std::string& base, LevelObjectData& out) {
  if (!IsObject(r, v, base)) return;
  CheckKeys(r, v, base,
            {"name", "shape", "position", "rotation", "size", "color", "body", "mass", "hitForce", "onWebHit",
             "onHit", "lockRotation", "rotationOverride", "disableKinematic", "disableCenterOfMass",
             "destroyer", "health", "animation", "patrol"});
  ReadString(r, v, base, "name", out.name);
  ReadChoice<ObjectShape>(r, v, base, "shape",
                          {{"box", ObjectShape::box},
                           {"sphere", ObjectShape::sphere},
                           {"cylinder", ObjectShape::cylinder},
                           {"capsule", ObjectShape::capsule}},
                          out.shape);
  ReadPose(r, v, base, out.pose);
  if (ReadVec3(r, v, base, "size", out.size) &&
      !(out.size.x > 0 && out.size.y > 0 && out.size.z > 0 && out.size.x <= 100 && out.size.y <= 100 &&
        out.size.z <= 100))
    r.Error(Join(base, "size"), "every side must be > 0 and at most 100 metres");
  ReadColor(r, v, base, "color", out.color);
  // The file says "static" where the enum says fixed, as static is a reserved word in C++.
  ReadChoice<ObjectBody>(
      r, v, base, "body",
      {{"static", ObjectBody::fixed}, {"kinematic", ObjectBody::kinematic}, {"dynamic", ObjectBody::dynamic}},
      out.body);
  if (ReadFloat(r, v, base, "mass", out.mass)) Positive(r, Join(base, "mass"), out.mass);
  // Read into a local first, so that out.hitForce is set only when the file gives a force; the
  // same is done for rotationOverride below.
  float force = 0;
  if (ReadFloat(r, v, base, "hitForce", force)) {
    NotNegative(r, Join(base, "hitForce"), force);
    out.hitForce = force;
  }
  ReadActions(r, v, base, "onWebHit", out.onWebHit);
  ReadActions(r, v, base, "onHit", out.onHit);
  ReadBool(r, v, base, "lockRotation", out.lockRotation);
  engine::Vec3 rot{0};
  if (ReadVec3(r, v, base, "rotationOverride", rot)) out.rotationOverride = rot;
  ReadBool(r, v, base, "disableKinematic", out.disableKinematic);
  ReadBool(r, v, base, "disableCenterOfMass", out.disableCenterOfMass);
  ReadBool(r, v, base, "destroyer", out.destroyer);
  // Unlike most values here, a health that fails its check is not stored. Any damage action of the
  // object is then reported as well, since needsHealth finds no health.
  int health = 0;
  if (ReadInt(r, v, base, "health", health)) {
    if (health <= 0)
      r.Error(Join(base, "health"), "must be > 0");
    else
      out.health = health;
  }
  if (const json* animation = Find(v, "animation")) {
    out.animation.emplace();
    ReadAnimation(r, *animation, Join(base, "animation"), *out.animation);
  }
  if (const json* patrol = Find(v, "patrol")) {
    out.patrol.emplace();
    ReadPatrol(r, *patrol, Join(base, "patrol"), *out.patrol);
  }

  // What the parts need of each other.
  const bool pushed = Find(v, "hitForce") || Find(v, "onWebHit");
  if (pushed && out.body == ObjectBody::fixed)
    r.Error(Join(base, "hitForce"),
            "a web can only push an object with a body (\"body\": \"kinematic\" or \"dynamic\")");
  if (out.disableKinematic && out.body != ObjectBody::kinematic)
    r.Error(Join(base, "disableKinematic"), "only a kinematic body can be made dynamic");
  if (out.disableCenterOfMass && out.body == ObjectBody::fixed)
    r.Error(Join(base, "disableCenterOfMass"), "a static object has no body");
  if (out.patrol && out.body != ObjectBody::kinematic)
    r.Error(Join(base, "patrol"), "a patrolling object must have \"body\": \"kinematic\"");
  if (out.patrol && out.animation)
    r.Error(Join(base, "animation"),
            "a patrolling object walks by its own animation; it cannot have another");
  // Stops at the first damage action, so a list with several gives one error. It must run after
  // health has been read.
  auto needsHealth = [&](const std::vector<ObjectAction>& actions, const std::string& field) {
    for (const ObjectAction& a : actions)
      if (a.kind == ObjectAction::Kind::damage && !out.health) {
        r.Error(field, "a \"damage\" action needs the object's \"health\"");
        return;
      }
  };
  needsHealth(out.onWebHit, Join(base, "onWebHit"));
  needsHealth(out.onHit, Join(base, "onHit"));
  // The field path is put together to match the one ReadAnimation uses, for example
  // "objects[2].animation.events[0].actions".
  if (out.animation)
    for (std::size_t i = 0; i < out.animation->events.size(); ++i)
      needsHealth(out.animation->events[i].actions, At(Join(base, "animation.events"), i) + ".actions");
}

void ReadObjects(Reader& r, const json& v, std::vector<LevelObjectData>& out) {
  if (!v.is_array()) {
    r.Error("objects", "must be an array");
    return;
  }
  // Every object is built in play: a stray huge list would build until memory ran out.
  constexpr std::size_t kMaxObjects = 200;
  // Tested before the resize, so an oversized list costs no memory for objects; none of its
  // entries are read. Exactly 200 objects are allowed.
  if (v.size() > kMaxObjects) {
    r.Error("objects", "must hold at most " + std::to_string(kMaxObjects) + " objects");
    return;
  }
  out.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) ReadObject(r, v[i], At("objects", i), out[i]);
}

void ReadPlaced(Reader& r, const json& obj, std::string_view key, std::optional<Pose>& out) {
  const json* v = Find(obj, key);
  // Absent and null both leave out empty, and the builder then makes no such object.
  if (!v || v->is_null()) return;
  std::string base(key);
  if (!IsObject(r, *v, base)) return;
  CheckKeys(r, *v, base, {"position", "rotation"});
  // Set before the pose is read, so a helicopter with a wrong position still counts as present.
  // The hostages are then not blamed for a missing helicopter on top of the real error.
  out.emplace();
  ReadPose(r, *v, base, *out);
}

// Indexes into the path: each within it and each after the one before.
void ReadWaypointIndexes(Reader& r, const json& obj, std::string_view key, std::size_t pathSize,
                         bool required, std::vector<int>& out) {
  const json* v = Find(obj, key);
  std::string base(key);
  if (!v) {
    if (required) r.Error(base, "is required");
    return;
  }
  if (!v->is_array()) {
    r.Error(base, "must be an array of waypoint indexes");
    return;
  }
  // An index that is out of range or out of order is still added; only an entry that is no index
  // at all is skipped. This keeps the length close to what the author wrote for the count check
  // against the checkpoints. It also means the next entry is compared with a faulty one.
  for (std::size_t i = 0; i < v->size(); ++i) {
    const json& e = (*v)[i];
    if (!e.is_number_integer() || e.get<long long>() < 0 || e.get<long long>() > INT_MAX) {
      r.Error(At(base, i), "must be a waypoint index (a whole number >= 0)");
      continue;
    }
    int index = e.get<int>();
    // A pathSize of 0 means the path itself was missing or malformed and has been reported, so the
    // upper bound is not tested. With 3 waypoints the valid indexes are 0 to 2, and 3 is the first
    // to be reported.
    if (pathSize > 0 && static_cast<std::size_t>(index) >= pathSize)
      r.Error(At(base, i), "index " + std::to_string(index) + " is past the end of path (" +
                               std::to_string(pathSize) + " waypoints)");
    else if (!out.empty() && index <= out.back())
      r.Error(At(base, i), "must be greater than the index before it (the hero meets them in path order)");
    out.push_back(index);
  }
}

bool ParseJson(Reader& r, std::string_view text, json& doc) {
  std::string why;
  std::optional<json> parsed = engine::ParseJsonText(text, &why);
  if (!parsed) {
    // The parser's reason is passed on in the message. With no document there are no fields to
    // name, so the error belongs to the root.
    r.Error("", "not valid JSON (" + why + ")");
    return false;
  }
  doc = std::move(*parsed);
  return true;
}

// Tests the positions of the path, checkpoints, props, finish, helicopter and chest against
// LevelGround, the same bounds that are quoted in the message.
void CheckOnGround(Reader& r, const LevelData& level) {
  auto check = [&](const std::string& field, const engine::Vec3& p) {
    if (LevelGround::Holds(p)) return;
    // A stream prints 6.5 as "6.5", where std::to_string would give "6.500000".
    auto n = [](float v) {
      std::ostringstream s;
      s << v;
      return s.str();
    };
    r.Error(field, "[" + n(p.x) + ", " + n(p.y) + ", " + n(p.z) + "] lies off the ground (x from " +
                       n(-LevelGround::kHalfWidth) + " to " + n(LevelGround::kHalfWidth) + ", z from " +
                       n(LevelGround::kMinZ) + " to " + n(LevelGround::kMaxZ) + ")");
  };
  for (std::size_t i = 0; i < level.path.size(); ++i) check(At("path", i), level.path[i]);
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    const CheckpointData& c = level.checkpoints[i];
    const std::string base = At("checkpoints", i);
    for (std::size_t e = 0; e < c.enemies.size(); ++e)
      check(At(base + ".enemies", e) + ".position", c.enemies[e].pose.position);
    if (c.hostage) {
      check(base + ".hostage.position", c.hostage->pose.position);
      check(base + ".hostage.pos", c.hostage->pos);
      if (c.hostage->finalpos) check(base + ".hostage.finalpos", *c.hostage->finalpos);
    }
  }
  for (std::size_t i = 0; i < level.props.size(); ++i)
    check(At("props", i) + ".position", level.props[i].pose.position);
  // A finish of kind none has no pose read from the file, so there is nothing to test.
  if (level.finish.kind != FinishKind::none) check("finish.position", level.finish.pose.position);
  if (level.helicopter) check("helicopter.position", level.helicopter->position);
  if (level.chest) check("chest.position", level.chest->position);
}

}  // namespace

// Returns true only if this text added no error. Text that is no JSON object returns early and
// leaves out untouched; otherwise out is reset and filled as far as possible, so that one run
// reports as many mistakes as it can.
bool ParseLevel(std::string_view file, std::string_view text, LevelData& out,
                std::vector<LevelError>& errors) {
  Reader r(file, errors);
  json doc;
  if (!ParseJson(r, text, doc)) return false;
  if (!doc.is_object()) {
    r.Error("", "a level must be a JSON object");
    return false;
  }
  out = LevelData{};
  CheckKeys(r, doc, "",
            {"name", "path", "stoppingWaypoints", "jumpingWaypoints", "checkpoints", "props", "finish",
             "helicopter", "chest", "sky", "environment", "cannotGrab", "isTutorial", "scroll", "objects"});
  ReadString(r, doc, "", "name", out.name);

  // On either error out.path stays empty, which ReadWaypointIndexes takes as a sign to skip its
  // range test.
  if (const json* path = Find(doc, "path"); !path) {
    r.Error("path", "is required");
  } else if (!path->is_array() || path->size() < 2) {
    r.Error("path", "must be an array of at least 2 waypoints");
  } else {
    out.path.resize(path->size());
    for (std::size_t i = 0; i < path->size(); ++i)
      ReadVecValue(r, (*path)[i], At("path", i), &out.path[i].x, 3);
  }

  ReadWaypointIndexes(r, doc, "stoppingWaypoints", out.path.size(), true, out.stoppingWaypoints);
  ReadWaypointIndexes(r, doc, "jumpingWaypoints", out.path.size(), false, out.jumpingWaypoints);

  // Must come before the checkpoints: whether a hostage needs its own finalpos depends on
  // out.helicopter.
  ReadPlaced(r, doc, "helicopter", out.helicopter);
  ReadPlaced(r, doc, "chest", out.chest);

  if (const json* checkpoints = Find(doc, "checkpoints"); !checkpoints) {
    r.Error("checkpoints", "is required");
  } else if (!checkpoints->is_array() || checkpoints->empty()) {
    r.Error("checkpoints", "must be an array of at least 1 checkpoint");
  } else {
    out.checkpoints.resize(checkpoints->size());
    for (std::size_t i = 0; i < checkpoints->size(); ++i) {
      std::string base = At("checkpoints", i);
      ReadCheckpoint(r, (*checkpoints)[i], base, out.checkpoints[i]);
      const auto& hostage = out.checkpoints[i].hostage;
      // Without both, the builder would have no place to send the hostage and would fall back to
      // the level's origin.
      if (hostage && !hostage->finalpos && !out.helicopter)
        r.Error(base + ".hostage.finalpos", "is required when the level has no helicopter");
    }
    // Skipped when stoppingWaypoints is absent, as that has been reported already. Three
    // checkpoints with two stopping waypoints give one error that names both counts.
    if (Find(doc, "stoppingWaypoints") && out.stoppingWaypoints.size() != out.checkpoints.size())
      r.Error("stoppingWaypoints", "must name one stopping waypoint per checkpoint (" +
                                       std::to_string(out.checkpoints.size()) + " checkpoints, " +
                                       std::to_string(out.stoppingWaypoints.size()) + " waypoints)");
  }

  if (const json* props = Find(doc, "props")) {
    if (!props->is_array()) {
      r.Error("props", "must be an array");
    } else {
      out.props.resize(props->size());
      for (std::size_t i = 0; i < props->size(); ++i) ReadProp(r, (*props)[i], At("props", i), out.props[i]);
    }
  }
  if (const json* finish = Find(doc, "finish"); finish && !finish->is_null())
    ReadFinish(r, *finish, "finish", out.finish);

  if (ReadInt(r, doc, "", "sky", out.sky) && out.sky < 0) r.Error("sky", "must be >= 0");
  if (ReadInt(r, doc, "", "environment", out.environment) && out.environment < 0)
    r.Error("environment", "must be >= 0");
  ReadBool(r, doc, "", "cannotGrab", out.cannotGrab);
  ReadBool(r, doc, "", "isTutorial", out.isTutorial);
  if (const json* scroll = Find(doc, "scroll")) {
    engine::Vec2 speed{0, 0};
    if (ReadVecValue(r, *scroll, "scroll", &speed.x, 2)) {
      // Stored only if both speeds are within the limits. The limits are inclusive, so -10 and 10
      // pass.
      if (std::abs(speed.x) > 10 || std::abs(speed.y) > 10)
        r.Error("scroll", "each speed must lie between -10 and 10 texture units per second");
      else
        out.scroll = speed;
    }
  }
  if (const json* objects = Find(doc, "objects")) ReadObjects(r, *objects, out.objects);
  // Last, because it walks over the positions that all the readers above have filled in.
  CheckOnGround(r, out);
  return r.ok();
}

namespace {

// Allows 1 to 64 characters and neither dots nor slashes. The name is joined to a folder and
// ".json" is added, so "../x" cannot lead out of the folder and "forest.json" is not doubled to
// "forest.json.json".
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

// A false result does not mean names is empty: the early returns leave it untouched, but a list
// with single bad entries fills it and then returns false. LoadLevelList depends on this.
bool ParseLevelList(std::string_view file, std::string_view text, std::vector<std::string>& names,
                    std::vector<LevelError>& errors) {
  Reader r(file, errors);
  json doc;
  if (!ParseJson(r, text, doc)) return false;
  if (!doc.is_object()) {
    r.Error("", "a level list must be a JSON object");
    return false;
  }
  CheckKeys(r, doc, "", {"levels"});
  const json* levels = Find(doc, "levels");
  if (!levels) {
    r.Error("levels", "is required");
    return false;
  }
  if (!levels->is_array() || levels->empty()) {
    r.Error("levels", "must be an array of at least 1 level name");
    return false;
  }
  names.clear();
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const json& e = (*levels)[i];
    if (!e.is_string() || !IsSafeName(e.get<std::string>())) {
      r.Error(At("levels", i), "must be a file name without extension (letters, digits, '_' or '-')");
      // An empty text holds the place of the bad entry: ["a", "b/c", "d"] gives "a", "" and "d",
      // so "d" is still the third level.
      names.emplace_back();
      continue;
    }
    names.push_back(e.get<std::string>());
  }
  return r.ok();
}

namespace {

// The level check reads any folder a developer names, so it opens files by path (through SDL, as the
// game's own reads do) rather than under the asset root.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  return engine::ReadAssetFile(p.string());
}

// The *.json files of a folder, sorted. A folder that cannot be listed, an entry whose link cannot be
// followed (a loop) and a link that leads out of the folder are each one "(root)" error, and the check
// goes on with the rest.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir,
                                             std::vector<LevelError>* errors) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // With errors null the scan is silent. ValidateLevels uses that to ask whether a folder holds
  // anything, because the real pass over the same folder reports the problems.
  auto report = [&](const fs::path& p, const std::string& why) {
    if (errors) errors->push_back({p.generic_string(), "(root)", why});
  };
  std::error_code ec;
  // Resolves links in the folder's own path, so that the comparison further down is made between
  // two fully resolved paths.
  const fs::path realDir = fs::canonical(dir, ec);
  if (ec) {
    report(dir, "cannot be read: " + ec.message());
    return files;
  }
  std::vector<fs::directory_entry> entries;
  fs::directory_iterator it(dir, ec), end;
  if (ec) report(dir, "cannot be listed: " + ec.message());
  for (; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") entries.push_back(*it);
  if (ec && it != end) report(dir, "cannot be listed to the end: " + ec.message());
  // Sorted before they are looked at, so the report comes out in the same order on every machine.
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& entry : entries) {
    const fs::path& p = entry.path();
    // A fresh error code for each entry, so a failure on one does not carry over to the next or
    // end the loop.
    std::error_code entryError;
    const fs::file_status status = entry.status(entryError);
    if (entryError) {
      report(p, "cannot be read: " + entryError.message());
      continue;
    }
    // The status is that of a link's target, so a link to a file passes here, while a folder that
    // happens to be called "x.json" is skipped without an error.
    if (!fs::is_regular_file(status)) continue;
    const fs::path real = fs::canonical(p, entryError);
    if (entryError) {
      report(p, "cannot be read: " + entryError.message());
      continue;
    }
    // Compares whole path components. For the folder /a/levels, the file /a/levels/01.json matches
    // to the folder's end, but /a/levels2/01.json stops at "levels2", where a plain text prefix
    // test would have matched.
    if (std::mismatch(realDir.begin(), realDir.end(), real.begin(), real.end()).first != realDir.end()) {
      report(p, "is a link that leads out of " + dir.generic_string() + "; not read");
      continue;
    }
    // The path as listed is kept, not the resolved one, so messages show the name found in the
    // folder.
    files.push_back(p);
  }
  return files;
}

void ValidateLevelFile(const std::filesystem::path& p, std::vector<LevelError>& errors) {
  std::optional<std::string> text = ReadFile(p);
  if (!text) {
    errors.push_back({p.generic_string(), "(root)", "cannot be read"});
    return;
  }
  // Thrown away afterwards: only the errors that parsing adds are of interest here.
  LevelData data;
  ParseLevel(p.generic_string(), *text, data, errors);
}

// Checks the list and that each named file exists. The content of those files is left to
// ValidateFolderFiles, which also covers level files the list does not mention.
void CheckListFile(const std::filesystem::path& folder, std::vector<LevelError>& errors) {
  const std::filesystem::path listFile = folder / "list.json";
  std::optional<std::string> text = ReadFile(listFile);
  if (!text) {
    errors.push_back(
        {listFile.generic_string(), "(root)", "is missing: the normal variant needs its level list"});
    return;
  }
  std::vector<std::string> names;
  ParseLevelList(listFile.generic_string(), *text, names, errors);
  std::error_code ec;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // ParseLevelList has already reported this entry and left an empty text in its place.
    if (names[i].empty()) continue;
    if (!std::filesystem::is_regular_file(folder / (names[i] + ".json"), ec))
      errors.push_back({listFile.generic_string(), At("levels", i),
                        "names '" + names[i] + "', but " + (folder / (names[i] + ".json")).generic_string() +
                            " does not exist"});
  }
}

// The list lies in the same folder with the same extension but has a different format, and read as
// a level it would give nothing but errors.
void ValidateFolderFiles(const std::filesystem::path& folder, std::vector<LevelError>& errors) {
  for (const auto& p : JsonFiles(folder, &errors))
    if (p.filename() != "list.json") ValidateLevelFile(p, errors);
}

void ValidateNumberedFolder(const std::filesystem::path& folder, std::vector<LevelError>& errors) {
  // A set, so the gap search below meets the numbers in rising order, whatever order the files
  // came in.
  std::set<int> numbers;
  const std::vector<std::filesystem::path> files = JsonFiles(folder, &errors);
  if (files.empty()) errors.push_back({folder.generic_string(), "(folder)", "holds no level files"});
  for (const auto& p : files) {
    const std::string stem = p.stem().string();
    // The limit of 6 digits also keeps std::stoi below within int. "07" and "123" pass, "7" is too
    // short, and "007" is caught by the leading zero.
    const bool numbered =
        stem.size() >= 2 && stem.size() <= 6 &&
        std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); });
    // "7.json" or "007.json" would never be found: the game asks for the two-digit form of 7.
    if (!numbered || (stem.size() > 2 && stem[0] == '0')) {
      errors.push_back({p.generic_string(), "(root)",
                        "file name must be the level number with at least two digits (00, 07, 12, 123)"});
    } else {
      numbers.insert(std::stoi(stem));
    }
    // The content is checked even when the name is wrong, so both kinds of mistake appear in one
    // run.
    ValidateLevelFile(p, errors);
  }
  // The lowest number not yet accounted for. With files 00, 02 and 05 the loop reports 01, then 03
  // and 04. It cannot know of levels missing after the highest number. A misnamed file was not
  // counted, so its number can show up as a gap as well.
  int expected = 0;
  for (int n : numbers) {
    for (; expected < n; ++expected) {
      // Large enough: the numbers have at most 6 digits, and %02d pads only those below 10.
      char name[16];
      std::snprintf(name, sizeof name, "%02d", expected);
      errors.push_back(
          {folder.generic_string(), "(folder)",
           std::string("level ") + name + " is missing: levels are numbered from 00 without gaps"});
    }
    expected = n + 1;
  }
}

}  // namespace

// Accepts either a folder that contains "levels" or "AnnoyingLevels", or a level folder itself. An
// empty result means no errors were found. The calls pass an error code so that a path that cannot
// be examined counts as "not there" instead of throwing.
std::vector<std::string> ValidateLevels(const std::filesystem::path& dir) {
  std::vector<LevelError> errors;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    errors.push_back({dir.generic_string(), "(folder)", "is not a folder"});
  } else {
    const bool hasList = std::filesystem::is_directory(dir / "levels", ec);
    const bool hasAnnoying = std::filesystem::is_directory(dir / "AnnoyingLevels", ec);
    // Each subfolder is checked if it exists, and one without the other is no error.
    if (hasList) {
      CheckListFile(dir / "levels", errors);
      ValidateFolderFiles(dir / "levels", errors);
    }
    if (hasAnnoying) ValidateNumberedFolder(dir / "AnnoyingLevels", errors);
    if (!hasList && !hasAnnoying) {
      // A level folder passed directly.
      if (JsonFiles(dir, nullptr).empty())
        errors.push_back({dir.generic_string(), "(folder)", "holds no level files"});
      // In a folder passed directly the list is optional, so its absence is not reported, unlike
      // in "levels".
      if (std::filesystem::is_regular_file(dir / "list.json", ec)) CheckListFile(dir, errors);
      ValidateFolderFiles(dir, errors);
    }
  }
  std::vector<std::string> lines;
  lines.reserve(errors.size());
  for (const LevelError& e : errors) lines.push_back(e.ToString());
  return lines;
}

// Built in code so that there is something to play when no list can be read. It keeps the rules
// ParseLevel enforces: at least 2 waypoints, and one stopping waypoint, index 1 at z = 6, for its
// single checkpoint, which holds no enemies.
LevelData FallbackLevelData() {
  LevelData data;
  data.name = "Fallback";
  data.path = {{0, 0, 0}, {0, 0, 6}, {0, 0, 12}};
  data.stoppingWaypoints = {1};
  data.checkpoints.resize(1);
  return data;
}
