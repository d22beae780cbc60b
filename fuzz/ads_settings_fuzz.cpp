// Remote ad settings text from the cloud: parsing and applying never crash, whatever arrives, and
// never leave a number out of its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_remote_settings.h"
#include "platform/engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    engine::Log::RemoveAllSinks();
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // Whatever a text sets lies in range: refused when read strictly (a stored copy), put back to the
  // default when read from the cloud.
  auto inRange = [](const AdsRemoteSettings& s) {
    auto in = [](std::int32_t v, AdsRemoteSettings::Range r) { return v >= r.min && v <= r.max; };
    return in(s.BannerRefreshRate, AdsRemoteSettings::kRefreshRange) &&
           in(s.MRecRefreshRate, AdsRemoteSettings::kRefreshRange) &&
           in(s.NextInterstitialDelay, AdsRemoteSettings::kDelayRange);
  };
  if (auto strict = AdsRemoteSettings::FromJson(text, &error)) {
    if (!inRange(*strict)) std::abort();
    if (AdsRemoteSettings::FromJson(strict->ToJson()) != strict) std::abort();
  }
  std::vector<std::string> outOfRange;
  if (auto lenient = AdsRemoteSettings::FromJson(text, &error, &outOfRange); lenient && !inRange(*lenient))
    std::abort();
  AdsRemoteSettings::DropCache();
  if (AdsRemoteSettings::ApplyCloudText(text) && !inRange(AdsRemoteSettings::Get())) std::abort();
  return 0;
}
