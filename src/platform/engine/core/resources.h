// Templates (recipes that build an object hierarchy) and Resources: templates and text files by path
// under the asset root. Paths are relative, use '/', and may not leave the root.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct Template {
  std::string name;
  std::string tag = "Untagged";
  // Fills in the (still inactive) root: components, fields, children.
  std::function<void(GameObject& root)> build;
};

// The list of every file under the asset root, made at build time; folders are listed from it.
inline constexpr const char* kAssetIndexFile = "index.json";

class Resources {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // A template written in code, found by Load under this path.
  static void Register(std::string path, Template recipe);
  static void Unregister(std::string_view path);
  // Builds templates from "<path>.json" files under a folder (levels are made this way). The loader
  // returns nothing, after logging why, when the file is not a valid template.
  using JsonLoader = std::function<std::optional<Template>(const std::string& path, const std::string& text)>;
  static void RegisterJsonLoader(std::string folder, JsonLoader loader);

  // The template under a path: a registered one, else one built from "<path>.json". Unsafe paths and
  // missing templates log an error and return nothing.
  static std::optional<Template> Load(std::string_view path);
  static bool Exists(std::string_view path);
  // The text of a file under the root ("config/game.json").
  static std::optional<std::string> ReadText(std::string_view path);
  // Names (without extension) of the templates and files directly in a folder, sorted. The files come
  // from the root's index.json when it has one (the shipped assets always do), else from the disk.
  static std::vector<std::string> List(std::string_view folder);
  // Whether the root carries an index.json that could be read.
  static bool HasIndex();

  // Relative, no "..", no empty or absolute parts. `why` says what is wrong.
  static bool IsSafePath(std::string_view path, std::string* why = nullptr);
};

}  // namespace engine
