#include "platform/android/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace android {
namespace {

constexpr std::size_t kMaxLength = 4096;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string UrlOpener::Check(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://"))
    schemeLength = 8;
  else if (StartsWithNoCase(url, "http://"))
    schemeLength = 7;
  else
    return "only http and https addresses are opened";
  if (url.size() > kMaxLength)
    return "the address is longer than " + std::to_string(kMaxLength) + " characters";
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "the address holds a space or a control character";
  }
  const std::string_view rest = url.substr(schemeLength);
  const std::size_t hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return "the address has no host";
  return {};
}

std::string UrlOpener::Open(std::string_view url) const {
  if (std::string error = Check(url); !error.empty()) return error;
  std::string address(url);
#ifdef __EMSCRIPTEN__
  // In the page the browser itself opens the address, in a tab of its own that cannot reach back.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
  return {};
#endif
  char* argv[] = {const_cast<char*>(program_.c_str()), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return "cannot start " + program_ + ": " + std::strerror(rc);
  // The opener hands the address to the browser and exits; reap it so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace android
