/*
 * Turns dotted text keys and text values into range-checked writes to the fields of SimConfig. One
 * table pairs each key with a setter, and JSON members, command-line assignments and direct calls
 * all end in Set, which looks the key up there. Problems travel back as text, where an empty
 * string means the value was applied, and a refused value leaves its field as it was. The table
 * holds pointers to members rather than a SimConfig, so it serves every instance. Nothing here
 * locks the config being written; threads that share one go through SimControl.
 */
#include "platform/sdk/sim_config.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/json/json_text.h"
#include "platform/engine/sdl/asset_file.h"

namespace sdk {

// The names are capitalised, while remoteConfig.fetchStatus is set with lower-case words, so this
// result can't be passed back to Set. The return after the switch covers a value outside the
// enumerators; leaving out a default case lets compilers warn when a new enumerator is not
// handled.
const char* ToString(FetchStatus s) {
  switch (s) {
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
  }
  return "Failure";
}

const char* ToString(ReviewErrorCode e) {
  switch (e) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
  }
  // A value outside the enumerators reads as an error rather than as NoError.
  return "ErrorRequestingFlow";
}

// These spellings match the words that consent.geography accepts, so keep the two lists in step.
const char* ToString(ConsentGeography g) {
  switch (g) {
    case ConsentGeography::Unknown:
      return "unknown";
    case ConsentGeography::Gdpr:
      return "gdpr";
    case ConsentGeography::Other:
      return "other";
  }
  return "unknown";
}

namespace {

// Strips spaces and tabs only; line breaks stay. For a blank input b runs up to e and the result
// is empty.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string Bad(std::string_view key, std::string_view value, std::string_view expected) {
  return "bad value '" + std::string(value) + "' for '" + std::string(key) + "': expected " +
         std::string(expected);
}

// Matching is case-sensitive, so "True" is refused. The comma expression assigns out and then
// yields true; out is left alone when nothing matches.
bool ParseBool(std::string_view v, bool& out) {
  if (v == "true" || v == "1" || v == "yes" || v == "on") return out = true, true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return out = false, true;
  return false;
}

// The whole text must be consumed: "1.5x" stops strtod at the x and fails. The isfinite test
// refuses "nan", "inf" and overflow such as "1e999". Because out is written even on failure,
// callers parse into a local and copy it to the config afterwards.
bool ParseDouble(std::string_view v, double& out) {
  // For an empty string strtod stops at the start, which is also the end, so without this test ""
  // would be accepted as 0.
  if (v.empty()) return false;
  // strtod needs a terminated string, which a string_view doesn't promise.
  std::string s(v);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Accepts decimal digits with an optional minus; a leading plus or space, an empty text and
// overflow all fail. "4.0" fails too, because parsing stops at the point, so whole-number keys
// must be written without a fraction.
bool ParseInt64(std::string_view v, std::int64_t& out) {
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

using Setter = std::function<std::string(SimConfig&, std::string_view key, std::string_view value)>;

struct KeyEntry {
  std::string key;
  Setter set;
};

// Builds the setter for one int field; the field pointer and both inclusive bounds are captured by
// value and live as long as the table.
Setter IntKey(int SimConfig::*field, std::int64_t lo, std::int64_t hi) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    std::int64_t n;
    // The parse comes first in the condition, so n is compared only after it has been given a
    // value.
    if (!ParseInt64(v, n) || n < lo || n > hi)
      return Bad(key, v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    // Parsing in 64 bits lets an oversized input be refused by the range test instead of wrapping.
    // The cast keeps the value only while lo and hi themselves fit in an int.
    c.*field = static_cast<int>(n);
    return {};
  };
}

Setter Int64Key(std::int64_t SimConfig::*field, std::int64_t lo, std::int64_t hi) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    std::int64_t n;
    if (!ParseInt64(v, n) || n < lo || n > hi)
      return Bad(key, v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    c.*field = n;
    return {};
  };
}

// Stream formatting gives short bounds for the message, "0.01 to 3600", where std::to_string would
// print 0.010000 and 3600.000000.
std::string RangeText(double lo, double hi) {
  std::ostringstream s;
  s << "a number from " << lo << " to " << hi;
  return s.str();
}

