/*
 * Turns JSON text into a WebConfig and copies its values onto web components. A WebConfig starts
 * out with its defaults and the readers overwrite only what is present and valid, so one bad entry
 * does not affect the others. Layers stay names while the file is read; LayerMaskOf and LayerOf
 * turn them into masks and numbers when the values are applied, so the scene must have named its
 * layers by then.
 */
#include "web/web_config.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/layers.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"
#include "web/throwable_projectile.h"

using json = nlohmann::json;

namespace {

void Bad(const std::string& file, const std::string& key, const std::string& why) {
  engine::Log::Error("Web Config : " + file + ": " + key + ": " + why + "; the default is kept");
}

// The callback refers to `file`, so the returned reader must not outlive that string; Number and
// Whole use it up within one statement.
engine::JsonFields Fields(const json& section, const std::string& file, const std::string& prefix) {
  return engine::JsonFields(section, prefix,
                            [&file](const std::string& key, const std::string& why) { Bad(file, key, why); });
}

// A finite number within [min, max]; anything else is named and the default kept.
void Number(const json& section, const std::string& file, const std::string& prefix, const char* key,
            float min, float max, float& out) {
  Fields(section, file, prefix).Number(key, out, min, max);
}

void Whole(const json& section, const std::string& file, const std::string& prefix, const char* key, int min,
           int max, int& out) {
  Fields(section, file, prefix).Whole(key, out, min, max);
}

// A nested object, or nothing (named when it is there but not an object).
const json* Section(const json& doc, const std::string& file, const char* key) {
  auto it = doc.find(key);
  // An absent section is normal and is not logged.
  if (it == doc.end()) return nullptr;
  if (!it->is_object()) {
    Bad(file, key, "must be an object");
    return nullptr;
  }
  // Points into the parsed document, so it is valid only as long as that document lives.
  return &*it;
}

// Outer limit for forces and offsets that have no natural bound.
constexpr float kBig = 1e6f;

// A list of layer names (or a single name for `single`).
void Names(const json& s, const std::string& file, const std::string& p, const char* key,
           std::vector<std::string>& out) {
  auto it = s.find(key);
  if (it == s.end()) return;
  if (!it->is_array()) return Bad(file, p + key, "must be a list of layer names");
  // Collected apart from `out`, so a bad entry late in the list leaves the default whole:
  // ["Default", 3] changes nothing. An empty list is accepted and later gives an empty mask.
  std::vector<std::string> names;
  for (const json& n : *it) {
    if (!n.is_string()) return Bad(file, p + key, "must be a list of layer names");
    names.push_back(n.get<std::string>());
  }
  out = std::move(names);
}

void Name(const json& s, const std::string& file, const std::string& p, const char* key, std::string& out) {
  auto it = s.find(key);
  if (it == s.end()) return;
  if (!it->is_string()) return Bad(file, p + key, "must be a layer name");
  out = it->get<std::string>();
}

// Serves both loose props and body parts; `p` only tells the two sections apart in messages. The
// offset may be negative, the forces may not.
void ReadGrabbable(const json& s, const std::string& file, const std::string& p, GrabbableDefaults& out) {
  Number(s, file, p, "isGrabbedOffset", -kBig, kBig, out.isGrabbedOffset);
  Number(s, file, p, "GrabbedMovementForce", 0, kBig, out.GrabbedMovementForce);
  Number(s, file, p, "OnExitGrabForce", 0, kBig, out.OnExitGrabForce);
}

}  // namespace

WebConfig WebConfig::FromText(const std::string& file, const std::string& text) {
  WebConfig c;
  std::string why;
  // A failed parse becomes a discarded value, so the test below covers it together with text that
  // parses but is not an object, such as [1, 2].
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Web Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  // With {"shooter": {"hitDamage": 40}} only hitDamage changes; throwForce stays at 35 and the
  // sections below are passed over.
  if (const json* s = Section(doc, file, "shooter")) {
    const std::string p = "shooter.";
    Number(*s, file, p, "throwForce", 0, kBig, c.throwForce);
    Number(*s, file, p, "throwUpwardForce", -kBig, kBig, c.throwUpwardForce);
    Whole(*s, file, p, "hitDamage", 0, 1000000, c.hitDamage);
    Number(*s, file, p, "grapplingCd", 0, 60, c.grapplingCd);
    Number(*s, file, p, "grappleDelayTime", 0, 60, c.grappleDelayTime);
    Number(*s, file, p, "maxGrappleDistance", 0, 10000, c.maxGrappleDistance);
  }
  if (const json* s = Section(doc, file, "projectile")) {
    Number(*s, file, "projectile.", "speed", 0, 1000, c.projectileSpeed);
  }
  if (const json* s = Section(doc, file, "grabbable")) ReadGrabbable(*s, file, "grabbable.", c.grabbable);
  if (const json* s = Section(doc, file, "explosion")) {
    const std::string p = "explosion.";
    Number(*s, file, p, "explosionForce", 0, kBig, c.explosion.explosionForce);
    Number(*s, file, p, "explosionRadius", 0, 1000, c.explosion.explosionRadius);
  }
  // Body parts have defaults of their own, so a value left out here keeps theirs (a pull of 1500,
  // for example) and does not fall back to the "grabbable" section.
  if (const json* s = Section(doc, file, "ragdollPart")) {
    ReadGrabbable(*s, file, "ragdollPart.", c.ragdollPart);
    Number(*s, file, "ragdollPart.", "hitForce", 0, kBig, c.ragdollHitForce);
  }
  // Only the JSON types are checked here; a misspelt layer name is noticed when the values are
  // applied.
  if (const json* s = Section(doc, file, "layers")) {
    const std::string p = "layers.";
    Names(*s, file, p, "grappleable", c.layers.grappleable);
    Names(*s, file, p, "ground", c.layers.ground);
    Names(*s, file, p, "explosionTriggers", c.layers.explosionTriggers);
    Names(*s, file, p, "exploding", c.layers.exploding);
    Name(*s, file, p, "props", c.layers.props);
    Name(*s, file, p, "projectile", c.layers.projectile);
  }
  return c;
}

