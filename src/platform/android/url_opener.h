// Opens a web address with the desktop's opener, without a shell: the address is one argument of
// `xdg-open` started through posix_spawn, so nothing in it is ever interpreted as a command. Only
// http and https addresses are accepted.
#pragma once

#include <string>
#include <string_view>

namespace android {

class UrlOpener {
 public:
  explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  // Empty when `url` may be opened, otherwise why not.
  static std::string Check(std::string_view url);
  // Checks and starts the opener; the child is reaped in the background. Empty on success.
  std::string Open(std::string_view url) const;
  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

}  // namespace android
