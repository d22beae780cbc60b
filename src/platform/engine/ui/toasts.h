// Short on-screen messages near the bottom of the screen (a rounded dark box with text), shown one after
// another: a short one for 2 s, a long one for 3.5 s, counted in real time. Every toast is also written
// to the log. Callable from any thread; the interface draws and times them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Toasts {
 public:
  static constexpr float kShortSeconds = 2.0f;
  static constexpr float kLongSeconds = 3.5f;
  static constexpr float kFadeSeconds = 0.15f;

  static void Show(std::string_view text, bool isLong);
  static void Tick(float realSeconds);
  static void Clear();

  struct View {
    bool visible = false;
    std::uint64_t serial = 0;  // changes with every toast that comes on screen
    float alpha = 0;
  };
  static View Current();
  static std::string CurrentText();
  static std::size_t queued();  // including the one on screen
};

}  // namespace engine
