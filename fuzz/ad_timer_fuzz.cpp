// The interstitial delay table ("AdTimer") from remote configuration.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/remote_interstitial_value.h"
#include "platform/engine/log/log.h"

// Hands the raw bytes to AdTimerValue::FromJson and drops the result, since only a crash matters
// here; the log sinks are removed once, on the first input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    engine::Log::RemoveAllSinks();
    return true;
  }();
  (void)quiet;
  std::string error;
  (void)AdTimerValue::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}
