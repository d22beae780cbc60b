// The simulation config as a file (assets/sim/services.json, --assets) and as --sim flags: neither
// crashes whatever it holds, and what it sets stays within each key's range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/sim_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string assignment = in.ConsumeRandomLengthString(256);
  const double when = in.ConsumeFloatingPoint<double>();
  const std::string file = in.ConsumeRemainingBytesAsString();
  sdk::SimConfig c;
  (void)c.ApplyJson(file, "fuzz.json");
  (void)c.Apply(assignment);
  if (c.latencyMs < 0 || c.latencyMs > 60000 || c.mediationInitMs < 0 || c.directInitMs < 0) std::abort();
  if (c.offlineWindows.size() > 16) std::abort();
  for (const auto& [from, to] : c.offlineWindows)
    if (!(from >= 0 && from < to && to <= 1e6)) std::abort();
  (void)c.OfflineAt(when);
  return 0;
}
