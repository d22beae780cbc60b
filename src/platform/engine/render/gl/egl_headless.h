// A GL ES 3 context with no window (EGL on Mesa's surfaceless platform, or a tiny pbuffer where that
// platform is missing). One context serves every renderer of the process; it goes when the last does.
#pragma once

#include <memory>
#include <string>

namespace engine::detail {

class HeadlessGlContext {
 public:
  // Null, with the reason in `why`, when no context can be made.
  static std::shared_ptr<HeadlessGlContext> Acquire(std::string& why);
  ~HeadlessGlContext();
  HeadlessGlContext(const HeadlessGlContext&) = delete;
  HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

  void MakeCurrent();

 private:
  HeadlessGlContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
};

}  // namespace engine::detail
