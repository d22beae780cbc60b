#include "platform/sdk/service_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/json/json_text.h"
#include "platform/sdk/redactor.h"

namespace sdk {
namespace {

struct Reader {
  const nlohmann::json& root;
  std::string_view origin;
  std::vector<std::string>& errors;

  const nlohmann::json* Find(std::string_view path) const {
    const nlohmann::json* node = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t dot = path.find('.', start);
      std::string part(
          path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
      if (!node->is_object()) return nullptr;
      auto it = node->find(part);
      if (it == node->end()) return nullptr;
      node = &*it;
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    return node;
  }

  void Text(std::string_view path, std::string& out, bool secret) const {
    const nlohmann::json* v = Find(path);
    if (!v) return;
    if (!v->is_string()) {
      errors.push_back(std::string(origin) + ": '" + std::string(path) + "' must be text");
      return;
    }
    out = v->get<std::string>();
    if (secret) Redactor::AddSecret(out);
  }
};

}  // namespace

ServiceSettings::LoadResult ServiceSettings::Parse(std::string_view text, std::string_view origin) {
  LoadResult result;
  std::string why;
  nlohmann::json root = engine::ParseJsonText(text, &why).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    result.errors.push_back(std::string(origin) + ": not a JSON object; the services start without keys" +
                            (why.empty() ? "" : " (" + why + ")"));
    return result;
  }
  Reader r{root, origin, result.errors};
  ServiceSettings& s = result.settings;
  r.Text("appMetrica.apiKey", s.appMetricaApiKey, true);
  r.Text("adjust.appToken", s.adjustAppToken, true);
  r.Text("adjust.environment", s.adjustEnvironment, false);
  r.Text("mediation.sdkKey", s.mediation.sdkKey, true);
  r.Text("mediation.banner", s.mediation.banner, true);
  r.Text("mediation.mrec", s.mediation.mrec, true);
  r.Text("mediation.interstitial", s.mediation.interstitial, true);
  r.Text("mediation.rewarded", s.mediation.rewarded, true);
  r.Text("mediation.appOpen", s.mediation.appOpen, true);
  r.Text("direct.appId", s.direct.appId, true);
  r.Text("direct.banner", s.direct.banner, true);
  r.Text("direct.interstitial", s.direct.interstitial, true);
  r.Text("direct.rewarded", s.direct.rewarded, true);
  r.Text("direct.appOpen", s.direct.appOpen, true);
  r.Text("direct.testUnits.banner", s.directTest.banner, false);
  r.Text("direct.testUnits.interstitial", s.directTest.interstitial, false);
  r.Text("direct.testUnits.rewarded", s.directTest.rewarded, false);
  r.Text("direct.testUnits.appOpen", s.directTest.appOpen, false);
  r.Text("direct.testUnits.nativeAd", s.directTest.nativeAd, false);
  r.Text("direct.testUnits.collapsibleBanner", s.directTest.collapsibleBanner, false);
  r.Text("privacyPolicyUrl", s.privacyPolicyUrl, false);
  r.Text("packageId", s.packageId, false);
  // The identifier becomes part of an address handed to the desktop's opener.
  for (char c : s.packageId) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) {
      result.errors.push_back(std::string(origin) +
                              ": 'packageId' may hold only letters, digits, '.' and '_'");
      s.packageId.clear();
      break;
    }
  }
  return result;
}

ServiceSettings::LoadResult ServiceSettings::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LoadResult result;
    result.errors.push_back(path + ": cannot open the service settings; the services start without keys");
    return result;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str(), path);
}

std::string ServiceSettings::StorePageUrl() const {
  if (packageId.empty()) return {};
  return "https://play.google.com/store/apps/details?id=" + packageId;
}

}  // namespace sdk
