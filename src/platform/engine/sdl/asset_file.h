// Reads a whole asset file through SDL's file abstraction (SDL_RWops): a plain file on the desktop, a
// file of the packed assets in the page, an entry of the APK's assets on a phone.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Nothing when the file cannot be opened or read.
std::optional<std::string> ReadAssetFile(const std::string& path);

}  // namespace engine
