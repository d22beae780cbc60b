// The component map (docs/components.md) against the code and against what the running game builds:
// every component class of src/ has a row, and every class the map places in a scene is there after
// `webfling --census` has run that scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_executable.h"

namespace {

namespace fs = std::filesystem;

struct MapRow {
  std::string source;
  std::set<std::string> census;  // scene labels of `--census` that must hold the class
};

// A string of nothing but blanks comes out empty: the first erase clears it, and in the second
// npos + 1 wraps to 0.
std::string Trim(std::string s) {
  const char* ws = " \t";
  s.erase(0, s.find_first_not_of(ws));
  s.erase(s.find_last_not_of(ws) + 1);
  return s;
}

// Rows look like "| `Name` | src/dir/file.h | where it lives | splash, game |" ("—" or "-": none).
std::map<std::string, MapRow> ReadComponentMap(const fs::path& file) {
  std::map<std::string, MapRow> rows;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Only a line that starts with a backticked name counts, which skips prose and the table's
    // header and separator lines.
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    // Dropping the leading pipe makes the name cell 0. The closing pipe adds no cell, so a row of
    // the form above gives exactly four.
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(Trim(cell));
    if (cells.size() < 4) continue;
    std::string name = cells[0];
    name.erase(std::remove(name.begin(), name.end(), '`'), name.end());
    MapRow row{cells[1], {}};
    std::stringstream labels(cells[3]);
    std::string label;
    while (std::getline(labels, label, ',')) {
      label = Trim(label);
      if (!label.empty() && label != "-" && label != "—") row.census.insert(label);
    }
    // If a name has two rows, the later one replaces the earlier.
    rows[name] = row;
  }
  return rows;
}

// Every class of src/ that derives, directly or not, from engine::Component -> the file declaring it.
std::map<std::string, std::string> ComponentClasses(const fs::path& srcRoot) {
  // Keyed by the bare class name, without namespace: classes that share a name pool their bases,
  // while the first file found stays as the place of declaration.
  std::map<std::string, std::set<std::string>> bases;
  std::map<std::string, std::string> where;
  // Matches only a definition with a base list. Forward declarations and classes without bases
  // fall through, since they can't derive from a component.
  const std::regex head(R"(^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{)");
  for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line, pending;
    while (std::getline(in, line)) {
      // Declarations may wrap their base list onto the next lines: join until the brace.
      if (pending.empty() && line.find("class ") == std::string::npos &&
          line.find("struct ") == std::string::npos)
        continue;
      pending += line + " ";
      // The 400 character cap stops a match on "class " in other text from swallowing the rest of
      // the file while it waits for a brace or semicolon.
      if (pending.find('{') == std::string::npos && pending.find(';') == std::string::npos &&
          pending.size() < 400)
        continue;
      std::smatch m;
      if (std::regex_search(pending, m, head)) {
        const std::string name = m[1];
        std::stringstream list(m[2].str());
        std::string base;
        while (std::getline(list, base, ',')) {
          base = std::regex_replace(base, std::regex(R"(\b(public|protected|private|virtual)\b)"), "");
          // Cutting at the template bracket and then at the last "::" leaves the bare name, so
          // "public engine::Component" becomes "Component", the form the walk below compares.
          base = Trim(base.substr(0, base.find('<')));
          if (auto colon = base.rfind("::"); colon != std::string::npos) base.erase(0, colon + 2);
          bases[name].insert(base);
        }
        where.emplace(name, fs::relative(entry.path(), srcRoot.parent_path()).string());
      }
      pending.clear();
    }
  }
  std::set<std::string> components{"Component"};
  // Repeats until a pass adds nothing, because the map is ordered by name and not by inheritance.
  // If Apple derives from Berry and Berry from Component, the first pass skips Apple and adds
  // Berry, the second adds Apple, and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, of] : bases) {
      if (components.count(name)) continue;
      for (const std::string& b : of)
        if (components.count(b)) {
          components.insert(name);
          grew = true;
          break;
        }
    }
  }
  std::map<std::string, std::string> out;
  for (const std::string& name : components)
    if (name != "Component") out[name] = where[name];
  return out;
}

// scene label -> component types present.
std::map<std::string, std::set<std::string>> RunCensus(std::string* output) {
  const fs::path dir = test_support::ScratchDir("census");
  const test_support::RunResult run =
      test_support::RunWebfling("--headless --census --data-dir '" + dir.string() + "'");
  *output = run.output;
  // An ASSERT can't be used in a function that returns a value, so a failed run is recorded here
  // and its output is still parsed.
  EXPECT_EQ(run.status, 0) << *output;
  std::map<std::string, std::set<std::string>> present;
  std::stringstream lines(*output);
  std::string line;
  while (std::getline(lines, line)) {
    std::stringstream words(line);
    std::string tag, scene, type;
    int count = 0;
    // Takes lines such as "census: game Canvas 2". Other output fails the tag or the parse, and a
    // count of zero means the type isn't present.
    if (words >> tag >> scene >> type >> count && tag == "census:" && count > 0) present[scene].insert(type);
  }
  return present;
}

TEST(ComponentMap, EveryComponentClassHasARow) {
  const fs::path root = WEBFLING_SOURCE_DIR;
  const auto rows = ReadComponentMap(root / "docs" / "components.md");
  const auto classes = ComponentClasses(root / "src");
  // Stops here if the scan breaks, since with an empty class list the next loop would pass without
  // checking anything.
  ASSERT_GT(classes.size(), 50u) << "the class scan found too few components";
  for (const auto& [name, file] : classes)
    EXPECT_TRUE(rows.count(name)) << "docs/components.md has no row for the component class " << name << " ("
                                  << file << "): add one saying where it lives in the game";
  for (const auto& [name, row] : rows)
    EXPECT_TRUE(classes.count(name)) << "docs/components.md lists " << name
                                     << ", which is no component class of src/ (renamed or removed?)";
}

TEST(ComponentMap, CensusMatchesTheMap) {
  const auto rows = ReadComponentMap(fs::path(WEBFLING_SOURCE_DIR) / "docs" / "components.md");
  std::string output;
  const auto present = RunCensus(&output);
  // A scene that printed nothing has no entry in the result, so the loop over what was found would
  // pass it by in silence.
  for (const char* scene : {"splash", "game", "game-annoying", "prototype"})
    EXPECT_TRUE(present.count(scene)) << "the census printed nothing for " << scene << "\n" << output;
  for (const auto& [scene, types] : present)
    for (const std::string& type : types)
      EXPECT_TRUE(rows.count(type)) << "the " << scene << " scene holds " << type
                                    << ", which docs/components.md does not list";
  // Checks only the labels a row names: a row with "-" asks for nothing here, and a class found in
  // a scene its row leaves out is not reported.
  for (const auto& [name, row] : rows)
    for (const std::string& scene : row.census) {
      auto it = present.find(scene);
      EXPECT_TRUE(it != present.end() && it->second.count(name))
          << "docs/components.md places " << name << " in the " << scene
          << " scene, but the census found none";
    }
}

}  // namespace
