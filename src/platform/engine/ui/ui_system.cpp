/*
 * Flattens the active canvases into a list of nodes, draws from it and finds what lies under a
 * pointer. Layout writes the nodes parent first; drawing walks them forward and hit testing
 * backward, so what is painted last is hit first. Build draws the widgets, then the immediate GUI,
 * then the current toast, and FrameList keeps the result for the frame. Pointer calls store the
 * pressed handler in a slot so that later moves and the release reach it. Hit testing runs Layout
 * again, so node indices must not be kept across such calls.
 */
#include "platform/engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/text_raster.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/selection_highlight.h"
#include "platform/engine/ui/toasts.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {
namespace {

constexpr Color kToastBoxColor{0.13f, 0.13f, 0.13f, 0.9f};

// A canvas under an enabled one is already laid out as part of that tree, so treating it as a root
// would draw it twice. If the outer canvases are disabled, the inner one counts as a root.
bool IsNestedCanvas(const Canvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      auto* other = dynamic_cast<Canvas*>(c.get());
      if (other && other->isActiveAndEnabled()) return true;
    }
  }
  return false;
}

// A white rounded rectangle whose alpha is its coverage (smooth edges one pixel wide).
void MakeRoundedBox(Rgba8Image& img, int width, int height, float radius) {
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const Vec2 half{width * 0.5f, height * 0.5f};
  // The radius is capped at half the shorter side, where the ends become full semicircles.
  radius = std::min({radius, half.x, half.y});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Vec2 p{x + 0.5f - half.x, y + 0.5f - half.y};
      const Vec2 q = glm::abs(p) - (half - Vec2{radius, radius});
      // Signed distance to the rounded edge, negative inside. In a 20x20 box with radius 5, pixel
      // (0,0) has q = (4.5, 4.5) and distance about 1.36, so coverage 0; pixel (0,10) has distance
      // -0.5, so coverage 1.
      const float dist = glm::length(glm::max(q, Vec2{0, 0})) + std::min(std::max(q.x, q.y), 0.0f) - radius;
      const float coverage = std::clamp(0.5f - dist, 0.0f, 1.0f);
      std::uint8_t* px = img.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  // The image object is reused for later toasts, so the version marks that its pixels have
  // changed.
  ++img.version;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  nodes_.reserve(256);
  roots_.reserve(8);
  frameList_.Reserve(256);
  // Canvases enabled before the system existed.
  std::vector<Canvas*> existing;
  world.FindComponents(existing);
  for (Canvas* c : existing)
    if (c->isActiveAndEnabled()) RegisterCanvas(*c);
}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(int width, int height) {
  // Negative sizes become 0, for which Layout produces no nodes and nothing can be hit.
  screenWidth_ = std::max(0, width);
  screenHeight_ = std::max(0, height);
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // The constructor and a canvas may both register it; a duplicate entry would draw its tree
  // twice.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

void UiSystem::SetSelected(GameObject* object) {
  selected_ = object;
}

// ---------------------------------------------------------------- layout

void UiSystem::Layout(int width, int height) {
  nodes_.clear();
  roots_.clear();
  if (width <= 0 || height <= 0) return;
  sorted_.assign(canvases_.begin(), canvases_.end());
  // Insertion sort: stable, in place (std::stable_sort takes a buffer every frame), and canvases are few.
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    Canvas* c = sorted_[i];
    std::size_t j = i;
    // The strict comparison keeps equal orders in registration order: 5, 0, 5 becomes 0, 5, 5 with
    // the first 5 still ahead. Later canvases are drawn on top.
    for (; j > 0 && sorted_[j - 1]->sortOrder > c->sortOrder; --j) sorted_[j] = sorted_[j - 1];
    sorted_[j] = c;
  }
  const ScreenRect screen{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
  for (Canvas* canvas : sorted_) {
    if (!canvas->isActiveAndEnabled() || IsNestedCanvas(*canvas)) continue;
    roots_.push_back(static_cast<int>(nodes_.size()));
    AddNode(canvas->gameObject(), screen, Affine2{}, canvas->ScaleFor(width, height), -1, true);
  }
}

// Appends one object and then its children, so a subtree fills the indices from its own up to
// `end`. A root with children A and B, where A has one child, gets indices 0, 1, 3 and 2 for the
// grandchild; their ends are 4, 3, 4 and 3. parentLocal is in the parent's own space and scale
// converts reference units to pixels.
void UiSystem::AddNode(GameObject& object, const ScreenRect& parentLocal, const Affine2& parentToScreen,
                       float scale, int maskNode, bool root) {
  const int index = static_cast<int>(nodes_.size());
  Node node;
  node.object = &object;
  node.scale = scale;
  node.maskNode = maskNode;
  for (auto& owned : object.components()) {
    Component* c = owned.get();
    if (c->isDestroying()) continue;
    // The rectangle is picked before the enabled test, so a disabled UiRect still shapes its
    // widget. The first match of a kind wins, and the static_casts rely on constructors marking
    // the right kind.
    if (!node.rect && c->hasKind(ui_kind::kRect)) node.rect = static_cast<UiRect*>(c);
    if (!c->isActiveAndEnabled()) continue;
    if (!node.graphic && c->hasKind(ui_kind::kGraphic)) node.graphic = static_cast<Graphic*>(c);
    if (!node.mask && c->hasKind(ui_kind::kMask)) node.mask = static_cast<Mask*>(c);
    if (!node.highlight && c->hasKind(ui_kind::kHighlight))
      node.highlight = static_cast<SelectionHighlight*>(c);
  }

  const auto* cutOut = node.graphic && node.graphic->hasKind(ui_kind::kCutOut)
                           ? static_cast<const CutOutImage*>(node.graphic)
                           : nullptr;
  // A canvas takes the whole screen, whatever its own UiRect says.
  if (root) {
    node.local = parentLocal;
    node.toScreen = parentToScreen;
  } else if (cutOut && cutOut->coverScreen) {
    // The parent's map is dropped as well as its rectangle, so a scaled or rotated parent cannot
    // shift the cover.
    node.local = {{0, 0}, {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}};
    node.toScreen = Affine2{};
  } else {
    Vec2 pivotPoint = parentLocal.center();
    node.local = parentLocal;
    if (UiRect* r = node.rect) {
      // In a parent 800 wide with centred anchors and pivot, position 10, size 100 and scale 2,
      // the pivot lands at 420 and the width is 200, so the widget spans 320 to 520.
      const Vec2 aMin = parentLocal.min + parentLocal.size() * r->anchorMin;
      const Vec2 aMax = parentLocal.min + parentLocal.size() * r->anchorMax;
      const Vec2 size = (aMax - aMin) + r->sizeDelta * scale;
      pivotPoint = aMin + (aMax - aMin) * r->pivot + r->anchoredPosition * scale;
      node.local.min = pivotPoint - size * r->pivot;
      node.local.max = node.local.min + size;
    }
    node.toScreen = parentToScreen;
    const Transform& t = object.transform();
    const Vec3 s = t.localScale();
    const Quat q = t.localRotation();
    // A quaternion and its negative are the same rotation, so both w = 1 and w = -1 mean
    // unrotated.
    const bool rotated = std::fabs(q.w) < 1.0f - 1e-7f;
    if (s.x != 1 || s.y != 1 || rotated) {
      const float degrees = rotated ? ToEuler(q).z : 0.0f;
      node.toScreen = parentToScreen * Affine2::ScaleRotateAbout(pivotPoint, {s.x, s.y}, degrees);
    }
  }
  if (UiRect* r = node.rect) {
    r->laidOut_ = true;
    r->local_ = node.local;
    r->toScreen_ = node.toScreen;
    r->parentLocal_ = parentLocal;
    r->parentToScreen_ = parentToScreen;
    r->canvasScale_ = scale;
  }

  // The children receive references to these locals. References into nodes_ would dangle when the
  // recursion makes the vector grow, which is also why `end` is set through the index.
  const ScreenRect local = node.local;
  const Affine2 toScreen = node.toScreen;
  // A nested mask replaces the outer one for its children, while the mask's own node keeps the
  // outer one.
  const int childMask = node.mask ? index : maskNode;
  nodes_.push_back(node);
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf() || go.isDestroying()) continue;
    AddNode(go, local, toScreen, scale, childMask, false);
  }
  nodes_[index].end = static_cast<int>(nodes_.size());
}

