// The two error tiers. Bad data (a level file, remote JSON, a damaged settings file) and failing
// services get an error line and a way on; the game never stops for them. A programming error (a
// scene loaded that was never registered, a joint without a body, a dead reference dereferenced) is a
// bug in our own code: WF_ASSERT stops a debug build at once, naming the place and the fault, so it is
// found where it happens instead of as a strange frame later. Release builds leave the check out and
// rely on the caller's own fallback (its error line and early return) after it.
//
// Tests that drive such a path on purpose hold a ScopedAssertCapture, which records the failures
// instead of stopping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
// Reports a failed check: to the capture when one is held, else to stderr and the log, then stops.
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace detail

// Records failed checks for as long as it lives, instead of stopping (tests only; main thread).
class ScopedAssertCapture {
 public:
  ScopedAssertCapture();
  ~ScopedAssertCapture();
  ScopedAssertCapture(const ScopedAssertCapture&) = delete;
  ScopedAssertCapture& operator=(const ScopedAssertCapture&) = delete;

  // "file:line: condition: message" of each failure, in order.
  const std::vector<std::string>& failures() const { return failures_; }
  bool Contains(std::string_view text) const;

 private:
  friend void detail::AssertFailed(const char*, std::string_view, const char*, int);
  std::vector<std::string> failures_;
  ScopedAssertCapture* outer_;
};

// True in builds whose checks are on.
constexpr bool kAssertsEnabled =
#ifdef NDEBUG
    false;
#else
    true;
#endif

}  // namespace engine

#ifdef NDEBUG
#define WF_ASSERT(condition, message) ((void)0)
#else
#define WF_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::engine::detail::AssertFailed(#condition, (message), __FILE__, __LINE__))
#endif
