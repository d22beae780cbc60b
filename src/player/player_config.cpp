/*
 * Turns JSON text into a PlayerConfig and copies its values onto components. Load reads the
 * resource and passes it to FromText, which starts from a default-built config and has Reader
 * overwrite one field at a time, so absent sections and rejected values keep their defaults. Skins
 * are handled apart: their list is built whole and replaces the default one only if at least one
 * entry is usable. Each ApplyPlayerConfig overload then serves one component type.
 */
#include "player/player_config.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "player/fixed_touch_field.h"
#include "player/focus_on_object.h"
#include "player/movement_controller.h"
#include "player/player_controller.h"

using json = nlohmann::json;

namespace {

// Holds the file name by reference, so a Reader must not outlive that string; FromText keeps one
// only for the length of its call.
struct Reader {
  const std::string& file;

  void Bad(const std::string& key, const std::string& why) const {
    engine::Log::Error("Player Config : " + file + ": " + key + ": " + why + "; the default is kept");
  }

  // The callback captures this Reader, so the returned object must not outlive it.
  engine::JsonFields Fields(const json& section, const std::string& prefix) const {
    return engine::JsonFields(section, prefix,
                              [this](const std::string& key, const std::string& why) { Bad(key, why); });
  }

  void Number(const json& section, const std::string& prefix, const char* key, float min, float max,
              float& out) const {
    Fields(section, prefix).Number(key, out, min, max);
  }

  void Whole(const json& section, const std::string& prefix, const char* key, int min, int max,
             int& out) const {
    Fields(section, prefix).Whole(key, out, min, max);
  }

  void Flag(const json& section, const std::string& prefix, const char* key, bool& out) const {
    Fields(section, prefix).Flag(key, out);
  }

  // [x, y] of numbers in [min, max].
  void Pair(const json& section, const std::string& prefix, const char* key, float min, float max,
            engine::Vec2& out) const {
    float xy[2];
    // Going through xy leaves out untouched when the read fails, and the uninitialised array is
    // then never used.
    if (Fields(section, prefix).Numbers(key, xy, 2, min, max)) out = {xy[0], xy[1]};
  }

  const json* Section(const json& doc, const char* key) const {
    auto it = doc.find(key);
    // An absent section is silent and simply means defaults, whereas one of the wrong type is
    // logged. The pointer returned on success points into doc and is valid only as long as doc is.
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      Bad(key, "must be an object");
      return nullptr;
    }
    return &*it;
  }

  // Only a non-object entry or a missing or empty name rejects the skin. A bad colour or flag
  // leaves that field at HeroSkinDef's own initial value, not at that of the default skin in the
  // same place, and the entry still counts as usable.
  std::optional<HeroSkinDef> Skin(const json& entry, const std::string& path) const {
    if (!entry.is_object()) {
      Bad(path, "must be an object; the default skin of this place is kept");
      return std::nullopt;
    }
    HeroSkinDef def;
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
      Bad(path + ".name", "must be a non-empty text; the default skin of this place is kept");
      return std::nullopt;
    }
    def.name = name->get<std::string>();
    const std::pair<const char*, engine::Color*> colours[] = {{"suit", &def.palette.suit},
                                                              {"accent", &def.palette.accent},
                                                              {"skin", &def.palette.skin},
                                                              {"eyes", &def.palette.eyes}};
    // The palette's colours have always been opaque: no alpha written.
    const engine::JsonFields fields = Fields(entry, path + ".");
    for (auto [key, colour] : colours) fields.Colour(key, *colour, false);
    Flag(entry, path + ".", "mask", def.mask);
    Flag(entry, path + ".", "gauntlets", def.gauntlets);
    return def;
  }
};

}  // namespace