// ---------------------------------------------------------------- drawing

void UiSystem::DrawNode(DrawList2D& list, int index) {
  // The order matters: the mask mark must exist before the children test it, the highlight goes
  // over the children, and the mark is cleared last.
  const Node node = nodes_[index];
  if (node.mask) {
    UiDrawContext write(list, node.toScreen, node.local, node.scale, StencilMode::WriteMask);
    if (node.graphic) {
      node.graphic->Emit(write);
    } else {
      // Without a graphic the whole rectangle becomes the mask shape.
      write.Add(node.local, Quad2D{});
    }
    if (node.mask->showMaskGraphic && node.graphic) {
      UiDrawContext show(list, node.toScreen, node.local, node.scale, StencilMode::None);
      node.graphic->Emit(show);
    }
  } else if (node.graphic) {
    UiDrawContext context(list, node.toScreen, node.local, node.scale, node.graphic->stencilMode());
    node.graphic->Emit(context);
  }

  // Jumping to a child's `end` skips its descendants, which the recursive call has already drawn.
  for (int child = index + 1; child < node.end; child = nodes_[child].end) DrawNode(list, child);

  if (node.highlight && (node.highlight->alwaysOn || selected_.get() == node.object))
    DrawHighlight(list, node);
  if (node.mask) {
    // The mark must not leak into widgets drawn after this subtree.
    UiDrawContext clear(list, node.toScreen, node.local, node.scale, StencilMode::ClearMask);
    if (node.graphic)
      node.graphic->Emit(clear);
    else
      clear.Add(node.local, Quad2D{});
  }
}

