#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/core/resources.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AssetIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("webfling_index_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "AnnoyingLevels" / "deeper");
    for (const char* f :
         {"AnnoyingLevels/00.json", "AnnoyingLevels/01.json", "AnnoyingLevels/deeper/05.json"})
      Write(f, "{}");
  }
  void TearDown() override {
    Resources::SetRoot("assets");
    fs::remove_all(root);
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  fs::path root;
};

// A phone cannot list its packed assets: once the root has an index, folders are listed from it alone,
// whatever the disk holds, and a file the index does not name is not there for Exists either.
TEST_F(AssetIndexTest, FoldersAreListedFromTheIndexNotTheDisk) {
  Write("index.json", R"({"files": ["AnnoyingLevels/01.json", "AnnoyingLevels/07.json",
                                    "AnnoyingLevels/deeper/05.json", "levels/list.json", "../x.json", 3]})");
  Resources::SetRoot(root);
  ASSERT_TRUE(Resources::HasIndex());
  EXPECT_EQ(Resources::List("AnnoyingLevels/"), (std::vector<std::string>{"01", "07"}));
  EXPECT_EQ(Resources::List("AnnoyingLevels/deeper"), (std::vector<std::string>{"05"}));
  EXPECT_EQ(Resources::List("levels"), (std::vector<std::string>{"list"}));
  EXPECT_TRUE(Resources::List("absent").empty());
  EXPECT_TRUE(Resources::Exists("AnnoyingLevels/01"));
  EXPECT_FALSE(Resources::Exists("AnnoyingLevels/00"));
  // Reading still goes to the file itself (the index lists, it does not hold the text).
  EXPECT_EQ(Resources::ReadText("AnnoyingLevels/00.json"), "{}");
}

TEST_F(AssetIndexTest, ADamagedIndexIsReportedAndTheDiskIsListedInstead) {
  for (const char* damaged :
       {R"({"files": )", R"(["AnnoyingLevels/01.json"])", R"({"files": "AnnoyingLevels"})"}) {
    SCOPED_TRACE(damaged);
    Write("index.json", damaged);
    ScopedLogCapture log;
    Resources::SetRoot(root);
    EXPECT_EQ(Resources::List("AnnoyingLevels"), (std::vector<std::string>{"00", "01"}));
    EXPECT_FALSE(Resources::HasIndex());
    EXPECT_EQ(log.Count("Resources: " + (root / "index.json").generic_string() + ": "), 1);
  }
}

// The build writes the index into the shipped assets: it names every level and the fonts.
TEST(ShippedAssetIndex, NamesTheLevelsAndTheFonts) {
  Resources::SetRoot(WEBFLING_ASSET_DIR);
  ASSERT_TRUE(Resources::HasIndex());
  std::vector<std::string> annoying = Resources::List("AnnoyingLevels");
  EXPECT_GE(annoying.size(), 2u);
  EXPECT_EQ(annoying.front(), "00");
  EXPECT_EQ(Resources::List("fonts"), (std::vector<std::string>{"DejaVuSans", "DejaVuSans-Bold"}));
  EXPECT_TRUE(Resources::Exists("levels/list"));
  Resources::SetRoot("assets");
}

}  // namespace
}  // namespace engine
