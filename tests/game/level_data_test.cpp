// Level files: the shipped ones pass, a broken field is named with file, field path and reason, the
// folder checks catch what the game could never load, and a parsed level builds the right objects.
#include "game/level_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/chest_manager.h"
#include "game/finish_line.h"
#include "game/level_builder.h"
#include "game/level_info.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

using json = nlohmann::json;

namespace {

// A valid level that the tests below change field by field, so it has to stay free of errors. Its
// parts lean on each other: two checkpoints need two stopping waypoints in rising order, all
// inside the path of four, and the hostage may leave out finalpos only because there is a
// helicopter. Several values are checked by number elsewhere, such as type "C", the missing health
// of the last enemy and the helicopter's position.
json BaseLevel() {
  return json::parse(R"({
    "path": [[0,0,0],[0,0,5],[0,0,10],[0,0,15]],
    "stoppingWaypoints": [1, 3],
    "jumpingWaypoints": [2],
    "checkpoints": [
      {"enemies": [{"position": [0,0,8], "health": 50, "focus": {"title": "Here"}}]},
      {"enemies": [{"position": [0,0,18], "health": 50, "type": "C"}, {"position": [1,0,18], "focus": {"title": "There", "size": [300, 80]}}],
       "hostage": {"position": [0,0,19], "pos": [3,0,19]}}
    ],
    "props": [{"kind": "explosive", "position": [0,0,7], "explosionRadius": 3, "explosionForce": 500}],
    "helicopter": {"position": [5,0,20]},
    "finish": {"kind": "tower", "position": [0,0,16], "steps": 3}
  })");
}

