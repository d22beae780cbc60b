/*
 * Reads the start-up settings from JSON over a config that already holds its defaults. Load
 * fetches the text and Parse checks it member by member, adding an error line for each problem
 * while keeping the other values. The caller therefore gets a usable config even when ok() is
 * false.
 */
#include "services/services_flow_config.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"

using Json = nlohmann::json;

ServicesFlowConfig::LoadResult ServicesFlowConfig::Parse(std::string_view text, std::string_view origin) {
  LoadResult result;
  std::string why;
  // A failed parse becomes a discarded value, so broken text and valid JSON of another kind, such
  // as an array, leave through the same branch.
  Json root = engine::ParseJsonText(text, &why).value_or(Json(Json::value_t::discarded));
  if (root.is_discarded() || !root.is_object()) {
    result.errors.push_back(std::string(origin) + ": not a JSON object; using the defaults" +
                            (why.empty() ? "" : " (" + why + ")"));
    return result;
  }
  ServicesFlowConfig& c = result.config;
  const std::string where(origin);
  // Receives the complaint about a single member; the file's name is put in front, and reading
  // goes on with the next member.
  const engine::JsonFields r(root, "", [&](const std::string& member, const std::string& why) {
    result.errors.push_back(where + ": " + member + ": " + why);
  });
  // Stands for no upper limit, which is why the range texts below name only the lower bound.
  constexpr double kNoLimit = 1e9;
  r.Number("loadingDuration", c.loadingDuration, 0.1, kNoLimit, "at least 0.1");
  r.Number("progressAnimationMultiplier", c.progressAnimationMultiplier, 0.01, kNoLimit, "at least 0.01");
  r.FilledText("gameScene", c.gameScene);
  r.Flag("ageGate", c.ageGate);
  r.FilledText("noInternetPanelPath", c.noInternetPanelPath);
  r.FilledText("reviewPanelPath", c.reviewPanelPath);
  // In the order of the enumeration, so that the index is the value.
  int visibility = 0;
  // Copied only on success; otherwise the starting 0 would replace the OnUpdateLoop default with
  // OnDemand. For example, "OnSceneChange" has index 2, which is also its enumeration value.
  if (r.Choice("internetVisibility", visibility, {"OnDemand", "OnUpdateLoop", "OnSceneChange"}))
    c.internetVisibility = static_cast<InternetPanelManager::PopupStatus>(visibility);
  r.Flag("pauseTimeScale", c.pauseTimeScale);
  r.Flag("muteAudioListener", c.muteAudioListener);
  // Pairs each JSON key with the address of its member, so a new text needs one entry here and one
  // field in the struct.
  for (auto [key, text] :
       {std::pair{"gameTitle", &c.gameTitle}, std::pair{"policyTitle", &c.policyTitle},
        std::pair{"policyBody", &c.policyBody}, std::pair{"policyLink", &c.policyLink},
        std::pair{"acceptLabel", &c.acceptLabel}, std::pair{"ageTitle", &c.ageTitle},
        std::pair{"ageConfirmLabel", &c.ageConfirmLabel}, std::pair{"loadingLabel", &c.loadingLabel},
        std::pair{"noInternetTitle", &c.noInternetTitle}, std::pair{"noInternetBody", &c.noInternetBody},
        std::pair{"retryLabel", &c.retryLabel}, std::pair{"reviewTitle", &c.reviewTitle},
        std::pair{"reviewBody", &c.reviewBody}, std::pair{"reviewSubmitLabel", &c.reviewSubmitLabel},
        std::pair{"thanksTitle", &c.thanksTitle}, std::pair{"thanksBody", &c.thanksBody},
        std::pair{"privacySettingsLabel", &c.privacySettingsLabel}})
    r.Text(key, *text);
  // Has to follow all the reads, because the members asked for above are what make a name known.
  r.ReportUnknown();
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
