/*
 * Builds a complete set of character values first, then lays the fields found in a JSON text over
 * it. Load reads the text and hands it to FromText, which walks the enemy, hostage and types
 * sections through a Reader that logs problems under the file's name and the field's dotted path.
 * A missing section or a bad field therefore leaves usable values behind, and the result is
 * returned rather than stored in Current.
 */
#include "characters/character_config.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"

using json = nlohmann::json;

namespace {

struct Reader {
  // Held by reference, so the reader must not outlive the string; FromText keeps both within one
  // call.
  const std::string& file;

  void Bad(const std::string& key, const std::string& why) const {
    engine::Log::Error("Character Config : " + file + ": " + key + ": " + why + "; the default is kept");
  }

  // Null covers two cases: an absent key, which is normal and silent, and a value of the wrong
  // type, which is logged. The pointer leads into the document and lasts only as long as it does.
  const json* Object(const json& doc, const std::string& base, const char* key) const {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      Bad(base + key, "must be an object");
      return nullptr;
    }
    return &*it;
  }

  engine::JsonFields Fields(const json& doc, const std::string& base) const {
    // The callback captures this reader, so the returned object is meant for immediate use, as the
    // helpers below do.
    return engine::JsonFields(doc, base,
                              [this](const std::string& key, const std::string& why) { Bad(key, why); });
  }

  void Number(const json& doc, const std::string& base, const char* key, float& out, float min,
              float max) const {
    Fields(doc, base).Number(key, out, min, max);
  }

  void Whole(const json& doc, const std::string& base, const char* key, int& out, int min, int max) const {
    Fields(doc, base).Whole(key, out, min, max);
  }

  void Flag(const json& doc, const std::string& base, const char* key, bool& out) const {
    Fields(doc, base).Flag(key, out);
  }

  // Opaque, as the characters' palettes have always been.
  void Colour(const json& doc, const std::string& base, const char* key, engine::Color& out) const {
    Fields(doc, base).Colour(key, out, false);
  }

  void Skin(const json& doc, const std::string& base, SkinScheme& out) const {
    Colour(doc, base, "skin", out.skin);
    Colour(doc, base, "shirt", out.shirt);
    Colour(doc, base, "trousers", out.trousers);
    Colour(doc, base, "accent", out.accent);
  }

  // The base grows with the nesting: "enemy." becomes "enemy.head.", so a message names the full
  // path.
  void Head(const json& doc, const std::string& base, HeadLook& out) const {
    if (const json* head = Object(doc, base, "head")) {
      Flag(*head, base + "head.", "ignoreCamera", out.ignoreCamera);
      Flag(*head, base + "head.", "keepAnimating", out.keepAnimating);
    }
  }

  void Attachment(const json& doc, const std::string& base, AttachmentKind& out) const {
    auto it = doc.find("attachment");
    if (it == doc.end()) return;
    static constexpr std::pair<const char*, AttachmentKind> kNames[] = {
        {"none", AttachmentKind::none},     {"cap", AttachmentKind::cap},
        {"helmet", AttachmentKind::helmet}, {"horns", AttachmentKind::horns},
        {"mask", AttachmentKind::mask},     {"backpack", AttachmentKind::backpack},
        {"crown", AttachmentKind::crown}};
    // Names are compared exactly, so "Cap" is refused where "cap" is accepted. A value that is not
    // a string falls through to the same message, and the current kind stays.
    if (it->is_string())
      for (auto& [name, kind] : kNames)
        if (it->get<std::string>() == name) {
          out = kind;
          return;
        }
    Bad(base + "attachment", "must be one of none, cap, helmet, horns, mask, backpack, crown");
  }