Setter DoubleKey(double SimConfig::*field, double lo, double hi) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    double d;
    if (!ParseDouble(v, d) || d < lo || d > hi) return Bad(key, v, RangeText(lo, hi));
    c.*field = d;
    return {};
  };
}

// Two member pointers are chained: the first picks the ad format inside the config, the second
// picks the rate inside that format. Both ends, 0 and 1, are allowed.
Setter RateKey(SimAdFormat SimConfig::*format, double SimAdFormat::*field) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    double d;
    if (!ParseDouble(v, d) || d < 0 || d > 1) return Bad(key, v, "a number from 0 to 1");
    (c.*format).*field = d;
    return {};
  };
}

Setter BoolKey(bool SimConfig::*field) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    bool b;
    if (!ParseBool(v, b)) return Bad(key, v, "true or false");
    c.*field = b;
    return {};
  };
}

// maxLength is compared with bytes, so UTF-8 text outside ASCII reaches the limit with fewer
// visible characters. An empty value passes and clears the field.
Setter TextKey(std::string SimConfig::*field, std::size_t maxLength) {
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    if (v.size() > maxLength)
      return Bad(key, v.substr(0, 32), "at most " + std::to_string(maxLength) + " characters");
    // The cast matters where char is signed: bytes of 0x80 and up would be negative there and
    // UTF-8 text would be refused. The message shows "..." in place of the value, which keeps
    // control characters out of the error line.
    for (char ch : v)
      if (static_cast<unsigned char>(ch) < 0x20) return Bad(key, "...", "text without control characters");
    c.*field = std::string(v);
    return {};
  };
}

template <class E>
Setter EnumKey(E SimConfig::*field, std::vector<std::pair<std::string, E>> names) {
  // The list of allowed words grows during the search, so it is complete exactly when no name
  // matched and the message needs it.
  return [=](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
    std::string allowed;
    for (auto& [name, value] : names) {
      if (v == name) {
        c.*field = value;
        return {};
      }
      allowed += (allowed.empty() ? "" : ", ") + name;
    }
    return Bad(key, v, "one of " + allowed);
  };
}

// Shared by the request and launch keys. Table copies it on first use, so it must be initialised
// before anything calls Table.
const std::vector<std::pair<std::string, ReviewErrorCode>> kReviewErrors = {
    {"NoError", ReviewErrorCode::NoError},
    {"PlayStoreNotFound", ReviewErrorCode::PlayStoreNotFound},
    {"ErrorRequestingFlow", ReviewErrorCode::ErrorRequestingFlow},
    {"ErrorLaunchingFlow", ReviewErrorCode::ErrorLaunchingFlow}};

