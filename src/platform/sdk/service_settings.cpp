/*
 * Turns the settings text into a ServiceSettings plus a list of error lines. Load reads the file
 * and passes its text to Parse, which goes through the sections and registers keys and units with
 * the Redactor as it reads them. Problems are collected, not thrown, so a caller gets a usable
 * result even when ok() is false. Load the settings before anything logs these values, since
 * masking works only from registration on.
 */
#include "platform/sdk/service_settings.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/sdl/asset_file.h"
#include "platform/sdk/redactor.h"

namespace sdk {
ServiceSettings::LoadResult ServiceSettings::Parse(std::string_view text, std::string_view origin) {
  LoadResult result;
  std::string why;
  // A parse failure becomes a discarded value, so it ends in the same branch as valid JSON of
  // another kind, such as [1]. The parser's reason is added in brackets only if it gave one.
  nlohmann::json root = engine::ParseJsonText(text, &why).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    result.errors.push_back(std::string(origin) + ": not a JSON object; the services start without keys" +
                            (why.empty() ? "" : " (" + why + ")"));
    return result;
  }
  // A complaint about one field becomes an error line and the reading goes on, so one load can
  // report several fields.
  const engine::JsonFields r(root, "", [&](const std::string& field, const std::string& why) {
    result.errors.push_back(std::string(origin) + ": '" + field + "' " + why);
  });
  ServiceSettings& s = result.settings;
  // Keys and unit identifiers stay out of every log line from here on.
  auto secret = [](const engine::JsonFields& section, std::string_view key, std::string& out) {
    // A value is registered only when Text reports that it was read.
    if (section.Text(key, out)) Redactor::AddSecret(out);
  };
  secret(r.Section("appMetrica"), "apiKey", s.appMetricaApiKey);
  const engine::JsonFields adjust = r.Section("adjust");
  secret(adjust, "appToken", s.adjustAppToken);
  // Read without registering: masking an ordinary word such as "sandbox" would alter unrelated log
  // lines.
  adjust.Text("environment", s.adjustEnvironment);
  const engine::JsonFields mediation = r.Section("mediation");
  // Each pair joins a JSON member name to the field it fills, so a new unit needs a pair here to
  // be both read and masked.
  for (auto [key, unit] :
       {std::pair{"sdkKey", &s.mediation.sdkKey}, std::pair{"banner", &s.mediation.banner},
        std::pair{"mrec", &s.mediation.mrec}, std::pair{"interstitial", &s.mediation.interstitial},
        std::pair{"rewarded", &s.mediation.rewarded}, std::pair{"appOpen", &s.mediation.appOpen}})
    secret(mediation, key, *unit);
  const engine::JsonFields direct = r.Section("direct");
  for (auto [key, unit] :
       {std::pair{"appId", &s.direct.appId}, std::pair{"banner", &s.direct.banner},
        std::pair{"interstitial", &s.direct.interstitial}, std::pair{"rewarded", &s.direct.rewarded},
        std::pair{"appOpen", &s.direct.appOpen}})
    secret(direct, key, *unit);
  // The networks' published test units are no secret.
  const engine::JsonFields testUnits = direct.Section("testUnits");
  for (auto [key, unit] :
       {std::pair{"banner", &s.directTest.banner}, std::pair{"interstitial", &s.directTest.interstitial},
        std::pair{"rewarded", &s.directTest.rewarded}, std::pair{"appOpen", &s.directTest.appOpen},
        std::pair{"nativeAd", &s.directTest.nativeAd},
        std::pair{"collapsibleBanner", &s.directTest.collapsibleBanner}})
    testUnits.Text(key, *unit);
  r.Text("privacyPolicyUrl", s.privacyPolicyUrl);
  r.Text("packageId", s.packageId);
  // The identifier becomes part of an address handed to the desktop's opener.
  for (char c : s.packageId) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) {
      result.errors.push_back(std::string(origin) +
                              ": 'packageId' may hold only letters, digits, '.' and '_'");
      // A single bad character, such as the '-' in "com.a-b", drops the whole identifier, and
      // StorePageUrl then returns an empty address. The loop stops there, so there is one error
      // line however many characters are wrong. An empty identifier passes without an error.
      s.packageId.clear();
      break;
    }
  }
  return result;
}

ServiceSettings::LoadResult ServiceSettings::Load(const std::string& path) {
  std::optional<std::string> text = engine::ReadAssetFile(path);
  if (!text) {
    LoadResult result;
    // The settings keep their defaults here, and the error line makes ok() false.
    result.errors.push_back(path + ": cannot open the service settings; the services start without keys");
    return result;
  }
  return Parse(*text, path);
}

std::string ServiceSettings::StorePageUrl() const {
  if (packageId.empty()) return {};
  return "https://play.google.com/store/apps/details?id=" + packageId;
}

}  // namespace sdk
