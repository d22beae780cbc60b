// Remote configuration as the game calls it: install defaults, fetch (cache expiration in seconds),
// read the last fetch's status and time, activate, and read values by key as text, 64-bit integer or
// boolean. Completions run on the service's own thread; the game continues on the main thread through
// its dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/sdk/sim_config.h"

namespace sdk {

enum class ValueSource { Static, Default, Remote };

// A value as the service stores it: text, read in the three kinds. A key nobody defined reads as the
// empty text, 0 and false.
struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  const std::string& StringValue() const { return text; }
  // Text that is not a whole number reads as 0.
  std::int64_t LongValue() const;
  // "true", "1", "yes", "on", "t", "y" (any case) are true; everything else is false.
  bool BooleanValue() const;
};

struct FetchInfo {
  FetchStatus lastFetchStatus = FetchStatus::Pending;
  std::int64_t fetchTimeMs = 0;  // milliseconds since the epoch of the last successful fetch
};

struct FetchResult {
  bool isCompleted = false;
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual void SetDefaultsAsync(const std::map<std::string, std::string>& defaults,
                                std::function<void()> done) = 0;
  virtual void FetchAsync(std::int64_t cacheExpirationSeconds,
                          std::function<void(const FetchResult&)> done) = 0;
  virtual FetchInfo Info() const = 0;
  // `done` gets whether activation changed the active values.
  virtual void ActivateAsync(std::function<void(bool changed)> done) = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace sdk
