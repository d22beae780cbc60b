/*
 * Moves configuration values through stages: a fetch fills fetched_, activation copies that into
 * active_, and GetValue looks in active_ before defaults_. A fetch therefore changes nothing a
 * reader sees until ActivateAsync has run. The asynchronous calls write their journal entry on the
 * caller's thread, then post the rest to the worker with the latency read at that moment. One
 * mutex guards the maps and the fetch info, and it is released before a callback runs, so a
 * callback may call back into this object.
 */
#include "platform/sdk/sim/remote_config_sim.h"

#include <chrono>
#include <sstream>
#include <tuple>

#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/sdl/asset_file.h"

namespace sdk {

// Keeps what it can: {"a":"x","b":7,"c":null} stores a as x and b as 7, and returns one error for
// c. Entries already in out are not cleared, only overwritten when the key matches.
std::vector<std::string> RemoteConfigSim::ReadBackend(const std::string& path,
                                                      std::map<std::string, std::string>& out) {
  std::vector<std::string> errors;
  // The player's own file (--remote-config), read through SDL like the assets.
  std::optional<std::string> text = engine::ReadAssetFile(path);
  if (!text) {
    errors.push_back(path + ": cannot open the remote configuration file");
    return errors;
  }
  std::string why;
  // A parse failure becomes a discarded value, so the check below handles it together with valid
  // JSON that is not an object, such as a list.
  nlohmann::json root = engine::ParseJsonText(*text, &why).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    errors.push_back(path + ": the remote configuration must be a JSON object of key -> value" +
                     (why.empty() ? "" : " (" + why + ")"));
    return errors;
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    const nlohmann::json& v = *it;
    // Strings are taken as they are, because dump() would wrap them in quotes. Other values use
    // dump(), so true becomes the text true.
    if (v.is_string())
      out[it.key()] = v.get<std::string>();
    else if (v.is_null())
      errors.push_back(path + ": '" + it.key() + "' has no value");
    else
      out[it.key()] = v.dump();
  }
  return errors;
}

void RemoteConfigSim::SetBackend(std::map<std::string, std::string> values) {
  // Takes effect at the next fetch that reaches the backend. An empty map still counts as set, so
  // it yields a successful fetch with no keys.
  std::lock_guard lock(mutex_);
  backend_ = std::move(values);
}

void RemoteConfigSim::SetDefaultsAsync(const std::map<std::string, std::string>& defaults,
                                       std::function<void()> done) {
  {
    // The defaults are replaced as a whole before this method returns; only the callback waits for
    // the latency.
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
  }
  env_.journal->Append("remote_config", "set_defaults", {{"count", defaults.size()}});
  worker_.Post(
      [done = std::move(done)] {
        if (done) done();
      },
      env_.Latency());
}

void RemoteConfigSim::FetchAsync(std::int64_t cacheExpirationSeconds,
                                 std::function<void(const FetchResult&)> done) {
  env_.journal->Append("remote_config", "fetch", {{"cacheExpirationSeconds", cacheExpirationSeconds}});
  worker_.Post(
      [this, done = std::move(done)] {
        // One read gives a consistent set of the three settings. It happens when the task runs, so
        // config changes made during the latency count.
        auto [status, completes, file] = env_.control->Read([](const SimConfig& c) {
          return std::tuple{c.fetchStatus, c.fetchCompletes, c.remoteConfigFile};
        });
        // Fetched values and fetch info stay as they were.
        if (!completes) {
          env_.journal->Append("remote_config", "fetch_incomplete");
          if (done) done(FetchResult{false});
          return;
        }
        std::map<std::string, std::string> values;
        if (status == FetchStatus::Success) {
          std::optional<std::map<std::string, std::string>> fixed;
          {
            // Copied so that the file read below runs without the lock and does not hold up
            // GetValue.
            std::lock_guard lock(mutex_);
            fixed = backend_;
          }
          // Set values win over the file. With neither, the fetch succeeds with no keys.
          if (fixed) {
            values = *fixed;
          } else if (!file.empty()) {
            // Errors alone do not fail the fetch: {"a":1,"b":null} logs one error and succeeds
            // with a, while {"b":null} leaves nothing and fails.
            std::vector<std::string> errors = ReadBackend(file, values);
            for (auto& e : errors) engine::Log::Error(e);
            // A backend that cannot be read is a failed fetch, not an empty configuration.
            if (!errors.empty() && values.empty()) status = FetchStatus::Failure;
          }
        }
        {
          std::lock_guard lock(mutex_);
          // Recorded for failures too, whereas the values and the time change only on success, so
          // a failed fetch leaves the earlier values ready to activate.
          info_.lastFetchStatus = status;
          if (status == FetchStatus::Success) {
            fetched_ = values;
            // A fixed-step run stamps the fetch with its own clock (counted from the epoch), so that
            // nothing in its journal depends on the day it ran.
            using std::chrono::duration_cast;
            using std::chrono::milliseconds;
            info_.fetchTimeMs =
                SimClock::frameTime()
                    ? duration_cast<milliseconds>(SimClock::Elapsed()).count()
                    : duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                          .count();
          }
        }
        env_.journal->Append("remote_config", "fetch_complete",
                             {{"status", ToString(status)}, {"keys", values.size()}});
        // True means the fetch completed, not that it succeeded; the status is in Info().
        if (done) done(FetchResult{true});
      },
      env_.Latency());
}

FetchInfo RemoteConfigSim::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void RemoteConfigSim::ActivateAsync(std::function<void(bool changed)> done) {
  env_.journal->Append("remote_config", "activate");
  worker_.Post(
      [this, done = std::move(done)] {
        bool changed;
        {
          std::lock_guard lock(mutex_);
          // Compared before the copy, so activating twice without a new fetch reports false the
          // second time.
          changed = active_ != fetched_;
          active_ = fetched_;
        }
        if (done) done(changed);
      },
      env_.Latency());
}

ConfigValue RemoteConfigSim::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // An active value wins even when it is an empty string; only a missing key falls through to the
  // defaults.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
  return {"", ValueSource::Static};
}

}  // namespace sdk