void UiSystem::DrawHighlight(DrawList2D& list, const Node& node) {
  const SelectionHighlight& h = *node.highlight;
  UiDrawContext context(list, node.toScreen, node.local, node.scale, StencilMode::None);
  const float t = h.thickness * node.scale;
  if (t <= 0) return;
  const int layers = std::max(0, h.glowLayers);
  // Outermost (faintest) glow first, the solid outline last.
  for (int layer = layers; layer >= 0; --layer) {
    // The gap grows with the layer number, so layer 0 sits at the padding alone.
    const float grow = (h.padding + layer * h.glowSpacing) * node.scale;
    const ScreenRect r{node.local.min - Vec2{grow, grow}, node.local.max + Vec2{grow, grow}};
    Quad2D q;
    q.color = h.color;
    // With three glow layers the factors from the inside out are 0.375, 0.25 and 0.125; dividing
    // by layers + 1 keeps the outermost visible.
    if (layer > 0) q.color.a *= 0.5f * (1.0f - static_cast<float>(layer) / static_cast<float>(layers + 1));
    // The top and bottom bars include the corners and the side bars stop short of them, so
    // translucent colours do not overlap and darken there.
    context.Add({{r.min.x - t, r.min.y - t}, {r.max.x + t, r.min.y}}, q);  // bottom
    context.Add({{r.min.x - t, r.max.y}, {r.max.x + t, r.max.y + t}}, q);  // top
    context.Add({{r.min.x - t, r.min.y}, {r.min.x, r.max.y}}, q);          // left
    context.Add({{r.max.x, r.min.y}, {r.max.x + t, r.max.y}}, q);          // right
  }
}

