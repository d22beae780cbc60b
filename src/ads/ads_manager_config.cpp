// The ads manager's configuration: the ad-unit identifiers and keys of the build, and the designer-set
// flags, positions and default ad settings read from assets/config/ads.json.
#include <nlohmann/json.hpp>

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "platform/engine/json/json_text.h"
#include "platform/sdk/service_settings.h"
#include "platform/sdk/services.h"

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

std::optional<MaxAdPosition> ParseMaxPosition(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= 0 && i <= 8) return static_cast<MaxAdPosition>(i);
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  for (int i = 0; i <= 8; ++i)
    if (v.get<std::string>() == sdk::ToString(static_cast<MaxAdPosition>(i)))
      return static_cast<MaxAdPosition>(i);
  return std::nullopt;
}

}  // namespace

std::vector<std::string> AdsManager::ApplyConfigJson(std::string_view text, std::string_view origin) {
  std::vector<std::string> errors;
  const std::string where(origin);
  nlohmann::json root = engine::ParseJsonText(text).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    errors.push_back(where + ": not a JSON object; the ads manager keeps its defaults");
    return errors;
  }
  auto bad = [&](const std::string& key, const std::string& why) {
    errors.push_back(where + ": '" + key + "' " + why + "; kept its default");
  };
  auto readBool = [&](const char* key, bool& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      bad(key, "must be true or false");
  };
  readBool("ShowAppopenOnLoad", ShowAppopenOnLoad);
  readBool("IsForFamily", IsForFamily);
  readBool("TestAds", TestAds);
  for (auto [key, field] : {std::pair{"BannerPos", &BannerPos}, std::pair{"MrecPos", &MrecPos}}) {
    auto it = root.find(key);
    if (it == root.end()) continue;
    if (auto pos = ParseMaxPosition(*it))
      *field = *pos;
    else
      bad(key, "must be a position name (TopLeft ... BottomRight) or 0..8");
  }
  if (auto it = root.find("BannerSize"); it != root.end()) {
    if (*it == "Full")
      BannerSize = BannerWidth::Full;
    else if (*it == "Half")
      BannerSize = BannerWidth::Half;
    else
      bad("BannerSize", "must be \"Full\" or \"Half\"");
  }
  if (auto it = root.find("BannerBgColor"); it != root.end()) {
    bool ok = it->is_array() && it->size() == 4;
    if (ok)
      for (auto& c : *it) ok = ok && c.is_number();
    if (ok)
      BannerBgColor = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                       (*it)[3].get<float>()};
    else
      bad("BannerBgColor", "must be four numbers [r, g, b, a]");
  }
  if (auto it = root.find("NextAppOpenDelay"); it != root.end()) {
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 3600)
      NextAppOpenDelay = it->get<std::int32_t>();
    else
      bad("NextAppOpenDelay", "must be whole seconds between 0 and 3600");
  }
  if (auto it = root.find("DefaultAdsSettings"); it != root.end()) {
    std::string why;
    if (auto settings = AdsRemoteSettings::FromJson(it->dump(), &why)) {
      DefaultAdsSettings = *settings;
      AdsRemoteSettings::SetDefaults(DefaultAdsSettings);
    } else {
      bad("DefaultAdsSettings", why);
    }
  }
  return errors;
}
