// Opening a damaged settings file: whatever bytes are on disk, the store opens (or moves the file aside)
// and answers reads with defaults.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/log/log.h"
#include "platform/engine/store/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    engine::Log::RemoveAllSinks();
    auto d = std::filesystem::temp_directory_path() / ("webfling_fuzz_store_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings.db").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  engine::SettingsStore store;
  store.Open(path);
  (void)store.GetInt("Coins", 50);
  (void)store.GetString("Sounds", "True");
  store.SetInt("Coins", 51);
  store.Save();
  return 0;
}
