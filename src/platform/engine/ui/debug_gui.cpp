/*
 * Draws debug boxes, labels and buttons as quads in a 2D draw list. A pass runs from Begin, which
 * borrows the list and the click array and publishes the state through gPass, to End, which lets
 * go of them. The static calls forward to that state. Buttons keep no state of their own: each
 * call compares its rectangle with the pass's clicks, so the array must stay valid until End.
 */
#include "platform/engine/ui/debug_gui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/text_raster.h"

namespace engine {
namespace {
detail::DebugGuiState* gPass = nullptr;
constexpr Color kBoxColor{0.12f, 0.12f, 0.12f, 0.8f};

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

bool DebugGui::Button(GuiRect rect, std::string_view label) {
  return gPass && gPass->Button(rect, label);
}
void DebugGui::Label(GuiRect rect, std::string_view text) {
  if (gPass) gPass->Label(rect, text);
}
void DebugGui::Box(GuiRect rect) {
  if (gPass) gPass->Box(rect);
}
void DebugGui::SetColor(Color tint) {
  if (gPass) gPass->tint = tint;
}
Color DebugGui::color() {
  return gPass ? gPass->tint : Color::White();
}
bool DebugGui::inPass() {
  return gPass != nullptr;
}

namespace detail {

void DebugGuiState::Begin(DrawList2D& list, int screenWidth, int screenHeight, const GuiClick* clicks,
                          int clickCount) {
  list_ = &list;
  width_ = screenWidth;
  height_ = screenHeight;
  clicks_ = clicks;
  clickCount_ = clickCount;
  tint = Color::White();
  // A new number makes every cached label stale until LabelImage stamps it again in this pass.
  ++pass_;
  gPass = this;
}

void DebugGuiState::End() {
  gPass = nullptr;
  list_ = nullptr;
  clicks_ = nullptr;
  clickCount_ = 0;
  // Labels not drawn in this pass are dropped so changing debug text cannot pile up images.
  std::erase_if(labels_, [&](const CachedLabel& l) { return l.lastPass != pass_; });
}

ScreenRect DebugGuiState::ToScreen(GuiRect r) const {
  const float h = static_cast<float>(height_);
  // Flips y to the bottom-left origin that quads and clicks use: on a screen 600 high, y 10 with
  // height 40 becomes 550 to 590.
  return {{r.x, h - (r.y + r.height)}, {r.x + r.width, h - r.y}};
}

const Rgba8Image& DebugGuiState::LabelImage(std::string_view text, int pixelSize) {
  for (CachedLabel& l : labels_) {
    // Size is part of the key, so the same text in rectangles of different heights can need
    // separate images.
    if (l.pixelSize == pixelSize && l.text == text) {
      l.lastPass = pass_;
      return l.image;
    }
  }
  CachedLabel& l = labels_.emplace_back();
  l.text.assign(text.data(), text.size());
  l.pixelSize = pixelSize;
  l.lastPass = pass_;
  TextRasterOptions options;
  options.pixelSize = pixelSize;
  options.lineAlign = TextLineAlign::Center;
  TextRaster::Rasterize(text, options, l.image);
  return l.image;
}

void DebugGuiState::Box(GuiRect rect) {
  if (!list_) return;
  Quad2D q;
  const ScreenRect r = ToScreen(rect);
  q.min = r.min;
  q.max = r.max;
  q.color = Times(kBoxColor, tint);
  if (q.color.a > 0 && r.width() > 0 && r.height() > 0) list_->Add(q);
}

void DebugGuiState::Label(GuiRect rect, std::string_view text) {
  if (!list_ || text.empty() || tint.a <= 0) return;
  // Text size follows the rectangle's height, so height 40 gives 18 pixels; width plays no part,
  // and long text can spill over the sides.
  const int px = std::clamp(static_cast<int>(std::lround(rect.height * 0.45f)), 10, 96);
  const Rgba8Image& img = LabelImage(text, px);
  if (img.width <= 0 || img.height <= 0) return;
  const ScreenRect r = ToScreen(rect);
  const Vec2 size{static_cast<float>(img.width), static_cast<float>(img.height)};
  // Rounding puts the corner on a whole pixel, so the unscaled image lines up with the pixel grid.
  const Vec2 min = glm::round(r.center() - size * 0.5f);
  Quad2D q;
  q.min = min;
  q.max = min + size;
  q.image = &img;
  q.color = tint;
  list_->Add(q);
}

bool DebugGuiState::Button(GuiRect rect, std::string_view label) {
  if (!list_) return false;
  Box(rect);
  Label(rect, label);
  const ScreenRect r = ToScreen(rect);
  for (int i = 0; i < clickCount_; ++i)
    if (r.Contains(clicks_[i].down) && r.Contains(clicks_[i].up)) return true;
  return false;
}

}  // namespace detail
}  // namespace engine
