// Designer values of the start-up flow and the services panels: the shipped file, and bad values named
// and skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_links.h"
#include "platform/engine/core/resources.h"
#include "services/services_flow_config.h"
#include "services/services_setup.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ServicesFlowConfig, TheShippedFileLoadsWithoutErrors) {
  const std::filesystem::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const ServicesFlowConfig::LoadResult loaded = ServicesFlowConfig::Load();
  // The root is shared by the whole process, so it goes back right after the load, ahead of the
  // checks.
  engine::Resources::SetRoot(oldRoot);
  EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors[0]);
  // 7 is also the built-in duration, as the damaged-file test shows, so this value alone could not
  // prove that the file was read; ok() does.
  EXPECT_FLOAT_EQ(loaded.config.loadingDuration, 7);
  EXPECT_EQ(loaded.config.internetVisibility, InternetPanelManager::PopupStatus::OnUpdateLoop);
  EXPECT_EQ(loaded.config.gameScene, "game");
}

TEST(ServicesFlowConfig, BadMembersAreNamedAndKeepTheirDefaults) {
  const ServicesFlowConfig defaults;
  const ServicesFlowConfig::LoadResult r = ServicesFlowConfig::Parse(
      R"({"loadingDuration": -1, "ageGate": "yes", "internetVisibility": "Sometimes", "retryLabel": 3,
          "gameScene": "", "loadingLabel": "Please wait", "colour": "red"})",
      "services_flow.json");
  // ElementsAre also fixes the order, which is not that of the text: gameScene stands fifth in the
  // JSON but is reported second. The duration error is matched in part, leaving its limit open.
  EXPECT_THAT(r.errors,
              ElementsAre(HasSubstr("services_flow.json: loadingDuration: must be at least"),
                          "services_flow.json: gameScene: must not be empty",
                          "services_flow.json: ageGate: must be true or false",
                          "services_flow.json: internetVisibility: must be \"OnDemand\", \"OnUpdateLoop\" or "
                          "\"OnSceneChange\"",
                          "services_flow.json: retryLabel: must be a text",
                          "services_flow.json: colour: is not a known member"));
  // Compared with a fresh config rather than literals, so a changed default needs no edit here.
  EXPECT_FLOAT_EQ(r.config.loadingDuration, defaults.loadingDuration);
  EXPECT_EQ(r.config.ageGate, defaults.ageGate);
  EXPECT_EQ(r.config.internetVisibility, defaults.internetVisibility);
  EXPECT_EQ(r.config.retryLabel, defaults.retryLabel);
  EXPECT_EQ(r.config.gameScene, defaults.gameScene);
  EXPECT_EQ(r.config.loadingLabel, "Please wait") << "good members still apply";
}

TEST(ServicesFlowConfig, ADamagedFileGivesTheDefaults) {
  // A cut-off object, a valid array and an empty text share one error, and the config still comes
  // back with its default duration.
  for (const char* text : {"{\"loadingDuration\": 3", "[1, 2]", ""}) {
    const ServicesFlowConfig::LoadResult r = ServicesFlowConfig::Parse(text, "services_flow.json");
    // Stops before errors[0] would be read from an empty list.
    ASSERT_EQ(r.errors.size(), 1u) << text;
    EXPECT_THAT(r.errors[0], HasSubstr("services_flow.json: not a JSON object"));
    EXPECT_FLOAT_EQ(r.config.loadingDuration, 7);
  }
  // A file that can't be read is reported under the path given, with an error of its own.
  const ServicesFlowConfig::LoadResult missing = ServicesFlowConfig::Load("config/no_such_file.json");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_THAT(missing.errors[0], HasSubstr("config/no_such_file.json: cannot be read"));
}
