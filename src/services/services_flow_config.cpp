#include "services/services_flow_config.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_text.h"

namespace {

using Json = nlohmann::json;

struct Reader {
  const Json& root;
  std::string origin;
  std::vector<std::string>& errors;

  void Error(const std::string& member, const std::string& why) {
    errors.push_back(origin + ": " + member + ": " + why);
  }
  void Read(const char* member, float& out, float minValue) {
    auto it = root.find(member);
    if (it == root.end()) return;
    if (!it->is_number()) return Error(member, "expected a number");
    const float v = it->get<float>();
    if (!(v >= minValue)) return Error(member, "must be at least " + std::to_string(minValue));
    out = v;
  }
  void Read(const char* member, bool& out) {
    auto it = root.find(member);
    if (it == root.end()) return;
    if (!it->is_boolean()) return Error(member, "expected true or false");
    out = it->get<bool>();
  }
  void Read(const char* member, std::string& out, bool allowEmpty = true) {
    auto it = root.find(member);
    if (it == root.end()) return;
    if (!it->is_string()) return Error(member, "expected a text");
    std::string v = it->get<std::string>();
    if (!allowEmpty && v.empty()) return Error(member, "must not be empty");
    out = std::move(v);
  }
  void ReadVisibility(const char* member, InternetPanelManager::PopupStatus& out) {
    auto it = root.find(member);
    if (it == root.end()) return;
    using S = InternetPanelManager::PopupStatus;
    if (it->is_string()) {
      const std::string v = it->get<std::string>();
      if (v == "OnDemand") return void(out = S::OnDemand);
      if (v == "OnUpdateLoop") return void(out = S::OnUpdateLoop);
      if (v == "OnSceneChange") return void(out = S::OnSceneChange);
    }
    Error(member, "expected \"OnDemand\", \"OnUpdateLoop\" or \"OnSceneChange\"");
  }
};

}  // namespace

ServicesFlowConfig::LoadResult ServicesFlowConfig::Parse(std::string_view text, std::string_view origin) {
  LoadResult result;
  std::string why;
  Json root = engine::ParseJsonText(text, &why).value_or(Json(Json::value_t::discarded));
  if (root.is_discarded() || !root.is_object()) {
    result.errors.push_back(std::string(origin) + ": not a JSON object; using the defaults" +
                            (why.empty() ? "" : " (" + why + ")"));
    return result;
  }
  ServicesFlowConfig& c = result.config;
  Reader r{root, std::string(origin), result.errors};
  r.Read("loadingDuration", c.loadingDuration, 0.1f);
  r.Read("progressAnimationMultiplier", c.progressAnimationMultiplier, 0.01f);
  r.Read("gameScene", c.gameScene, false);
  r.Read("ageGate", c.ageGate);
  r.Read("noInternetPanelPath", c.noInternetPanelPath, false);
  r.Read("reviewPanelPath", c.reviewPanelPath, false);
  r.ReadVisibility("internetVisibility", c.internetVisibility);
  r.Read("pauseTimeScale", c.pauseTimeScale);
  r.Read("muteAudioListener", c.muteAudioListener);
  r.Read("gameTitle", c.gameTitle);
  r.Read("policyTitle", c.policyTitle);
  r.Read("policyBody", c.policyBody);
  r.Read("policyLink", c.policyLink);
  r.Read("acceptLabel", c.acceptLabel);
  r.Read("ageTitle", c.ageTitle);
  r.Read("ageConfirmLabel", c.ageConfirmLabel);
  r.Read("loadingLabel", c.loadingLabel);
  r.Read("noInternetTitle", c.noInternetTitle);
  r.Read("noInternetBody", c.noInternetBody);
  r.Read("retryLabel", c.retryLabel);
  r.Read("reviewTitle", c.reviewTitle);
  r.Read("reviewBody", c.reviewBody);
  r.Read("reviewSubmitLabel", c.reviewSubmitLabel);
  r.Read("thanksTitle", c.thanksTitle);
  r.Read("thanksBody", c.thanksBody);
  r.Read("privacySettingsLabel", c.privacySettingsLabel);
  for (auto it = root.begin(); it != root.end(); ++it) {
    static const char* const kKnown[] = {"loadingDuration",
                                         "progressAnimationMultiplier",
                                         "gameScene",
                                         "ageGate",
                                         "noInternetPanelPath",
                                         "reviewPanelPath",
                                         "internetVisibility",
                                         "pauseTimeScale",
                                         "muteAudioListener",
                                         "gameTitle",
                                         "policyTitle",
                                         "policyBody",
                                         "policyLink",
                                         "acceptLabel",
                                         "ageTitle",
                                         "ageConfirmLabel",
                                         "loadingLabel",
                                         "noInternetTitle",
                                         "noInternetBody",
                                         "retryLabel",
                                         "reviewTitle",
                                         "reviewBody",
                                         "reviewSubmitLabel",
                                         "thanksTitle",
                                         "thanksBody",
                                         "privacySettingsLabel"};
    bool known = false;
    for (const char* k : kKnown) known = known || it.key() == k;
    if (!known) r.Error(it.key(), "unknown member");
  }
  return result;
}

ServicesFlowConfig::LoadResult ServicesFlowConfig::Load(std::string_view resourcePath) {
  std::optional<std::string> text = engine::Resources::ReadText(resourcePath);
  if (!text) {
    LoadResult result;
    result.errors.push_back(std::string(resourcePath) + ": cannot be read; using the defaults");
    return result;
  }
  return Parse(*text, resourcePath);
}