// Built once, on the first call, and constant afterwards; C++ makes that initialisation
// thread-safe. Entry order is the order Keys reports. Each setter validates fully before it
// writes, and a new one should do the same, since callers rely on a failed Set changing nothing.
const std::vector<KeyEntry>& Table() {
  static const std::vector<KeyEntry> table = [] {
    std::vector<KeyEntry> t = {
        {"latencyMs", IntKey(&SimConfig::latencyMs, 0, 60000)},
        {"seed",
         [](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
           std::int64_t n;
           // The upper bound is the largest 32-bit unsigned value, so the cast below loses
           // nothing.
           if (!ParseInt64(v, n) || n < 0 || n > 0xffffffffLL)
             return Bad(key, v, "a whole number from 0 to 4294967295");
           c.seed = static_cast<std::uint32_t>(n);
           return {};
         }},
        {"mediation.initMs", IntKey(&SimConfig::mediationInitMs, 0, 60000)},
        {"mediation.tablet", BoolKey(&SimConfig::tablet)},
        {"mediation.revenue", DoubleKey(&SimConfig::mediationRevenue, 0, 1000)},
        {"mediation.networkName", TextKey(&SimConfig::mediationNetworkName, 64)},
        {"consent.geography",
         EnumKey<ConsentGeography>(&SimConfig::consentGeography, {{"unknown", ConsentGeography::Unknown},
                                                                  {"gdpr", ConsentGeography::Gdpr},
                                                                  {"other", ConsentGeography::Other}})},
        {"consent.formError", TextKey(&SimConfig::consentFormError, 200)},
        {"consent.formSeconds", DoubleKey(&SimConfig::consentFormSeconds, 0, 3600)},
        {"direct.initMs", IntKey(&SimConfig::directInitMs, 0, 60000)},
        {"direct.collapsible", BoolKey(&SimConfig::collapsible)},
        {"direct.bannerRefreshSeconds", IntKey(&SimConfig::directBannerRefreshSeconds, 0, 3600)},
        {"direct.collapsibleSeconds", DoubleKey(&SimConfig::collapsibleSeconds, 0, 3600)},
        {"direct.revenueMicros", Int64Key(&SimConfig::directRevenueMicros, 0, 1000000000000LL)},
        {"direct.currency",
         [](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
           // Only the shape is checked: exactly three capital ASCII letters. "usd" is refused,
           // while an unassigned code such as "QQQ" passes.
           bool ok = v.size() == 3;
           for (char ch : v) ok = ok && ch >= 'A' && ch <= 'Z';
           if (!ok) return Bad(key, v, "a three-letter currency code such as USD");
           c.directCurrency = std::string(v);
           return {};
         }},
        {"fullscreen.seconds", DoubleKey(&SimConfig::fullscreenSeconds, 0, 3600)},
        {"fullscreen.autoClose", BoolKey(&SimConfig::autoClose)},
        {"fullscreen.rewardSeconds", DoubleKey(&SimConfig::rewardSeconds, 0, 3600)},
        {"firebase.dependencies",
         [](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
           if (v == "available")
             c.firebaseAvailable = true;
           else if (v == "unavailable")
             c.firebaseAvailable = false;
           else
             return Bad(key, v, "one of available, unavailable");
           return {};
         }},
        {"remoteConfig.fetchStatus",
         EnumKey<FetchStatus>(&SimConfig::fetchStatus, {{"success", FetchStatus::Success},
                                                        {"failure", FetchStatus::Failure},
                                                        {"pending", FetchStatus::Pending}})},
        {"remoteConfig.fetchCompletes", BoolKey(&SimConfig::fetchCompletes)},
        {"remoteConfig.file", TextKey(&SimConfig::remoteConfigFile, 4096)},
        {"review.requestError", EnumKey<ReviewErrorCode>(&SimConfig::reviewRequestError, kReviewErrors)},
        {"review.launchError", EnumKey<ReviewErrorCode>(&SimConfig::reviewLaunchError, kReviewErrors)},
        {"device.memoryMb", IntKey(&SimConfig::memoryMb, 1, 1 << 22)},
        {"device.model", TextKey(&SimConfig::model, 128)},
        {"device.battery", DoubleKey(&SimConfig::battery, -1, 1)},
        {"device.charging", BoolKey(&SimConfig::charging)},
        {"device.refreshRate", IntKey(&SimConfig::refreshRate, 1, 1000)},
        {"device.language", TextKey(&SimConfig::language, 64)},
        {"device.advertisingId", TextKey(&SimConfig::advertisingId, 128)},
        {"network.reachability",
         EnumKey<Reachability>(&SimConfig::reachability, {{"none", Reachability::NotReachable},
                                                          {"carrier", Reachability::ViaCarrierDataNetwork},
                                                          {"wifi", Reachability::ViaLocalAreaNetwork}})},
        {"network.offline",
         [](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
           const std::string expected =
               "spans FROM-TO of seconds (0 <= FROM < TO <= 1000000) separated by commas, at most 16, or "
               "nothing";
           // Spans collect here and replace the old list only when all of them parse, so an error
           // in the second span doesn't leave the first applied. An empty value skips the loop and
           // clears the list.
           std::vector<std::pair<double, double>> spans;
           std::size_t start = 0;
           while (start < v.size()) {
             std::size_t comma = v.find(',', start);
             if (comma == std::string_view::npos) comma = v.size();
             const std::string span = Trim(v.substr(start, comma - start));
             // Steps past the comma. After the last span this is beyond the end and stops the
             // loop, and a single trailing comma, as in "15-25,", is accepted.
             start = comma + 1;
             // Searching from index 1 keeps a leading minus from being taken as the separator.
             // "15-25" splits at 2 into 15 and 25; "-5-10" also splits at 2, giving -5, which the
             // range test then refuses.
             const std::size_t dash = span.find('-', 1);
             double from = 0, to = 0;
             // The size test runs before the span is added, so 16 spans fit and the 17th is
             // refused. An equal FROM and TO is refused as well.
             if (dash == std::string::npos || !ParseDouble(Trim(span.substr(0, dash)), from) ||
                 !ParseDouble(Trim(span.substr(dash + 1)), to) || from < 0 || to <= from || to > 1e6 ||
                 spans.size() >= 16)
               return Bad(key, v.substr(0, 64), expected);
             spans.emplace_back(from, to);
           }
           c.offlineWindows = std::move(spans);
           return {};
         }},
        {"android.activity", BoolKey(&SimConfig::activity)},
        {"android.wifiPickerFails", BoolKey(&SimConfig::wifiPickerFails)},
        {"android.openUrls", BoolKey(&SimConfig::openUrls)},
        {"watchdog.stallSeconds", DoubleKey(&SimConfig::watchdogSeconds, 0.01, 3600)},
    };
    // Each prefix yields two keys in the loop below: "mediation.banner" becomes
    // mediation.banner.fill and mediation.banner.displayFail, both limited to 0 to 1.
    const std::pair<const char*, SimAdFormat SimConfig::*> formats[] = {
        {"mediation.banner", &SimConfig::maxBanner},
        {"mediation.mrec", &SimConfig::maxMrec},
        {"mediation.interstitial", &SimConfig::maxInterstitial},
        {"mediation.rewarded", &SimConfig::maxRewarded},
        {"mediation.appOpen", &SimConfig::maxAppOpen},
        {"direct.banner", &SimConfig::admobBanner},
        {"direct.interstitial", &SimConfig::admobInterstitial},
        {"direct.rewarded", &SimConfig::admobRewarded},
        {"direct.appOpen", &SimConfig::admobAppOpen},
    };
    for (auto& [prefix, member] : formats) {
      t.push_back({std::string(prefix) + ".fill", RateKey(member, &SimAdFormat::fill)});
      t.push_back({std::string(prefix) + ".displayFail", RateKey(member, &SimAdFormat::displayFail)});
    }
    for (int p = 1; p <= SimConfig::kPurposes; ++p) {
      // Key numbers start at 1 and the array at 0, so consent.purpose.3 writes purposes[2]. The
      // lambda copies p, because the loop variable is gone by the time a setter runs.
      t.push_back({"consent.purpose." + std::to_string(p),
                   [p](SimConfig& c, std::string_view key, std::string_view v) -> std::string {
                     PurposeAnswer a;
                     if (v == "true" || v == "yes" || v == "1")
                       a = PurposeAnswer::Yes;
                     else if (v == "false" || v == "no" || v == "0")
                       a = PurposeAnswer::No;
                     else if (v == "none" || v == "null")
                       a = PurposeAnswer::None;
                     else
                       return Bad(key, v, "true, false or none");
                     c.purposes[p - 1] = a;
                     return {};
                   }});
    }
    return t;
  }();
  return table;
}