WebConfig WebConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    // A missing file is only a warning, while a damaged one is logged as an error by FromText.
    engine::Log::Warning("Web Config : " + path + " not found; defaults are used");
    return WebConfig{};
  }
  // The full path is passed along so that messages name the actual file.
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}

// Values are copied, so a later change to the config reaches the shooter only when this is called
// again.
void ApplyWebConfig(const WebConfig& config, ThrowAndGrab& shooter) {
  shooter.throwForce = config.throwForce;
  shooter.throwUpwardForce = config.throwUpwardForce;
  shooter.hitDamage = config.hitDamage;
  shooter.grapplingCd = config.grapplingCd;
  shooter.grappleDelayTime = config.grappleDelayTime;
  shooter.maxGrappleDistance = config.maxGrappleDistance;
  // Replaces the shooter's own mask, which is everything but one layer, with just the named
  // layers. If none of the names is known the mask is 0 and the aim finds nothing.
  shooter.whatIsGrappleable = LayerMaskOf(config.layers.grappleable, "layers.grappleable");
}

void ApplyWebConfig(const WebConfig& config, ThrowableProjectile& projectile) {
  projectile.speed = config.projectileSpeed;
}

// The overload is chosen by the declared type of the argument: a prop passed as a Grabbable& ends
// up here and does not get its blast values or layers.
void ApplyWebConfig(const WebConfig& config, Grabbable& target) {
  target.ApplyDefaults(config.grabbable);
}

void ApplyWebConfig(const WebConfig& config, GrabbableObject& prop) {
  prop.ApplyDefaults(config.grabbable);
  prop.explosionForce = config.explosion.explosionForce;
  prop.explosionRadius = config.explosion.explosionRadius;
  prop.groundLayer = LayerMaskOf(config.layers.ground, "layers.ground");
  prop.explosionLayers = LayerMaskOf(config.layers.explosionTriggers, "layers.explosionTriggers");
  prop.explodingObjectsLayer = LayerMaskOf(config.layers.exploding, "layers.exploding");
}

// Takes the ragdollPart values, not the grabbable ones, because a pull meant for a crate is far
// too weak for a whole body.
void ApplyWebConfig(const WebConfig& config, GrabbableRagdollPart& part) {
  part.ApplyDefaults(config.ragdollPart);
  part.hitForce = config.ragdollHitForce;
}

// Radius, mass, tag and colour keep the defaults of the definition. The template copies the
// definition, so the config has to be read before the template is made.
ThrowableProjectileDef ProjectileDefOf(const WebConfig& config) {
  ThrowableProjectileDef def;
  def.layer = LayerOf(config.layers.projectile, "layers.projectile");
  def.speed = config.projectileSpeed;
  return def;
}

std::uint32_t LayerMaskOf(const std::vector<std::string>& names, const char* what) {
  // One bit per layer, combined: layers 0 and 2 give 1 | 4 = 5. A repeated name changes nothing.
  std::uint32_t mask = 0;
  for (const std::string& name : names) {
    const int layer = engine::Layers::NameToLayer(name);
    if (layer < 0) {
      engine::Log::Error(std::string("Web Config : ") + what + ": no layer is named \"" + name + "\"");
      // Skips just this name, so one misspelling does not cost the remaining layers.
      continue;
    }
    mask |= engine::LayerMask::Of(layer).value;
  }
  return mask;
}

int LayerOf(const std::string& name, const char* what) {
  const int layer = engine::Layers::NameToLayer(name);
  if (layer >= 0) return layer;
  // An object must be on some layer, so unlike a mask this cannot simply leave the name out. A
  // misspelt projectile layer puts webs on Default, which the default aim mask includes.
  engine::Log::Error(std::string("Web Config : ") + what + ": no layer is named \"" + name +
                     "\"; Default is used");
  return engine::Layers::kDefault;
}