  void Type(const json& doc, const std::string& base, BodyTypeLook& out) const {
    Number(doc, base, "height", out.height, 0.5f, 4.0f);
    Number(doc, base, "mass", out.mass, 1.0f, 1000.0f);
    Number(doc, base, "bulk", out.bulk, 0.5f, 2.0f);
    Attachment(doc, base, out.attachment);
    auto it = doc.find("skins");
    if (it == doc.end()) return;
    // An empty list is refused because the fallback below calls back(), which needs at least one
    // skin.
    if (!it->is_array() || it->empty()) return Bad(base + "skins", "must be a list of at least one skin");
    // The new list is collected apart, since out.skins must keep the defaults readable until the
    // loop ends. It then replaces the old list whole, so one entry in the file leaves one skin
    // even where the default had two.
    std::vector<SkinScheme> skins;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string at = base + "skins[" + std::to_string(i) + "].";
      // Each entry starts from the default at the same position, or from the last one beyond the
      // end, so it may name only some colours. With two defaults, entries 0 and 1 use their own
      // and entry 2 starts from the second.
      SkinScheme skin = i < out.skins.size() ? out.skins[i] : out.skins.back();
      if ((*it)[i].is_object())
        Skin((*it)[i], at, skin);
      else
        Bad(at.substr(0, at.size() - 1), "must be an object");
      // An entry that is not an object is still added with its starting colours, so the list keeps
      // its length and later entries keep their positions.
      skins.push_back(skin);
    }
    out.skins = std::move(skins);
  }
};

SkinScheme Scheme(engine::Color skin, engine::Color shirt, engine::Color trousers, engine::Color accent) {
  return {skin, shirt, trousers, accent};
}

}  // namespace

// Every type gets two skins here, which gives the file reader a last skin to fall back on. The
// braces fill each entry by position, and the array index follows the letter, 0 for A up to 5 for
// F.
CharacterConfig::CharacterConfig() {
  const engine::Color pale{0.96f, 0.8f, 0.66f, 1}, tan{0.8f, 0.6f, 0.42f, 1}, dark{0.45f, 0.3f, 0.2f, 1};
  const engine::Color green{0.45f, 0.75f, 0.35f, 1}, blueSkin{0.45f, 0.6f, 0.9f, 1};
  // A: the street thug in red; B: the heavy in black; C: the soldier in olive with a helmet; D: the
  // horned brute; E: the masked ninja; F: the boss with a crown.
  types[0] = {1.8f,
              70,
              1.0f,
              AttachmentKind::cap,
              {Scheme(pale, {0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.35f, 1}, {0.1f, 0.1f, 0.1f, 1}),
               Scheme(tan, {0.95f, 0.55f, 0.1f, 1}, {0.25f, 0.25f, 0.25f, 1}, {0.9f, 0.9f, 0.9f, 1})}};
  types[1] = {1.95f,
              95,
              1.35f,
              AttachmentKind::none,
              {Scheme(dark, {0.12f, 0.12f, 0.14f, 1}, {0.3f, 0.3f, 0.32f, 1}, {0.8f, 0.7f, 0.1f, 1}),
               Scheme(pale, {0.35f, 0.1f, 0.45f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.9f, 0.2f, 0.6f, 1})}};
  types[2] = {1.8f,
              75,
              1.1f,
              AttachmentKind::helmet,
              {Scheme(tan, {0.35f, 0.42f, 0.22f, 1}, {0.3f, 0.33f, 0.2f, 1}, {0.25f, 0.3f, 0.18f, 1}),
               Scheme(pale, {0.55f, 0.5f, 0.38f, 1}, {0.4f, 0.36f, 0.28f, 1}, {0.3f, 0.28f, 0.2f, 1})}};
  types[3] = {2.0f,
              110,
              1.5f,
              AttachmentKind::horns,
              {Scheme(green, {0.4f, 0.25f, 0.15f, 1}, {0.3f, 0.2f, 0.12f, 1}, {0.95f, 0.92f, 0.8f, 1}),
               Scheme({0.75f, 0.3f, 0.25f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.15f, 0.1f, 0.1f, 1},
                      {0.95f, 0.92f, 0.8f, 1})}};
  types[4] = {1.7f,
              60,
              0.85f,
              AttachmentKind::mask,
              {Scheme(pale, {0.1f, 0.1f, 0.12f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.8f, 0.1f, 0.1f, 1}),
               Scheme(tan, {0.15f, 0.2f, 0.45f, 1}, {0.15f, 0.2f, 0.45f, 1}, {0.9f, 0.9f, 0.9f, 1})}};
  types[5] = {2.1f,
              120,
              1.25f,
              AttachmentKind::crown,
              {Scheme(blueSkin, {0.55f, 0.1f, 0.6f, 1}, {0.2f, 0.1f, 0.3f, 1}, {1.0f, 0.8f, 0.1f, 1}),
               Scheme(pale, {0.85f, 0.85f, 0.9f, 1}, {0.5f, 0.5f, 0.55f, 1}, {1.0f, 0.8f, 0.1f, 1})}};
}

