/*
 * Converts the ad settings record to and from JSON and keeps one current copy for the whole
 * process, backed by the settings store. Stored and cloud texts both go through FromJson, the
 * stored one strictly and the cloud one with range errors forgiven. Get fills the cache on first
 * use, from the store if that text is readable and from the registered defaults otherwise, so
 * SetDefaults has to come before it to have an effect. Set replaces the cache and the stored text
 * together, and DropCache makes the next Get read the store again.
 */
#include "ads/ads_remote_settings.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace {

// An empty `current` means not loaded yet, which differs from a loaded record that happens to
// equal the defaults.
struct Cache {
  AdsRemoteSettings defaults;
  std::optional<AdsRemoteSettings> current;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
Cache& State() {
  static Cache cache;
  return cache;
}

// A number that reads but lies outside its range. With `outOfRange` the member goes back to its
// default and the complaint is collected; without it the whole text is refused.
bool CheckRange(const char* name, std::int32_t& value, std::int32_t fallback, AdsRemoteSettings::Range range,
                std::vector<std::string>* outOfRange, std::string& error) {
  // Both ends belong to the range. For a BannerRefreshRate of 601 against 1 to 600, the lenient
  // mode sets 10, adds a line and returns true; the strict mode returns false.
  if (value >= range.min && value <= range.max) return true;
  // Built before the value is overwritten, so that the message names the number that was read.
  const std::string why = std::string("'") + name + "' = " + std::to_string(value) + " is out of range (" +
                          std::to_string(range.min) + " to " + std::to_string(range.max) + ")";
  value = fallback;
  if (!outOfRange) {
    error = why;
    return false;
  }
  outOfRange->push_back(why + "; the default " + std::to_string(fallback) + " is used");
  return true;
}

}  // namespace

// A new member needs a line here and another in FromJson, or its value is lost at the next start.
std::string AdsRemoteSettings::ToJson() const {
  // Written member by member: the order of the text is part of its format.
  auto b = [](bool v) { return v ? "true" : "false"; };
  std::string s = "{";
  s += std::string("\"ShowInternetPopup\":") + b(ShowInternetPopup);
  s += std::string(",\"UseInAppReviewSDK\":") + b(UseInAppReviewSDK);
  s += std::string(",\"ShowFakeRatingPanel\":") + b(ShowFakeRatingPanel);
  s += std::string(",\"UseAdmobSDK\":") + b(UseAdmobSDK);
  s += std::string(",\"UseAdmobAppopen\":") + b(UseAdmobAppopen);
  s += std::string(",\"UseAdmobCollapsible\":") + b(UseAdmobCollapsible);
  s += ",\"NextInterstitialDelay\":" + std::to_string(NextInterstitialDelay);
  s += ",\"BannerRefreshRate\":" + std::to_string(BannerRefreshRate);
  s += ",\"MRecRefreshRate\":" + std::to_string(MRecRefreshRate);
  s += "}";
  return s;
}

