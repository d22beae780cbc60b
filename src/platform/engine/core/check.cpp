/*
 * Turns a failed check into either a recorded line or an abort. gCapture points at the innermost
 * live capture, and each capture remembers the one it replaced, so nested captures work as a stack
 * and must end in reverse order of creation.
 */
#include "platform/engine/core/check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/core/object.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {
ScopedAssertCapture* gCapture = nullptr;
}  // namespace

ScopedAssertCapture::ScopedAssertCapture() : outer_(gCapture) {
  gCapture = this;
}

ScopedAssertCapture::~ScopedAssertCapture() {
  gCapture = outer_;
}

bool ScopedAssertCapture::Contains(std::string_view text) const {
  for (const std::string& f : failures_)
    if (f.find(text) != std::string::npos) return true;
  return false;
}

namespace detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
  std::string text = std::string(file) + ":" + std::to_string(line) + ": " + condition + ": ";
  text.append(message);
  // With a capture held this returns, so the code after the failed check runs on.
  if (gCapture) {
    gCapture->failures_.push_back(std::move(text));
    return;
  }
  Log::Error("programming error at " + text);
  std::fprintf(stderr, "programming error at %s\n", text.c_str());
  // abort() need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void DeadRefDereferenced() {
  AssertFailed("target", "a dead Ref was dereferenced with *", __FILE__, __LINE__);
  // A capture records the failure but cannot supply an object: stop all the same.
  std::fprintf(stderr, "programming error: a dead Ref was dereferenced with *\n");
  std::fflush(stderr);
  std::abort();
}

}  // namespace detail
}  // namespace engine
