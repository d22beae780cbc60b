// The interface module. Each frame it lays out every canvas against the screen, draws the widgets in
// hierarchy order (parents before children, siblings in order, canvases by sort order) into a
// DrawList2D, runs the immediate-mode pass (Component::OnImmediateGui) and draws the toasts on top.
// Pointer input arrives through PointerDown / PointerMove / PointerUp and goes to the topmost raycast
// target; inactive objects and disabled graphics are neither drawn nor hit. Needs no renderer: tests and
// headless runs read the draw list directly.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"
#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/ui/debug_gui.h"
#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/ui_geometry.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;
class Mask;
class SelectionHighlight;
class UiRect;
class World;

class UiSystem : public System {
 public:
  static constexpr int kMaxPointers = 10;
  static constexpr int kMaxClicksPerFrame = 16;

  explicit UiSystem(World& world);
  ~UiSystem() override;

  // The screen the interface is laid out on (the window sets it; headless runs pick a size).
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Appends the whole interface for a screen of this size to `list` and runs the immediate-mode pass.
  void Build(DrawList2D& list, int screenWidth, int screenHeight);
  // The frame's list, built at most once per frame for a given size. The renderer draws this after
  // the 3D scene; OnRender calls it too, so the immediate-mode pass also runs without a renderer.
  const DrawList2D& FrameList(int screenWidth, int screenHeight);
  const DrawList2D& drawList() const { return frameList_; }

  // ---- Pointer input: screen pixels, origin bottom-left ----
  void PointerDown(int pointerId, Vec2 position);
  void PointerMove(int pointerId, Vec2 position);
  void PointerUp(int pointerId, Vec2 position);

  // True when a raycast target lies under the point (gameplay ignores such touches).
  bool IsPointerOverUi(Vec2 position);
  // Same for a pointer's last known position; false for a pointer never seen.
  bool IsPointerOverUi(int pointerId);
  // The object of the topmost raycast target under the point, or null.
  GameObject* Raycast(Vec2 position);

  // The selected widget (shown by its SelectionHighlight). Pressing a button or slider selects it.
  void SetSelected(GameObject* object);
  GameObject* selected() const { return selected_.get(); }

  // Canvases register themselves while enabled.
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

  void OnRender(World& world) override;
  void OnEndOfFrame(World& world) override;

 private:
  struct Node {
    GameObject* object = nullptr;
    UiRect* rect = nullptr;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    SelectionHighlight* highlight = nullptr;
    Affine2 toScreen;
    ScreenRect local;
    float scale = 1;
    int end = 0;        // one past the last node of the subtree
    int maskNode = -1;  // nearest enclosing mask
  };
  struct Pointer {
    int id = 0;
    bool used = false;
    bool down = false;
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Ref<Component> press;
  };

  void Layout(int width, int height);
  void AddNode(GameObject& object, const ScreenRect& parentLocal, const Affine2& parentToScreen, float scale,
               int maskNode, bool root);
  void DrawNode(DrawList2D& list, int index);
  void DrawHighlight(DrawList2D& list, const Node& node);
  void DrawToast(DrawList2D& list, int width, int height);
  bool InsideShape(const Node& node, Vec2 screen) const;
  int HitNode(Vec2 position);
  Component* HandlerAt(Vec2 position);
  Pointer* FindPointer(int id, bool create);

  World& world_;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::array<Pointer, kMaxPointers> pointers_{};
  std::array<detail::GuiClick, kMaxClicksPerFrame> clicks_{};
  int clickCount_ = 0;
  Ref<GameObject> selected_;
  detail::DebugGuiState gui_;

  DrawList2D frameList_;
  std::int64_t frameBuilt_ = -1;
  int frameWidth_ = 0;
  int frameHeight_ = 0;

  std::uint64_t toastSerial_ = 0;
  int toastPixelSize_ = 0;
  std::string toastText_;
  Rgba8Image toastTextImage_;
  Rgba8Image toastBoxImage_;
};

}  // namespace engine