void UiSystem::DrawToast(DrawList2D& list, int width, int height) {
  const Toasts::View view = Toasts::Current();
  if (!view.visible) return;
  // A 1080x1920 screen gives 36.72, rounded to 37 pixels, and a padding of 22.
  const int px = std::clamp(static_cast<int>(std::lround(std::min(width, height) * 0.034f)), 12, 96);
  const int pad = std::max(6, px * 3 / 5);
  // Text and box are rebuilt for a new toast or pixel size. Fading changes just the quad colours,
  // so it needs no new raster.
  if (view.serial != toastSerial_ || px != toastPixelSize_) {
    toastSerial_ = view.serial;
    toastPixelSize_ = px;
    toastText_ = Toasts::CurrentText();
    TextRasterOptions options;
    options.pixelSize = px;
    options.wrapWidth = std::max(px, static_cast<int>(width * 0.8f) - 2 * pad);
    options.lineAlign = TextLineAlign::Center;
    TextRaster::Rasterize(toastText_, options, toastTextImage_);
    const int boxW = std::max(toastTextImage_.width, px) + 2 * pad;
    const int boxH = std::max(toastTextImage_.height, px) + 2 * pad;
    MakeRoundedBox(toastBoxImage_, boxW, boxH, std::min(boxH * 0.5f, px * 1.1f));
  }
  const Vec2 boxSize{static_cast<float>(toastBoxImage_.width), static_cast<float>(toastBoxImage_.height)};
  // Whole-pixel positions keep the images aligned with the screen; the box starts a tenth of the
  // way up.
  const Vec2 boxMin{std::round((width - boxSize.x) * 0.5f), std::round(height * 0.1f)};
  Quad2D box;
  box.min = boxMin;
  box.max = boxMin + boxSize;
  box.image = &toastBoxImage_;
  box.color = kToastBoxColor;
  box.color.a *= view.alpha;
  list.Add(box);
  if (toastTextImage_.width > 0 && toastTextImage_.height > 0) {
    const Vec2 textSize{static_cast<float>(toastTextImage_.width),
                        static_cast<float>(toastTextImage_.height)};
    const Vec2 textMin = glm::round(boxMin + (boxSize - textSize) * 0.5f);
    Quad2D text;
    text.min = textMin;
    text.max = textMin + textSize;
    text.image = &toastTextImage_;
    text.color = {1, 1, 1, view.alpha};
    list.Add(text);
  }
}

void UiSystem::Build(DrawList2D& list, int width, int height) {
  // Storing the size makes later hit tests lay out for the same screen that was drawn.
  SetScreenSize(width, height);
  Layout(width, height);
  for (int root : roots_) DrawNode(list, root);

  if (width > 0 && height > 0) {
    gui_.Begin(list, width, height, clicks_.data(), clickCount_);
    world_.ForEachLiveComponent([](Component& c) { c.OnImmediateGui(); });
    gui_.End();
    DrawToast(list, width, height);
  }
  // Clicks gathered since the previous build are offered to the immediate GUI once, then dropped
  // even if the screen had no area.
  clickCount_ = 0;
}

const DrawList2D& UiSystem::FrameList(int width, int height) {
  const std::int64_t frame = world_.time().frameCount();
  // Repeated calls in one frame must not build again, since that would rerun OnImmediateGui after
  // the clicks were cleared. Changes made after the build appear in the next frame.
  if (frame == frameBuilt_ && width == frameWidth_ && height == frameHeight_) return frameList_;
  frameList_.Clear();
  Build(frameList_, width, height);
  frameBuilt_ = frame;
  frameWidth_ = width;
  frameHeight_ = height;
  return frameList_;
}

void UiSystem::OnRender(World&) {
  if (screenWidth_ > 0 && screenHeight_ > 0) FrameList(screenWidth_, screenHeight_);
}

void UiSystem::OnEndOfFrame(World& world) {
  // Unscaled time lets toasts expire while the game is paused or slowed.
  Toasts::Tick(world.time().unscaledDeltaTime());
}

// ---------------------------------------------------------------- hit testing

bool UiSystem::InsideShape(const Node& node, Vec2 screen) const {
  Affine2 inv;
  if (!node.toScreen.Inverse(inv)) return false;
  const Vec2 local = inv.Apply(screen);
  return node.graphic ? node.graphic->HitTest(local, node.local) : node.local.Contains(local);
}

int UiSystem::HitNode(Vec2 position) {
  // A fresh layout makes the test see widgets moved, added or hidden since the last drawing.
  Layout(screenWidth_, screenHeight_);
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& node = nodes_[i];
    const Graphic* g = node.graphic;
    if (!g || !g->raycastTarget) continue;
    // A mask whose graphic is not shown must not block the pointer over its hole.
    if (node.mask && !node.mask->showMaskGraphic) continue;
    if (!InsideShape(node, position)) continue;
    // The hole of a cut-out lets pointers through to what is below it.
    if (g->stencilMode() == StencilMode::CutOut && node.maskNode >= 0 &&
        InsideShape(nodes_[node.maskNode], position))
      continue;
    return i;
  }
  return -1;
}