// Walks nested objects depth first and joins member names with dots:
// {"mediation":{"banner":{"fill":0.5}}} gives the pair "mediation.banner.fill", "0.5". A member
// already written with dots yields the same key. Values become text so that JSON and command-line
// input pass through the same setters.
void Flatten(const nlohmann::json& node, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& out, std::vector<std::string>& errors,
             std::string_view origin) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    const nlohmann::json& v = *it;
    if (v.is_object()) {
      Flatten(v, key, out, errors, origin);
    } else if (v.is_string()) {
      // The string is taken as it is, since dump would wrap it in quotes. It isn't trimmed either,
      // unlike a value that comes through Apply.
      out.emplace_back(key, v.get<std::string>());
    } else if (v.is_boolean() || v.is_number()) {
      // dump keeps the JSON number form, so 60 becomes "60" but 60.0 becomes "60.0", which a
      // whole-number key refuses.
      out.emplace_back(key, v.dump());
    } else if (v.is_null()) {
      // Purposes may be left unanswered with null.
      out.emplace_back(key, "null");
    } else {
      // A list is reported and skipped; its siblings are still collected.
      errors.push_back(std::string(origin) + ": '" + key + "' must be a single value, not a list");
    }
  }
}

}  // namespace

// The end of a span is exclusive: with "15-25", 15 is offline and 25 is online again. Each span is
// tested, so they may overlap or come in any order.
bool SimConfig::OfflineAt(double seconds) const {
  for (const auto& [from, to] : offlineWindows)
    if (seconds >= from && seconds < to) return true;
  return false;
}

