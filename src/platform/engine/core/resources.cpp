#include "platform/engine/core/resources.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/sdl/asset_file.h"

namespace engine {
namespace {

// The packed index: every file under the root, as read from "index.json" (written at build time by
// cmake/asset_index.cmake). A phone's APK assets and the page's packed files cannot be listed cheaply,
// so folders are listed from here. `loaded` is false until the first look; `present` says whether the
// root has an index at all (a scratch root made by a test or a developer may not).
struct AssetIndex {
  bool loaded = false;
  bool present = false;
  std::set<std::string, std::less<>> files;
};

struct Registry {
  std::filesystem::path root = "assets";
  AssetIndex index;
  std::map<std::string, Template, std::less<>> templates;
  std::vector<std::pair<std::string, Resources::JsonLoader>> loaders;
};

Registry& Reg() {
  static Registry r;
  return r;
}

std::string Folder(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool Refuse(std::string_view path, std::string_view why) {
  Log::Error("Resources: refused path '" + std::string(path) + "': " + std::string(why));
  return false;
}

// A safe-looking path may still pass through a symbolic link that points anywhere (a level linked to a
// system file): the file really opened must lie under the real root. A file that does not exist is
// not refused here (the caller finds it missing); every other failure to resolve (a link loop) is.
bool LeadsOutOfRoot(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return false;
    why = ec.message();
    return true;
  }
  const std::filesystem::path root = std::filesystem::canonical(Reg().root, ec);
  if (ec) {
    why = "the asset root cannot be resolved: " + ec.message();
    return true;
  }
  auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (r != root.end()) {
    why = "a link leads out of the asset root";
    return true;
  }
  return false;
}

const AssetIndex& Index() {
  AssetIndex& index = Reg().index;
  if (index.loaded) return index;
  index.loaded = true;
  const std::filesystem::path file = Reg().root / kAssetIndexFile;
  std::optional<std::string> text = ReadAssetFile(file.string());
  if (!text) return index;
  std::string why;
  std::optional<nlohmann::json> doc = ParseJsonText(*text, &why);
  const nlohmann::json* files = nullptr;
  if (doc && doc->is_object() && doc->contains("files") && (*doc)["files"].is_array())
    files = &(*doc)["files"];
  if (!files) {
    Log::Error("Resources: " + file.generic_string() + ": " +
               (why.empty() ? std::string("must be an object with a 'files' array of paths") : why) +
               "; folders are listed from the disk");
    return index;
  }
  index.present = true;
  for (const nlohmann::json& entry : *files) {
    // A damaged entry is skipped; an unsafe one could never be read anyway.
    if (entry.is_string() && Resources::IsSafePath(entry.get<std::string>()))
      index.files.insert(entry.get<std::string>());
  }
  return index;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  Reg().root = std::move(root);
  Reg().index = AssetIndex{};
}

bool Resources::HasIndex() {
  return Index().present;
}
const std::filesystem::path& Resources::Root() {
  return Reg().root;
}

bool Resources::IsSafePath(std::string_view path, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.empty()) return fail("empty path");
  if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos)
    return fail("absolute paths and drive or backslash forms are not allowed");
  if (path.find('\0') != std::string_view::npos) return fail("contains a NUL byte");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return fail("'..' leaves the asset root");
    if (part.empty() && slash != std::string_view::npos) return fail("empty path component");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

void Resources::Register(std::string path, Template recipe) {
  Reg().templates[std::move(path)] = std::move(recipe);
}

void Resources::Unregister(std::string_view path) {
  auto it = Reg().templates.find(path);
  if (it != Reg().templates.end()) Reg().templates.erase(it);
}

void Resources::RegisterJsonLoader(std::string folder, JsonLoader loader) {
  Reg().loaders.emplace_back(std::move(folder), std::move(loader));
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
  std::string why;
  if (!IsSafePath(path, &why)) {
    Refuse(path, why);
    return std::nullopt;
  }
  const std::filesystem::path file = Reg().root / std::filesystem::path(std::string(path));
  if (LeadsOutOfRoot(file, why)) {
    Refuse(path, why);
    return std::nullopt;
  }
  return ReadAssetFile(file.string());
}

bool Resources::Exists(std::string_view path) {
  if (!IsSafePath(path)) return false;
  if (Reg().templates.count(path)) return true;
  if (const AssetIndex& index = Index(); index.present)
    return index.files.count(std::string(path) + ".json") > 0;
  std::error_code ec;
  return std::filesystem::is_regular_file(Reg().root / (std::string(path) + ".json"), ec);
}

std::optional<Template> Resources::Load(std::string_view path) {
  std::string why;
  if (!IsSafePath(path, &why)) {
    Refuse(path, why);
    return std::nullopt;
  }
  auto it = Reg().templates.find(path);
  if (it != Reg().templates.end()) return it->second;

  std::string folder = Folder(path);
  for (auto& [prefix, loader] : Reg().loaders) {
    if (folder.rfind(prefix, 0) != 0 && !(prefix.empty() && folder.empty())) continue;
    std::string file = std::string(path) + ".json";
    std::optional<std::string> text = ReadText(file);
    if (!text) break;
    return loader(std::string(path), *text);
  }
  Log::Error("Resources: no template at '" + std::string(path) + "'");
  return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && f.back() == '/') f.pop_back();
  std::set<std::string> names;
  if (!f.empty()) {
    std::string why;
    if (!IsSafePath(f, &why)) {
      Refuse(folder, why);
      return {};
    }
  }
  std::string prefix = f.empty() ? std::string() : f + "/";
  for (auto& [path, t] : Reg().templates) {
    if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
      names.insert(path.substr(prefix.size()));
  }
  if (const AssetIndex& index = Index(); index.present) {
    for (auto it = index.files.lower_bound(prefix); it != index.files.end() && it->rfind(prefix, 0) == 0;
         ++it) {
      std::string_view rest = std::string_view(*it).substr(prefix.size());
      if (rest.find('/') != std::string_view::npos) continue;
      names.insert(std::filesystem::path(std::string(rest)).stem().string());
    }
    return {names.begin(), names.end()};
  }
  // No index: a scratch root, listed from the disk.
  std::error_code ec;
  std::filesystem::path dir = Reg().root / f;
  if (std::filesystem::is_directory(dir, ec)) {
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file(ec)) names.insert(entry.path().stem().string());
  }
  return {names.begin(), names.end()};
}

}  // namespace engine
