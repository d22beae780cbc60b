// The level-based interstitial delay: a remote table of level thresholds ("AdTimer") whose last
// reached entry sets the cached ad settings' NextInterstitialDelay each time a level is prepared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_links.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

struct AdTimerClass {
  std::int32_t lvl = 0;
  std::int32_t time = 0;
  bool operator==(const AdTimerClass&) const = default;
};

struct AdTimerValue {
  std::string set = "Default";
  std::vector<AdTimerClass> AdTimer;
  bool operator==(const AdTimerValue&) const = default;

  std::string ToJson() const;
  // No value (and `error` says why) for an empty text, one that is not a JSON object or nests too
  // deep, members of the wrong type, or a time outside AdsRemoteSettings::kDelayRange.
  static std::optional<AdTimerValue> FromJson(std::string_view text, std::string* error = nullptr);
};

class RemoteInterstitialValue final : public engine::Component {
 public:
  explicit RemoteInterstitialValue(AdsServicesLink& services) : services_(services) {}

  static constexpr const char* kLevelKey = "CurrentLevelIndex";

  // The first RemoteInterstitialValue created (cleared when it is destroyed).
  static RemoteInterstitialValue* instance;
  // The analytics report of the value set is still due in this process.
  static inline bool onetime = true;

  AdTimerValue _AdTimerValue;
  std::string DownloadedJson;
  // Text label set by designers; the logic does not use it.
  engine::Ref<engine::Component> ValueFetched;
  std::string key;
  std::string json;

  // Called by the game manager every time it prepares a level.
  void UpdateRemoteInterstitialValue();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  AdsServicesLink& services_;
};
