// The simulation config and the simulated remote-configuration backend read files from the command
// line: nesting a million deep, invalid UTF-8 and NUL bytes are one error each and the defaults stay;
// the connectivity schedule refuses spans that make no sense.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/sim/remote_config_sim.h"
#include "platform/sdk/sim_config.h"

namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(SimHostileInput, AnUnreadableConfigIsOneErrorAndChangesNothing) {
  const std::pair<std::string, const char*> cases[] = {
      {"{\"latencyMs\": 5, \"x\": " + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "sim.json: not valid JSON (nested deeper than 64 levels)"},
      {"{\"latencyMs\": 5, \"device\": {\"model\": \"\xed\xa0\x80\"}}",
       "sim.json: not valid JSON (parse error"},
      {"{\"latencyMs\": 5}\0{\"seed\": 2}"s, "sim.json: not valid JSON (a NUL byte at offset 16)"},
  };
  for (const auto& [text, error] : cases) {
    sdk::SimConfig c;
    const std::vector<std::string> errors = c.ApplyJson(text, "sim.json");
    ASSERT_EQ(errors.size(), 1u) << error;
    EXPECT_EQ(errors[0].rfind(error, 0), 0u) << errors[0];
    EXPECT_EQ(c.latencyMs, sdk::SimConfig{}.latencyMs);
  }
}

TEST(SimHostileInput, TheOfflineScheduleTakesSpansOfSecondsAndRefusesTheRest) {
  sdk::SimConfig c;
  ASSERT_EQ(c.Apply("network.offline=15-25, 40.5-41"), "");
  EXPECT_FALSE(c.OfflineAt(14.99));
  EXPECT_TRUE(c.OfflineAt(15));
  EXPECT_TRUE(c.OfflineAt(24.9));
  EXPECT_FALSE(c.OfflineAt(25));
  EXPECT_TRUE(c.OfflineAt(40.7));
  for (const char* bad : {"25-15", "-5-10", "10", "a-b", "0-1e7", "nan-5",
                          "0-1,1-2,2-3,3-4,4-5,5-6,6-7,7-8,8-9,"
                          "9-10,10-11,11-12,12-13,13-14,14-15,"
                          "15-16,16-17"}) {
    sdk::SimConfig d = c;
    EXPECT_THAT(d.Apply(std::string("network.offline=") + bad),
                HasSubstr("for 'network.offline': expected spans"))
        << bad;
    EXPECT_EQ(d.offlineWindows, c.offlineWindows) << bad;
  }
  ASSERT_EQ(c.Apply("network.offline="), "");
  EXPECT_FALSE(c.OfflineAt(20));
}

TEST(SimHostileInput, ADeepRemoteBackendFileIsAFailedFetchNotACrash) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("webfling_sim_hostile_backend_" + std::to_string(getpid()) + ".json");
  // A string value is served as it stands; only a nested value is written back out, and that write
  // recursed once per level.
  std::ofstream(path) << "{\"AdsSettings\": {\"a\": " << std::string(200'000, '[')
                      << std::string(200'000, ']') << "}}";
  std::map<std::string, std::string> values;
  const std::vector<std::string> errors = sdk::RemoteConfigSim::ReadBackend(path.string(), values);
  EXPECT_THAT(errors, ElementsAre(path.string() +
                                  ": the remote configuration must be a JSON object of key -> value (nested "
                                  "deeper than 64 levels)"));
  EXPECT_TRUE(values.empty());
  std::filesystem::remove(path);
}

}  // namespace