// The document goes through dump, so it is parsed from text like a real file. ParseLevel's result
// is not looked at here; an empty list means no errors. The default file name is the prefix that
// BrokenFieldIsNamedWithFileAndPath expects on its lines.
std::vector<std::string> Errors(const json& doc, const std::string& file = "assets/levels/03.json") {
  LevelData data;
  std::vector<LevelError> errors;
  ParseLevel(file, doc.dump(), data, errors);
  std::vector<std::string> lines;
  for (auto& e : errors) lines.push_back(e.ToString());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// An asset folder for one test, made with both level folders present but empty, so a test adds
// only the files it is about. It lives as long as the object: the destructor removes it also when
// a failed ASSERT leaves the test early.
class TempAssets {
 public:
  // The seed and the test's name make up the folder name, so tests of different names don't share
  // one. Whatever an earlier run left under that name is removed first, because a stray file would
  // add lines to the exact error lists compared below. current_test_info is null outside a running
  // test, so the object can be created only inside one.
  TempAssets() {
    dir_ = std::filesystem::temp_directory_path() /
           ("webfling_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "levels");
    std::filesystem::create_directories(dir_ / "AnnoyingLevels");
  }
  ~TempAssets() { std::filesystem::remove_all(dir_); }
  // Opening a stream makes no folders, so rel must lie in one of the two made above. The temporary
  // stream closes at the end of the statement, which writes the text out before the validator
  // reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace

TEST(LevelFiles, ShippedLevelsAreValid) {
  std::vector<std::string> errors = ValidateLevels(WEBFLING_ASSET_DIR);
  EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST(LevelFiles, BaseLevelParsesIntoItsData) {
  LevelData data;
  std::vector<LevelError> errors;
  ASSERT_TRUE(ParseLevel("x.json", BaseLevel().dump(), data, errors));
  ASSERT_EQ(data.checkpoints.size(), 2u);
  EXPECT_EQ(data.stoppingWaypoints, (std::vector<int>{1, 3}));
  // Letters become numbers counted from zero, A as 0, so "C" is 2.
  EXPECT_EQ(data.checkpoints[1].enemies[0].type, 2);
  EXPECT_EQ(data.checkpoints[1].enemies[1].health, 100);  // default
  // A marker without a size of its own is told apart, so that it takes the configured one.
  ASSERT_TRUE(data.checkpoints[0].enemies[0].focus && data.checkpoints[1].enemies[1].focus);
  EXPECT_FALSE(data.checkpoints[0].enemies[0].focus->sizeGiven);
  EXPECT_TRUE(data.checkpoints[1].enemies[1].focus->sizeGiven);
  EXPECT_EQ(data.checkpoints[1].enemies[1].focus->size, engine::Vec2(300, 80));
  ASSERT_TRUE(data.checkpoints[1].hostage);
  // An absent finalpos stays empty in the data; the helicopter's place is filled in when the level
  // is built.
  EXPECT_FALSE(data.checkpoints[1].hostage->finalpos);
  EXPECT_EQ(data.props[0].kind, PropKind::explosive);
  EXPECT_FLOAT_EQ(data.props[0].explosionRadius, 3);
  EXPECT_EQ(data.finish.kind, FinishKind::tower);
  EXPECT_EQ(data.finish.steps, 3);
}

struct BrokenCase {
  const char* pointer;   // JSON pointer of the field changed ("" for the whole document)
  const char* value;     // JSON text put there; "REMOVE" deletes the field
  const char* expected;  // the error line after "assets/levels/03.json: "
};

// Each row breaks one field of a fresh base level. The expected line is searched for in the list
// instead of compared with all of it, so further errors caused by the same change do no harm.
TEST(LevelFiles, BrokenFieldIsNamedWithFileAndPath) {
  const BrokenCase cases[] = {
      {"/checkpoints/1/enemies/0/health", "0", "checkpoints[1].enemies[0].health: must be > 0"},
      {"/checkpoints/1/enemies/0/health", "\"many\"",
       "checkpoints[1].enemies[0].health: must be a whole number"},
      {"/checkpoints/0/enemies/0/moveSpeed", "-1", "checkpoints[0].enemies[0].moveSpeed: must be >= 0"},
      {"/checkpoints/0/enemies/0/stoppingDistance", "-0.5",
       "checkpoints[0].enemies[0].stoppingDistance: must be >= 0"},
      {"/checkpoints/1/enemies/0/type", "\"G\"",
       "checkpoints[1].enemies[0].type: must be one of A, B, C, D, E, F"},
      {"/checkpoints/0/enemies/0/position", "[1,2]",
       "checkpoints[0].enemies[0].position: must be an array of 3 numbers"},
      {"/checkpoints/0/enemies/0/position", "REMOVE", "checkpoints[0].enemies[0].position: is required"},
      {"/checkpoints/0/enemies/0/heath", "10", "checkpoints[0].enemies[0].heath: unknown field"},
      {"/checkpoints/0/enemies/0/isTutorialEnemy", "1",
       "checkpoints[0].enemies[0].isTutorialEnemy: must be true or false"},
      {"/checkpoints/0/enemies/0/skin", "-1", "checkpoints[0].enemies[0].skin: must be >= 0"},
      {"/checkpoints/1/hostage/pos", "REMOVE", "checkpoints[1].hostage.pos: is required"},
      {"/helicopter", "REMOVE",
       "checkpoints[1].hostage.finalpos: is required when the level has no helicopter"},
      {"/stoppingWaypoints/1", "9", "stoppingWaypoints[1]: index 9 is past the end of path (4 waypoints)"},
      {"/stoppingWaypoints", "[3, 1]",
       "stoppingWaypoints[1]: must be greater than the index before it (the hero meets them in path order)"},
      {"/stoppingWaypoints", "[1]",
       "stoppingWaypoints: must name one stopping waypoint per checkpoint (2 checkpoints, 1 waypoints)"},
      {"/jumpingWaypoints/0", "-2", "jumpingWaypoints[0]: must be a waypoint index (a whole number >= 0)"},
      {"/path", "[[0,0,0]]", "path: must be an array of at least 2 waypoints"},
      {"/path/2", "[0,\"z\",1]", "path[2]: must be an array of 3 numbers"},
      {"/checkpoints", "[]", "checkpoints: must be an array of at least 1 checkpoint"},
      {"/props/0/kind", "\"barrel\"", "props[0].kind: must be one of grabbable, explosive"},
      {"/props/0/explosionRadius", "REMOVE", "props[0].explosionRadius: is required for an explosive prop"},
      {"/props/0/mass", "0", "props[0].mass: must be > 0"},
      {"/finish/kind", "\"portal\"", "finish.kind: must be one of none, line, tower, fight"},
      {"/finish/steps", "0", "finish.steps: must be >= 1"},
      {"/sky", "-1", "sky: must be >= 0"},
      {"/isTutorial", "\"yes\"", "isTutorial: must be true or false"},
  };
  for (const BrokenCase& c : cases) {
    json doc = BaseLevel();
    // The two notations differ: the pointer /checkpoints/1/enemies/0/health is reported as
    // checkpoints[1].enemies[0].health.
    json::json_pointer ptr(c.pointer);
    // REMOVE erases the key from its parent object, so its rows must name object fields, not array
    // elements. Assigning through the pointer creates a missing key, which is how rows such as
    // heath and moveSpeed add theirs.
    if (std::string(c.value) == "REMOVE")
      doc[ptr.parent_pointer()].erase(ptr.back());
    else
      doc[ptr] = json::parse(c.value);
    std::vector<std::string> errors = Errors(doc);
    EXPECT_NE(std::find(errors.begin(), errors.end(), std::string("assets/levels/03.json: ") + c.expected),
              errors.end())
        << c.pointer << " = " << c.value << "\n got:\n"
        << Joined(errors);
  }
}

TEST(LevelFiles, NotJsonIsReportedAtTheRoot) {
  LevelData data;
  std::vector<LevelError> errors;
  EXPECT_FALSE(ParseLevel("bad.json", "{ \"path\": [ ", data, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "(root)");
  EXPECT_NE(errors[0].reason.find("not valid JSON"), std::string::npos);
}

TEST(LevelFiles, FolderValidationListsEveryProblem) {
  TempAssets assets;
  const std::string good = BaseLevel().dump();
  json broken = BaseLevel();
  broken["checkpoints"][1]["enemies"][0]["health"] = -5;
  // "../x" is reported once, as a bad name, and is not also looked up as a missing file. "05" is
  // well formed but has no file behind it.
  assets.Write("levels/list.json", R"({"levels": ["01", "02", "05", "../x"]})");
  assets.Write("levels/01.json", good);
  assets.Write("levels/02.json", broken.dump());
  assets.Write("AnnoyingLevels/00.json", good);
  assets.Write("AnnoyingLevels/02.json", good);
  // 7.json has one digit, so it is refused by name, and 00 and 02 leave the gap at 01.
  assets.Write("AnnoyingLevels/7.json", good);

  const std::string d = assets.dir().generic_string();
  std::vector<std::string> errors = ValidateLevels(assets.dir());
  const std::vector<std::string> expected = {
      d + "/levels/list.json: levels[3]: must be a file name without extension (letters, digits, '_' or '-')",
      d + "/levels/list.json: levels[2]: names '05', but " + d + "/levels/05.json does not exist",
      d + "/levels/02.json: checkpoints[1].enemies[0].health: must be > 0",
      d + "/AnnoyingLevels/7.json: (root): file name must be the level number with at least two digits (00, "
          "07, 12, 123)",
      d + "/AnnoyingLevels: (folder): level 01 is missing: levels are numbered from 00 without gaps",
  };
  // The whole list is compared, order included: the list file's own problems, then the levels it
  // names, then the other folder.
  EXPECT_EQ(errors, expected) << Joined(errors);
}

TEST(LevelFiles, FolderWithoutListOrLevelsIsAnError) {
  EXPECT_FALSE(ValidateLevels("/nonexistent/webfling").empty());
  TempAssets assets;
  const std::string d = assets.dir().generic_string();
  const std::vector<std::string> expected = {
      d + "/levels/list.json: (root): is missing: the normal variant needs its level list",
      d + "/AnnoyingLevels: (folder): holds no level files",
  };
  EXPECT_EQ(ValidateLevels(assets.dir()), expected);
}

TEST(LevelBuild, TemplateBuildsPathCheckpointsAndFinish) {
  engine::World world;
  // Building calls through this shared table, so it is copied here and put back once the level
  // exists. The stubs below count their calls through references to this test's locals.
  LevelFactories saved = LevelFactories::Get();
  int enemies = 0, hostages = 0, props = 0, finishes = 0;
  // Starts at a value that differs from the expected place, so a hostage stub that never ran would
  // show.
  engine::Vec3 hostageFinal{-1};
  LevelFactories::Get().enemy = [&](engine::GameObject&, const EnemyData&, LevelBuildContext& ctx) {
    EXPECT_GE(ctx.checkpointIndex, 0);
    ++enemies;
    return engine::Ref<Enemy>();
  };
  LevelFactories::Get().hostage = [&](engine::GameObject&, const HostageData&, engine::GameObject&,
                                      engine::GameObject& finalpos, LevelBuildContext&) {
    ++hostages;
    hostageFinal = finalpos.transform().position();
    return engine::Ref<Hostage>();
  };
  LevelFactories::Get().props["explosive"] = [&](engine::GameObject&, const PropData& p, LevelBuildContext&) {
    EXPECT_FLOAT_EQ(p.explosionForce, 500);
    ++props;
  };
  LevelFactories::Get().finish = [&](engine::GameObject&, FinishLine& f, const FinishData& fd,
                                     LevelBuildContext&) {
    // The finish component already exists with its final type when the factory gets it; the kind
    // "tower" picked FinishTower.
    EXPECT_NE(dynamic_cast<FinishTower*>(&f), nullptr);
    EXPECT_EQ(fd.steps, 3);
    ++finishes;
  };

  std::optional<engine::Template> t = LoadLevelTemplate("levels/03", BaseLevel().dump());
  ASSERT_TRUE(t);
  engine::GameObject& root = world.Instantiate(*t);
  LevelFactories::Get() = saved;

  LevelInfo* info = root.GetComponent<LevelInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->totalCheckpoints.size(), 2u);
  EXPECT_EQ(info->stoppingWaypoints, (std::vector<int>{1, 3}));
  EXPECT_EQ(info->jumpingWaypoints, (std::vector<int>{2}));
  ASSERT_TRUE(info->playerPath);
  ASSERT_EQ(info->playerPath->transform().childCount(), 4);
  EXPECT_EQ(info->playerPath->transform().GetChild(2)->position(), engine::Vec3(0, 0, 10));
  ASSERT_TRUE(info->helicopter);
  EXPECT_EQ(info->helicopter->transform().position(), engine::Vec3(5, 0, 20));
  EXPECT_FALSE(info->treasureChest);
  EXPECT_EQ(enemies, 3);
  EXPECT_EQ(hostages, 1);
  EXPECT_EQ(hostageFinal, engine::Vec3(5, 0, 20));  // no finalpos: the helicopter
  EXPECT_EQ(props, 1);
  EXPECT_EQ(finishes, 1);
  FinishTower* tower = root.GetComponentInChildren<FinishTower>();
  ASSERT_NE(tower, nullptr);
  // The finish stub adds nothing, so this chest does not come from the factory, and it starts
  // inactive.
  ASSERT_TRUE(tower->finalChest);
  EXPECT_FALSE(tower->finalChest->gameObject().activeSelf());
}

// Two errors in separate parts of the file are both logged, so parsing goes on after the first.
// The caller gets an empty optional, and the log lines add ".json" to the level name passed in.
TEST(LevelBuild, BrokenFileLoadsNothingAndLogsEveryError) {
  engine::ScopedLogCapture log;
  json doc = BaseLevel();
  doc["checkpoints"][0]["enemies"][0]["health"] = 0;
  doc["sky"] = "blue";
  EXPECT_FALSE(LoadLevelTemplate("AnnoyingLevels/05", doc.dump()));
  EXPECT_TRUE(log.Contains("AnnoyingLevels/05.json: checkpoints[0].enemies[0].health: must be > 0"));
  EXPECT_TRUE(log.Contains("AnnoyingLevels/05.json: sky: must be a whole number"));
}
