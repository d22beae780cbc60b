// Remote ad settings text from the cloud: parsing and applying never crash, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
  (void)AdsRemoteSettings::FromJson(text, &error);
  (void)AdsRemoteSettings::ApplyCloudText(text);
  return 0;
}