// Keys are compared exactly, including case, by a linear search through the table.
std::string SimConfig::Set(std::string_view key, std::string_view value) {
  for (const KeyEntry& e : Table())
    if (e.key == key) return e.set(*this, key, value);
  return "unknown key '" + std::string(key) + "'";
}

std::string SimConfig::Apply(std::string_view assignment) {
  // Splits at the first '=', so the value may contain more of them. " latencyMs = 50 " sets
  // latencyMs to "50", and "consent.formError=" passes an empty value, which clears that text.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) return "expected KEY=VALUE, got '" + std::string(assignment) + "'";
  const std::string key = Trim(assignment.substr(0, eq));
  const std::string value = Trim(assignment.substr(eq + 1));
  if (key.empty()) return "expected KEY=VALUE, got '" + std::string(assignment) + "'";
  return Set(key, value);
}

std::vector<std::string> SimConfig::ApplyJson(std::string_view text, std::string_view origin) {
  std::vector<std::string> errors;
  std::string why;
  // A failed parse is turned into a discarded value, so the single test below covers it and why
  // carries the reason.
  nlohmann::json root = engine::ParseJsonText(text, &why).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded()) {
    errors.push_back(std::string(origin) + ": not valid JSON (" + why + ")");
    return errors;
  }
  if (!root.is_object()) {
    errors.push_back(std::string(origin) + ": the top level must be an object");
    return errors;
  }
  std::vector<std::pair<std::string, std::string>> values;
  Flatten(root, "", values, errors, origin);
  // Values are applied one at a time with no rollback: after a bad one the rest still apply, and
  // the good ones stay.
  for (auto& [key, value] : values) {
    std::string error = Set(key, value);
    if (!error.empty()) errors.push_back(std::string(origin) + ": " + error);
  }
  return errors;
}

// The result always has a usable config. With an unreadable file it holds the defaults, and ok()
// is false because of the one error.
SimConfig::LoadResult SimConfig::Load(const std::string& path) {
  LoadResult result;
  std::optional<std::string> text = engine::ReadAssetFile(path);
  if (!text) {
    result.errors.push_back(path + ": cannot open the simulation config; using the defaults");
    return result;
  }
  result.errors = result.config.ApplyJson(*text, path);
  return result;
}

// Flags apply from left to right, so a later assignment to the same key wins.
std::vector<std::string> SimConfig::ApplyArguments(const std::vector<std::string>& args) {
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    std::string flag;
    if (a == "--sim" || a == "--remote-config") {
      flag = a;
      if (i + 1 >= args.size()) {
        errors.push_back(flag + ": missing its value");
        continue;
      }
      // Consumes the next argument whatever it looks like, even one that starts with dashes, and
      // the increment keeps the loop from reading it again as a flag.
      value = args[++i];
    } else if (a.rfind("--sim=", 0) == 0) {
      flag = "--sim";
      // 6 is the length of "--sim=", so "--sim=latencyMs=50" leaves "latencyMs=50" for Apply to
      // split. The 16 below is the length of "--remote-config=".
      value = a.substr(6);
    } else if (a.rfind("--remote-config=", 0) == 0) {
      flag = "--remote-config";
      value = a.substr(16);
    } else {
      continue;
    }
    // The file path goes straight to Set, so a path containing '=' or outer spaces arrives
    // unchanged; Apply would split and trim it.
    const std::string error = flag == "--sim" ? Apply(value) : Set("remoteConfig.file", value);
    if (!error.empty()) errors.push_back(flag + " " + value + ": " + error);
  }
  return errors;
}

std::vector<std::string> SimConfig::Keys() {
  std::vector<std::string> keys;
  for (const KeyEntry& e : Table()) keys.push_back(e.key);
  return keys;
}

}  // namespace sdk