CharacterConfig CharacterConfig::FromText(const std::string& file, const std::string& text) {
  CharacterConfig c;
  std::string why;
  // A parse that yields nothing becomes a discarded value, so one test catches both broken text
  // and valid JSON with another root, such as a list.
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Character Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  const Reader r{file};
  if (const json* enemy = r.Object(doc, "", "enemy")) {
    const std::string b = "enemy.";
    r.Whole(*enemy, b, "health", c.health, 1, 1000000);
    r.Number(*enemy, b, "moveSpeed", c.moveSpeed, 0, 20);
    r.Number(*enemy, b, "stoppingDistance", c.stoppingDistance, 0, 100);
    r.Number(*enemy, b, "groundLevelY", c.groundLevelY, -100, 100);
    r.Number(*enemy, b, "checkpointDelay", c.checkpointDelay, 0, 60);
    r.Number(*enemy, b, "currentDeathDelay", c.currentDeathDelay, 0, 60);
    r.Whole(*enemy, b, "landingDamage", c.landingDamage, 0, 1000000);
    r.Number(*enemy, b, "releaseTutorialDelay", c.releaseTutorialDelay, 0, 60);
    r.Number(*enemy, b, "standUpSpeed", c.standUpSpeed, 0, 100);
    r.Head(*enemy, b, c.enemyHead);
  }
  if (const json* hostage = r.Object(doc, "", "hostage")) {
    const std::string b = "hostage.";
    r.Number(*hostage, b, "runDelay", c.hostageRunDelay, 0, 60);
    // The lower bound is 0.01 and not 0, so a run from the file has a duration above zero, while
    // the delay before it may be zero.
    r.Number(*hostage, b, "runDuration", c.hostageRunDuration, 0.01f, 60);
    r.Head(*hostage, b, c.hostageHead);
    if (const json* skin = r.Object(*hostage, b, "skin")) r.Skin(*skin, b + "skin.", c.hostageSkin);
  }
  if (const json* types = r.Object(doc, "", "types")) {
    static constexpr const char* kTypeNames[] = {"A", "B", "C", "D", "E", "F"};
    // Walks the file's own keys instead of the six known names, so a misspelt type is reported and
    // not passed over. "C" gives index 2; "G" leaves -1, is logged and skipped, and the remaining
    // types are still read.
    for (auto it = types->begin(); it != types->end(); ++it) {
      int index = -1;
      for (int i = 0; i < 6; ++i)
        if (it.key() == kTypeNames[i]) index = i;
      const std::string b = "types." + it.key();
      if (index < 0) {
        r.Bad(b, "is not an enemy type (A to F)");
        continue;
      }
      if (!it->is_object()) {
        r.Bad(b, "must be an object");
        continue;
      }
      r.Type(*it, b + ".", c.types[static_cast<std::size_t>(index)]);
    }
  }
  return c;
}

// An absent file gives only a warning, since the defaults are a full configuration; unusable
// contents are logged as an error in FromText. The path joined to the resource root is passed on
// for use in messages.
CharacterConfig CharacterConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    engine::Log::Warning("Character Config : " + path + " not found; defaults are used");
    return CharacterConfig{};
  }
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}

// Creates the shared object with built-in values on the first call and reads no file. It returns a
// reference, so assigning a loaded configuration through it changes what later callers see.
CharacterConfig& CharacterConfig::Current() {
  static CharacterConfig config;
  return config;
}
