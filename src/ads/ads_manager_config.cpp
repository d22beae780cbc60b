// The ads manager's configuration: the ad-unit identifiers and keys of the build, and the designer-set
// flags, positions and default ad settings read from assets/config/ads.json.
#include <limits>
#include <nlohmann/json.hpp>

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/sdk/service_settings.h"
#include "platform/sdk/services.h"

// Overwrites each field without a check, so an identifier left empty in the settings ends up empty
// here too. It has to run before InitializeAdmob, which clears the units of a network or format
// that is switched off: a later call would bring those units back.
void AdsManager::ApplyServiceSettings(const sdk::ServiceSettings& settings) {
  AppID = settings.direct.appId;
  BannerID = settings.direct.banner;
  InterstitialID = settings.direct.interstitial;
  RewardedID = settings.direct.rewarded;
  AppOpenID = settings.direct.appOpen;
  MaxSDKKey = settings.mediation.sdkKey;
  MaxBanner = settings.mediation.banner;
  MaxMrec = settings.mediation.mrec;
  MaxInterstitial = settings.mediation.interstitial;
  MaxRewarded = settings.mediation.rewarded;
  MaxAppopen = settings.mediation.appOpen;
  PrivacyPolicy = settings.privacyPolicyUrl;
  AdConstants::SetAdmobTestUnits(settings.directTest);
}

namespace {

// Accepts either form of a position: an integer from 0 to 8 or a name. The range is checked before
// the cast, so 9 or -1 gives no value instead of an enumerator that does not exist. A number
// written as 4.0 is not an integer to the JSON library and is refused as well.
std::optional<MaxAdPosition> ParseMaxPosition(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= 0 && i <= 8) return static_cast<MaxAdPosition>(i);
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  // The names are taken from sdk::ToString, so there is no second list to keep in step. The match
  // is exact, letter case included.
  for (int i = 0; i <= 8; ++i)
    if (v.get<std::string>() == sdk::ToString(static_cast<MaxAdPosition>(i)))
      return static_cast<MaxAdPosition>(i);
  return std::nullopt;
}

}  // namespace

// Applies what it can and collects one complaint for each problem: a bad member leaves its own
// field as it was and the reading goes on. An empty result means that nothing was refused.
std::vector<std::string> AdsManager::ApplyConfigJson(std::string_view text, std::string_view origin) {
  std::vector<std::string> errors;
  const std::string where(origin);
  // A failed parse is folded into a discarded value, so the one check below covers both unreadable
  // text and JSON of another kind, such as an array.
  nlohmann::json root = engine::ParseJsonText(text).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    errors.push_back(where + ": not a JSON object; the ads manager keeps its defaults");
    return errors;
  }
  auto bad = [&](const std::string& key, const std::string& why) {
    errors.push_back(where + ": '" + key + "' " + why + "; kept its default");
  };
  const engine::JsonFields fields(root, "", bad);
  fields.Flag("ShowAppopenOnLoad", ShowAppopenOnLoad);
  fields.Flag("IsForFamily", IsForFamily);
  fields.Flag("TestAds", TestAds);
  for (auto [key, field] : {std::pair{"BannerPos", &BannerPos}, std::pair{"MrecPos", &MrecPos}}) {
    const nlohmann::json* v = fields.Find(key);
    if (!v) continue;
    if (auto pos = ParseMaxPosition(*v))
      *field = *pos;
    else
      bad(key, "must be a position name (TopLeft ... BottomRight) or 0..8");
  }
  // In the order of the enumeration, so that the index is the value.
  int width = 0;
  // Choice writes to a temporary, so BannerSize changes just when a listed word was found.
  if (fields.Choice("BannerSize", width, {"Full", "Half"})) BannerSize = static_cast<BannerWidth>(width);
  // Any finite numbers, as the banner's backdrop always took them.
  constexpr double kAnyNumber = std::numeric_limits<double>::max();
  // Read into a local array first, so a refused list cannot leave a half-changed colour behind.
  float colour[4];
  if (fields.Numbers("BannerBgColor", colour, 4, -kAnyNumber, kAnyNumber, "four numbers [r, g, b, a]"))
    BannerBgColor = {colour[0], colour[1], colour[2], colour[3]};
  fields.Whole("NextAppOpenDelay", NextAppOpenDelay, 0, 3600, "whole seconds between 0 and 3600");
  // The nested object goes back to text so that FromJson applies its own rules. No range list is
  // passed, so a single number out of range, such as a NextInterstitialDelay of 4000, refuses the
  // whole block.
  if (auto it = root.find("DefaultAdsSettings"); it != root.end()) {
    std::string why;
    if (auto settings = AdsRemoteSettings::FromJson(it->dump(), &why)) {
      DefaultAdsSettings = *settings;
      // Registered as the fallback for AdsRemoteSettings::Get. A record that is already cached or
      // stored is not changed by it.
      AdsRemoteSettings::SetDefaults(DefaultAdsSettings);
    } else {
      bad("DefaultAdsSettings", why);
    }
  }
  return errors;
}
