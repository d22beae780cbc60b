// Immediate-mode drawing for debug overlays, usable only inside Component::OnImmediateGui (the
// interface runs that pass after drawing its widgets). Rectangles are in screen pixels with the origin
// at the top-left and y down, as such passes have it. Outside the pass every call does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/ui/ui_geometry.h"

namespace engine {

struct GuiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

class DebugGui {
 public:
  // Draws a button; true in the pass after a press and release both inside it.
  static bool Button(GuiRect rect, std::string_view label);
  static void Label(GuiRect rect, std::string_view text);
  static void Box(GuiRect rect);
  // Tint of everything drawn after it in this pass (white at the start of every pass). A transparent
  // tint draws nothing but buttons still work.
  static void SetColor(Color tint);
  static Color color();
  static bool inPass();
};

namespace detail {

struct GuiClick {
  Vec2 down{0, 0};  // screen pixels, bottom-left origin
  Vec2 up{0, 0};
};

// The interface's side of the pass: where it draws, which clicks it sees, cached label images.
class DebugGuiState {
 public:
  void Begin(DrawList2D& list, int screenWidth, int screenHeight, const GuiClick* clicks, int clickCount);
  void End();

  bool Button(GuiRect rect, std::string_view label);
  void Label(GuiRect rect, std::string_view text);
  void Box(GuiRect rect);
  Color tint = Color::White();

 private:
  struct CachedLabel {
    std::string text;
    int pixelSize = 0;
    Rgba8Image image;
    std::int64_t lastPass = 0;
  };
  ScreenRect ToScreen(GuiRect r) const;
  const Rgba8Image& LabelImage(std::string_view text, int pixelSize);

  DrawList2D* list_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  const GuiClick* clicks_ = nullptr;
  int clickCount_ = 0;
  std::int64_t pass_ = 0;
  std::vector<CachedLabel> labels_;
};

}  // namespace detail
}  // namespace engine