PlayerConfig PlayerConfig::FromText(const std::string& file, const std::string& text) {
  PlayerConfig c;
  const Reader r{file};
  std::string why;
  // A failed parse becomes a discarded value, so the test below covers both it and a root that is
  // not an object.
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Player Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  if (const json* s = r.Section(doc, "path")) {
    r.Number(*s, "path.", "walkSpeed", 0.1f, 50, c.walkSpeed);
    r.Whole(*s, "path.", "startIndex", 0, 100000, c.startIndex);
    r.Number(*s, "path.", "turnSpeed", 0, 100000, c.turnSpeed);
  }
  if (const json* s = r.Section(doc, "hands")) {
    r.Number(*s, "hands.", "targetRotationSpeed", 0, 1000, c.targetRotationSpeed);
    // The minimum above 0 keeps a config from selecting the every-frame search that
    // PlayerController runs when this time is 0.
    r.Number(*s, "hands.", "updateTargetTime", 0.02f, 60, c.updateTargetTime);
  }
  if (const json* s = r.Section(doc, "touchField"))
    r.Flag(*s, "touchField.", "isChangeInPos", c.touchDeltaPerStep);
  if (const json* s = r.Section(doc, "patrol")) {
    r.Number(*s, "patrol.", "directionDuration", 0, 600, c.patrolDirectionDuration);
    r.Number(*s, "patrol.", "directionDelay", 0.05f, 600, c.patrolDirectionDelay);
  }
  if (const json* s = r.Section(doc, "focus")) {
    r.Pair(*s, "focus.", "focusSize", 0, 10000, c.focusSize);
    r.Number(*s, "focus.", "autoDisableTime", 0, 600, c.focusAutoDisableTime);
  }
  auto skins = doc.find("skins");
  if (skins != doc.end()) {
    if (!skins->is_array() || skins->empty()) {
      r.Bad("skins", "must be a non-empty list of skins");
    } else {
      // A stored "CurrentSkin" and "SkinNUnlocked" name skins by place, so a broken entry keeps its
      // place (with the default skin there) instead of shifting every later skin down by one.
      const std::vector<HeroSkinDef> defaults = DefaultHeroSkins();
      std::vector<HeroSkinDef> list;
      bool usable = false;
      for (std::size_t i = 0; i < skins->size(); ++i) {
        if (auto def = r.Skin((*skins)[i], "skins[" + std::to_string(i) + "]")) {
          list.push_back(std::move(*def));
          usable = true;
        } else {
          // With three defaults, a broken entry 1 gets defaults[1], while a broken entry 4 gets
          // defaults[2] with " 4" added to its name, which tells repeated fallbacks apart.
          // DefaultHeroSkins must return at least one skin, because size() - 1 would wrap round on
          // an empty list.
          HeroSkinDef fallback = defaults[std::min(i, defaults.size() - 1)];
          if (i >= defaults.size()) fallback.name += " " + std::to_string(i);
          list.push_back(std::move(fallback));
        }
      }
      // A list made up of fallbacks alone is dropped, so c.skins keeps the default list and its
      // length.
      if (!usable)
        r.Bad("skins", "holds no usable skin");
      else
        c.skins = std::move(list);
    }
  }
  return c;
}

PlayerConfig PlayerConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    engine::Log::Warning("Player Config : " + path + " not found; defaults are used");
    return PlayerConfig{};
  }
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}

void ApplyPlayerConfig(const PlayerConfig& config, PlayerController& player) {
  player.targetRotationSpeed = config.targetRotationSpeed;
  player.updateTargetTime = config.updateTargetTime;
}

// Must run before PlayerController::Init, which places the hero at the waypoint given by the
// follower's startIndex.
void ApplyPlayerConfig(const PlayerConfig& config, engine::PathFollower& follower) {
  follower.speed = config.walkSpeed;
  follower.startIndex = config.startIndex;
  follower.faceAlongPath = true;
  follower.keepUpright = true;
  follower.turnSpeed = config.turnSpeed;
}

void ApplyPlayerConfig(const PlayerConfig& config, FixedTouchField& field) {
  field.isChangeInPos = config.touchDeltaPerStep;
}

// Begin reads directionDelay when it starts the timer, so a delay copied later waits for the next
// Begin; directionDuration is read afresh at every turn.
void ApplyPlayerConfig(const PlayerConfig& config, MovementController& patrol) {
  patrol.directionDuration = config.patrolDirectionDuration;
  patrol.directionDelay = config.patrolDirectionDelay;
}

void ApplyPlayerConfig(const PlayerConfig& config, FocusOnObject& marker) {
  marker.focusSize = config.focusSize;
  marker.autoDisableTime = config.focusAutoDisableTime;
}
