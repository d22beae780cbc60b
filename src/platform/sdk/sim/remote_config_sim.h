// Desktop simulator of the remote configuration. Its "backend" is a JSON file of key -> value
// (`--remote-config FILE`, read at every fetch so it can be edited while the game runs); fetch status,
// whether a fetch completes at all and the latency come from the simulation config. Values that are
// objects or lists are served as their compact JSON text, the way such parameters are kept remotely.
#pragma once

#include <map>
#include <mutex>

#include "platform/sdk/remote_config.h"
#include "platform/sdk/sim/sim_environment.h"
#include "platform/sdk/sim_worker.h"

namespace sdk {

class RemoteConfigSim final : public RemoteConfig {
 public:
  explicit RemoteConfigSim(SimEnvironment env) : env_(std::move(env)) {}
  ~RemoteConfigSim() override { worker_.Stop(); }

  void SetDefaultsAsync(const std::map<std::string, std::string>& defaults,
                        std::function<void()> done) override;
  void FetchAsync(std::int64_t cacheExpirationSeconds, std::function<void(const FetchResult&)> done) override;
  FetchInfo Info() const override;
  void ActivateAsync(std::function<void(bool changed)> done) override;
  ConfigValue GetValue(const std::string& key) const override;

  // Reads a backend file into `out`; errors name the file and the member.
  static std::vector<std::string> ReadBackend(const std::string& path,
                                              std::map<std::string, std::string>& out);
  // Serves these values instead of a file (tests).
  void SetBackend(std::map<std::string, std::string> values);
  void WaitIdle() { worker_.WaitIdle(); }
  std::thread::id workerThread() const { return worker_.threadId(); }

 private:
  SimEnvironment env_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  std::optional<std::map<std::string, std::string>> backend_;
  FetchInfo info_;
  SimWorker worker_{"remote-config-sim"};
};

}  // namespace sdk
