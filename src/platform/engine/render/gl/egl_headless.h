// A GL ES 3 context with no window (EGL on Mesa's surfaceless platform, or a tiny pbuffer where that
// platform is missing). One context serves every renderer of the process and lives until the process
// ends: terminating EGL unloads the driver, which leaks what it still held, and making a new context
// for every renderer is slow.
#pragma once

#include <memory>
#include <string>

namespace engine::detail {

class HeadlessGlContext {
 public:
  // Null, with the reason in `why`, when no context can be made (asked again, the answer is the same).
  static std::shared_ptr<HeadlessGlContext> Acquire(std::string& why);
  ~HeadlessGlContext();
  HeadlessGlContext(const HeadlessGlContext&) = delete;
  HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

  void MakeCurrent();

 private:
  HeadlessGlContext() = default;
  static std::shared_ptr<HeadlessGlContext> Create(std::string& why);
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
};

}  // namespace engine::detail
