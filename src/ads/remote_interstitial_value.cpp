/*
 * Keeps a table of level thresholds and turns the player's level into an interstitial delay.
 * UpdateRemoteInterstitialValue offers the current table as the default text, parses what comes
 * back, and walks the table to write the delay into the shared ad settings. Parsing is all or
 * nothing: FromJson builds a separate value, so a bad text cannot leave the table half replaced.
 */
#include "ads/remote_interstitial_value.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "ads/ads_remote_settings.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

RemoteInterstitialValue* RemoteInterstitialValue::instance = nullptr;

namespace {

// Leaves out untouched on failure. A number written with a fraction, such as 30.0, is refused even
// though its value is whole.
bool Int32(const nlohmann::json& v, std::int32_t& out) {
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
      return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }
  return false;
}

}  // namespace

// The ordered JSON type keeps insertion order, so one entry gives
// {"set":"Default","AdTimer":[{"lvl":5,"time":40}]}.
std::string AdTimerValue::ToJson() const {
  nlohmann::ordered_json root;
  root["set"] = set;
  root["AdTimer"] = nlohmann::ordered_json::array();
  for (auto& e : AdTimer) root["AdTimer"].push_back(nlohmann::ordered_json{{"lvl", e.lvl}, {"time", e.time}});
  return root.dump();
}

std::optional<AdTimerValue> AdTimerValue::FromJson(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AdTimerValue> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return fail("the text is empty");
  // The JSON reader stops at a NUL byte and would take what comes before it for the whole text.
  if (text.find('\0') != std::string_view::npos) return fail("the text holds a NUL byte");
  std::string why;
  std::optional<nlohmann::json> parsed = engine::ParseJsonText(text, &why);
  if (!parsed) return fail("not a JSON object (" + why + ")");
  const nlohmann::json& root = *parsed;
  if (!root.is_object()) return fail("not a JSON object");
  AdTimerValue v;
  if (auto it = root.find("set"); it != root.end()) {
    if (!it->is_string()) return fail("'set' must be text");
    v.set = it->get<std::string>();
  }
  // A missing or null list gives an empty table, whereas a null 'set' is an error.
  if (auto it = root.find("AdTimer"); it != root.end() && !it->is_null()) {
    if (!it->is_array()) return fail("'AdTimer' must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& e = (*it)[i];
      const std::string where = "AdTimer[" + std::to_string(i) + "]";
      if (!e.is_object()) return fail("'" + where + "' must be an object");
      // An absent member keeps its 0; an absent time therefore still has to pass the range check
      // below as 0.
      AdTimerClass entry;
      if (auto f = e.find("lvl"); f != e.end() && !Int32(*f, entry.lvl))
        return fail("'" + where + ".lvl' must be a whole number");
      if (auto f = e.find("time"); f != e.end() && !Int32(*f, entry.time))
        return fail("'" + where + ".time' must be a whole number");
      // The time becomes the interstitial delay: the same range as a delay sent on its own.
      constexpr AdsRemoteSettings::Range range = AdsRemoteSettings::kDelayRange;
      if (entry.time < range.min || entry.time > range.max)
        return fail("'" + where + ".time' = " + std::to_string(entry.time) + " is out of range (" +
                    std::to_string(range.min) + " to " + std::to_string(range.max) + ")");
      v.AdTimer.push_back(entry);
    }
  }
  return v;
}

void RemoteInterstitialValue::OnCreate() {
  if (!instance) instance = this;
  key = "AdTimer";
}

void RemoteInterstitialValue::OnDestroy() {
  // Only the registered component clears the pointer, so destroying a later duplicate leaves the
  // first in place.
  if (instance == this) instance = nullptr;
}

void RemoteInterstitialValue::UpdateRemoteInterstitialValue() {
  json = _AdTimerValue.ToJson();
  DownloadedJson = services_.GetRemoteValueString(key, json);

  // An empty text is a key missing remotely; it and an unreadable one keep the current table.
  if (!DownloadedJson.empty()) {
    std::string error;
    if (std::optional<AdTimerValue> read = AdTimerValue::FromJson(DownloadedJson, &error)) {
      _AdTimerValue = std::move(*read);
    } else {
      engine::Log::Error("AdTimer ignored: " + error);
    }
  }

  const int level = engine::Prefs::GetInt(kLevelKey, 1);
  // The last entry reached wins, and the walk stops at the first threshold above the level, so
  // entries must be in ascending lvl order. With (1, 60), (10, 45), (20, 30) and level 12, the
  // delay is set to 60, then 45, and the third entry ends the loop. A level below the first
  // threshold, or an empty table, leaves the delay as it was.
  for (const AdTimerClass& entry : _AdTimerValue.AdTimer) {
    if (level < entry.lvl) break;
    AdsRemoteSettings::Get().NextInterstitialDelay = entry.time;
  }

  // The flag is static, so the set name is reported on the first update in the process, whichever
  // component runs it.
  if (onetime) {
    services_.ReportCustomEvent(AnalyticsType::Extras, {"AdTimer_Value", _AdTimerValue.set});
    onetime = false;
  }
}
