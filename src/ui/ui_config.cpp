/*
 * Turns the interface's JSON settings into a UiConfig that is usable whatever the input. Load
 * reads the text and passes it to FromText, which starts from the defaults and lets a Reader
 * overwrite one field at a time, each within its range. A value that fails is logged and leaves
 * its field alone, so one mistake does not cost the rest of the file. Prices are fitted to the
 * number of skins at the end of reading, and again when UseSkins replaces the skins.
 */
#include "ui/ui_config.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "player/hero_body.h"

using json = nlohmann::json;

namespace {

// Reads single keys of one document and reports bad ones under the file's name. It keeps
// references to both the document and the name, so it must not outlive them; in FromText it is a
// local beside them.
class Reader {
 public:
  Reader(const json& doc, const std::string& file) : doc_(doc), file_(file) {}

  void Bad(const std::string& key, const std::string& why) const {
    engine::Log::Error("UI Config : " + file_ + ": " + key + ": " + why + "; the default is kept");
  }

  const json* Find(const char* key) const {
    auto it = doc_.find(key);
    return it == doc_.end() ? nullptr : &*it;
  }

  // Routes the complaints of the shared field reader through Bad, so they carry the same prefix
  // and file name as those of Prices. The callback holds this, so the result is for use while the
  // Reader lives.
  engine::JsonFields Fields() const {
    return engine::JsonFields(doc_, "",
                              [this](const std::string& key, const std::string& why) { Bad(key, why); });
  }

  void Number(const char* key, float& out, double min, double max) const {
    Fields().Number(key, out, min, max);
  }

  void Whole(const char* key, int& out, long long min, long long max) const {
    Fields().Whole(key, out, min, max);
  }

  void Text(const char* key, std::string& out) const { Fields().Text(key, out); }

  void Colour(const char* key, engine::Color& out) const { Fields().Colour(key, out); }

  void Vector2(const char* key, engine::Vec2& out, double min, double max) const {
    // Read into a scratch pair first: out changes only when both numbers are accepted, never by
    // half.
    float xy[2];
    if (Fields().Numbers(key, xy, 2, min, max)) out = {xy[0], xy[1]};
  }

  // Takes the whole list or none of it. An absent key is no error and returns silently.
  void Prices(const char* key, std::vector<int>& out) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_array() || v->empty()) return Bad(key, "must be a list of prices");
    // Collected aside so that a bad entry leaves out untouched: [0, 150, -5] is reported as
    // skinPrices[2] and the default list stays.
    std::vector<int> prices;
    for (std::size_t i = 0; i < v->size(); ++i) {
      const json& p = (*v)[i];
      // The type is tested before the value is fetched. A price written as 150.0 is a float to the
      // JSON library and is refused.
      if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 1000000)
        return Bad(std::string(key) + "[" + std::to_string(i) + "]",
                   "must be a whole number of coins from 0 to 1000000");
      prices.push_back(p.get<int>());
    }
    out = std::move(prices);
  }

 private:
  const json& doc_;
  const std::string& file_;
};

// One price per skin: a short list repeats its last price, a long one is cut, and a line says so.
void FitPrices(UiConfig& c, const std::string& where) {
  if (c.skinPrices.size() == c.skins.size()) return;
  engine::Log::Error("UI Config : " + where + ": skinPrices: must have one price per skin (" +
                     std::to_string(c.skins.size()) + "); the list is fitted");
  // With six skins, {0, 100, 300} becomes {0, 100, 300, 300, 300, 300}, and a list of eight keeps
  // its first six. An empty list is filled with 0.
  c.skinPrices.resize(c.skins.size(), c.skinPrices.empty() ? 0 : c.skinPrices.back());
}

}  // namespace

std::vector<SkinLook> SkinLooksOf(const std::vector<HeroSkinDef>& skins) {
  std::vector<SkinLook> looks;
  looks.reserve(skins.size());
  for (const HeroSkinDef& s : skins)
    looks.push_back({s.name, s.palette.suit, s.palette.accent, s.palette.eyes, s.mask});
  return looks;
}

std::vector<SkinLook> DefaultSkinLooks() {
  return SkinLooksOf(DefaultHeroSkins());
}

void UiConfig::UseSkins(const std::vector<HeroSkinDef>& heroSkins) {
  // An empty list is ignored, so the looks and prices already held stay in place.
  if (heroSkins.empty()) return;
  skins = SkinLooksOf(heroSkins);
  FitPrices(*this, "skins of config/player.json");
}

UiConfig UiConfig::FromText(const std::string& file, const std::string& text) {
  UiConfig c;
  std::string why;
  // A failed parse becomes a discarded value, so bad syntax and a valid document of the wrong
  // kind, such as [1, 2], take the same exit below.
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("UI Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  Reader r(doc, file);
  r.Vector2("referenceResolution", c.referenceResolution, 100, 10000);
  r.Number("matchWidthOrHeight", c.matchWidthOrHeight, 0, 1);
  r.Text("title", c.title);
  r.Number("cornerRadius", c.cornerRadius, 0, 200);
  r.Number("buttonHeight", c.buttonHeight, 40, 600);
  r.Number("titleFontSize", c.titleFontSize, 8, 400);
  r.Number("buttonFontSize", c.buttonFontSize, 8, 400);
  r.Number("labelFontSize", c.labelFontSize, 8, 400);
  r.Number("smallFontSize", c.smallFontSize, 8, 400);

  r.Colour("backdrop", c.backdrop);
  r.Colour("card", c.card);
  r.Colour("play", c.play);
  r.Colour("action", c.action);
  r.Colour("reward", c.reward);
  r.Colour("danger", c.danger);
  r.Colour("muted", c.muted);
  r.Colour("text", c.text);
  r.Colour("darkText", c.darkText);
  r.Colour("coin", c.coin);
  r.Colour("hitFlash", c.hitFlash);

  r.Whole("rewardAmount", c.rewardAmount, 0, 1000000);
  // The same 2 to 5 that UI_XRewardPanel::ZoneMultiplier gives for its zones.
  r.Whole("startMultiplier", c.startMultiplier, 2, 5);
  r.Prices("skinPrices", c.skinPrices);
  if (doc.contains("skins"))
    engine::Log::Warning("UI Config : " + file +
                         ": skins: left unread; the shop sells the hero's skins of config/player.json");
  // Must follow the reading of skinPrices. At this point skins still holds the default looks, so
  // the list is fitted to their number.
  FitPrices(c, file);

  r.Whole("coinPoolSize", c.coinPoolSize, 0, 200);
  r.Whole("coinsPerBurst", c.coinsPerBurst, 0, 1000);
  r.Number("coinInitDelay", c.coinInitDelay, 0, 60);
  r.Number("coinSpread", c.coinSpread, 0, 2000);
  r.Number("coinInterval", c.coinInterval, 0, 10);
  r.Number("coinSpeed", c.coinSpeed, 0.01, 100);
  r.Number("coinDelay", c.coinDelay, 0, 10);
  r.Number("coinSize", c.coinSize, 4, 400);

  r.Number("backgroundVolume", c.backgroundVolume, 0, 1);
  r.Number("effectsVolume", c.effectsVolume, 0, 1);
  return c;
}

// A missing file is only a warning, while unusable content is an error from FromText; either way
// the caller gets a complete configuration.
UiConfig UiConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    engine::Log::Warning("UI Config : " + path + " not found; defaults are used");
    return UiConfig{};
  }
  // The full path goes along only to name the file in log lines.
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}