Component* UiSystem::HandlerAt(Vec2 position) {
  const int hit = HitNode(position);
  if (hit < 0) return nullptr;
  // The climb starts at the hit object itself, so a label inside a button leads to the button's
  // handler. What is returned is known to be a PointerHandler, which the later unchecked casts
  // depend on.
  for (Transform* t = &nodes_[hit].object->transform(); t; t = t->parent()) {
    for (auto& owned : t->gameObject().components()) {
      Component* c = owned.get();
      if (c->isActiveAndEnabled() && !c->isDestroying() && dynamic_cast<PointerHandler*>(c)) return c;
    }
  }
  // A raycast target without a handler still swallows the pointer.
  return nullptr;
}

GameObject* UiSystem::Raycast(Vec2 position) {
  const int hit = HitNode(position);
  return hit < 0 ? nullptr : nodes_[hit].object;
}

bool UiSystem::IsPointerOverUi(Vec2 position) {
  return HitNode(position) >= 0;
}

bool UiSystem::IsPointerOverUi(int pointerId) {
  // Looking up without creating means an unknown pointer answers false and takes no slot.
  Pointer* p = FindPointer(pointerId, false);
  return p && IsPointerOverUi(p->position);
}

// ---------------------------------------------------------------- pointer events

UiSystem::Pointer* UiSystem::FindPointer(int id, bool create) {
  // PointerUp leaves the slot in use, so its last position stays available. A new id takes a free
  // slot first, then an unpressed one; if the pointers in all slots are down, the result is null
  // and the caller ignores the event.
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  if (!create) return nullptr;
  for (Pointer& p : pointers_) {
    if (!p.used) {
      p = Pointer{};
      p.used = true;
      p.id = id;
      return &p;
    }
  }
  // Every slot taken: recycle one that is not pressed.
  for (Pointer& p : pointers_) {
    if (!p.down) {
      p = Pointer{};
      p.used = true;
      p.id = id;
      return &p;
    }
  }
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vec2 position) {
  Pointer* p = FindPointer(pointerId, true);
  if (!p) return;
  if (p->down) PointerUp(pointerId, p->position);  // a lost release: end the old press without a click
  Component* target = HandlerAt(position);
  p->down = true;
  p->position = position;
  p->pressPosition = position;
  // A press that hits no handler is still recorded, so that its release can count as a click for
  // the immediate GUI.
  p->press = target;
  if (target) {
    PointerEvent e{pointerId, position, position, {0, 0}, target, target};
    dynamic_cast<PointerHandler*>(target)->OnPointerDown(e);
  }
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
  Pointer* p = FindPointer(pointerId, true);
  if (!p) return;
  // The delta is taken before the stored position is overwritten. Unpressed moves update the
  // position too, but send no event.
  const Vec2 delta = position - p->position;
  p->position = position;
  if (!p->down) return;
  Component* target = p->press.get();
  // A handler disabled during the press gets no more drags, though the pointer stays down until
  // its release.
  if (!target || !target->isActiveAndEnabled()) return;
  PointerEvent e{pointerId, position, p->pressPosition, delta, target, HandlerAt(position)};
  dynamic_cast<PointerHandler*>(target)->OnDrag(e);
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
  Pointer* p = FindPointer(pointerId, false);
  if (!p || !p->down) return;
  const Vec2 delta = position - p->position;
  // The slot is released before handlers run, so a handler that sends pointer input does not meet
  // the old press.
  p->down = false;
  p->position = position;
  Component* pressed = p->press.get();
  p->press.reset();
  // Recorded whether or not a widget was pressed; releases beyond the array's capacity are left
  // out.
  if (clickCount_ < kMaxClicksPerFrame) clicks_[clickCount_++] = {p->pressPosition, position};

  // The target is found before OnPointerUp runs, so widgets that handler moves or opens do not
  // change where the click goes.
  Component* over = HandlerAt(position);
  PointerEvent e{pointerId, position, p->pressPosition, delta, pressed, over};
  if (!pressed || !pressed->isActiveAndEnabled()) return;
  Ref<Component> keep(pressed);
  dynamic_cast<PointerHandler*>(pressed)->OnPointerUp(e);
  // The up handler may have switched the widget off; a click needs it still there and under the pointer.
  if (over == pressed && keep && pressed->isActiveAndEnabled())
    dynamic_cast<PointerHandler*>(pressed)->OnPointerClick(e);
}

}  // namespace engine