std::optional<AdsRemoteSettings> AdsRemoteSettings::FromJson(std::string_view text, std::string* error,
                                                             std::vector<std::string>* outOfRange) {
  std::string why;
  // The JSON reader stops at a NUL byte and would take what comes before it for the whole text.
  if (text.find('\0') != std::string_view::npos) {
    if (error) *error = "the text holds a NUL byte";
    return std::nullopt;
  }
  std::optional<nlohmann::json> parsed = engine::ParseJsonText(text, &why);
  if (!parsed || !parsed->is_object()) {
    if (error) *error = parsed ? "not a JSON object" : "not a JSON object (" + why + ")";
    return std::nullopt;
  }
  const nlohmann::json& root = *parsed;
  // Starts from the defaults written in the struct, not from those given to SetDefaults, so a
  // member missing from the text takes the struct's value.
  AdsRemoteSettings r;
  // The first bad member is the reason the whole text is refused.
  const engine::JsonFields fields(root, "", [&why](const std::string& field, const std::string& rule) {
    if (why.empty()) why = "'" + field + "' " + rule;
  });
  // From here on an empty `why` means that no member was refused, so anything the parser may have
  // left in it has to go first.
  why.clear();
  for (auto [name, flag] :
       {std::pair{"ShowInternetPopup", &r.ShowInternetPopup},
        std::pair{"UseInAppReviewSDK", &r.UseInAppReviewSDK},
        std::pair{"ShowFakeRatingPanel", &r.ShowFakeRatingPanel}, std::pair{"UseAdmobSDK", &r.UseAdmobSDK},
        std::pair{"UseAdmobAppopen", &r.UseAdmobAppopen},
        std::pair{"UseAdmobCollapsible", &r.UseAdmobCollapsible}})
    fields.Flag(name, *flag);
  // The full 32-bit span is allowed at this step so that 4000 reaches CheckRange, where it can be
  // forgiven. A number such as 3000000000 fails here and refuses the text even when `outOfRange`
  // is given.
  constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
  for (auto [name, number] : {std::pair{"NextInterstitialDelay", &r.NextInterstitialDelay},
                              std::pair{"BannerRefreshRate", &r.BannerRefreshRate},
                              std::pair{"MRecRefreshRate", &r.MRecRefreshRate}})
    fields.Whole(name, *number, kMin, kMax, "a whole number of 32 bits");
  const bool ok = why.empty();
  const AdsRemoteSettings defaults;
  // The chain stops at the first failure in strict mode. With `outOfRange` CheckRange returns true
  // each time, so all three numbers are checked and corrected in one pass.
  const bool inRange = ok &&
                       CheckRange("NextInterstitialDelay", r.NextInterstitialDelay,
                                  defaults.NextInterstitialDelay, kDelayRange, outOfRange, why) &&
                       CheckRange("BannerRefreshRate", r.BannerRefreshRate, defaults.BannerRefreshRate,
                                  kRefreshRange, outOfRange, why) &&
                       CheckRange("MRecRefreshRate", r.MRecRefreshRate, defaults.MRecRefreshRate,
                                  kRefreshRange, outOfRange, why);
  if (!inRange) {
    if (error) *error = why;
    return std::nullopt;
  }
  return r;
}

void AdsRemoteSettings::SetDefaults(const AdsRemoteSettings& defaults) {
  State().defaults = defaults;
}

AdsRemoteSettings& AdsRemoteSettings::Get() {
  Cache& c = State();
  if (!c.current) {
    std::optional<AdsRemoteSettings> stored;
    if (engine::Prefs::HasKey(kStoreKey)) {
      const std::string text = engine::Prefs::GetString(kStoreKey);
      std::string error;
      // Read strictly: one bad number discards the stored record as a whole.
      stored = FromJson(text, &error);
      if (!stored)
        engine::Log::Error(std::string(kStoreKey) + " in the settings store is damaged (" + error +
                           "); starting from the default ad settings");
    }
    if (stored) {
      c.current = *stored;
    } else {
      // Taken when nothing is stored or the stored text is damaged. Writing the defaults replaces
      // the damaged text, so the same error does not return at the next start.
      c.current = c.defaults;
      engine::Prefs::SetString(kStoreKey, c.current->ToJson());
      engine::Prefs::Save();
    }
    engine::Log::Info("Local AdSettings : " + c.current->ToJson());
  }
  return *c.current;
}

// The ranges are not checked here. A record with a number outside them would work for this run,
// but the strict read in Get would refuse it at the next start.
void AdsRemoteSettings::Set(const AdsRemoteSettings& value) {
  Cache& c = State();
  c.current = value;
  const std::string json = value.ToJson();
  engine::Prefs::SetString(kStoreKey, json);
  engine::Log::Info("Cloud AdSettings : " + json);
}

bool AdsRemoteSettings::ApplyCloudText(std::string_view text) {
  // Without this check "{}" would parse as a record of pure defaults and replace the current
  // settings.
  if (text.size() <= 2) return false;
  std::string error;
  std::vector<std::string> outOfRange;
  // The cloud text is not merged with the current record: {"UseAdmobSDK":false} also puts the
  // other members back to the struct's defaults.
  std::optional<AdsRemoteSettings> cloud = FromJson(text, &error, &outOfRange);
  if (!cloud) {
    engine::Log::Error("Remote AdsSettings ignored: " + error);
    return false;
  }
  for (const std::string& line : outOfRange) engine::Log::Error("Remote AdsSettings: " + line);
  Set(*cloud);
  return true;
}

// The registered defaults and the stored text stay, so the next Get can rebuild the record from
// them.
void AdsRemoteSettings::DropCache() {
  State().current.reset();
}

bool AdsRemoteSettings::HasCache() {
  return State().current.has_value();
}
