// Pointer events of the interface. A press goes to the topmost raycast target under the pointer and
// from there up the hierarchy to the first enabled component that is a PointerHandler; that handler
// receives the drag moves and the release, and a click when the release lands on it again.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"

namespace engine {

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0, 0};  // screen pixels, origin bottom-left
  Vec2 pressPosition{0, 0};
  Vec2 delta{0, 0};  // since the previous event of this pointer
  // The handler that got the press, and the one under the pointer now (either may be null).
  Component* pressTarget = nullptr;
  Component* hoverTarget = nullptr;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // Pointer moves while it is pressed on this handler.
  virtual void OnDrag(const PointerEvent&) {}
};

// Exposes the pointer events of an area as scene events (invisible touch fields, designer wiring).
class PointerEventTrigger : public Component, public PointerHandler {
 public:
  Event<const PointerEvent&> onPointerDown;
  Event<const PointerEvent&> onPointerUp;
  Event<const PointerEvent&> onClick;
  Event<const PointerEvent&> onDrag;

  void OnPointerDown(const PointerEvent& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(const PointerEvent& e) override { onPointerUp.Invoke(e); }
  void OnPointerClick(const PointerEvent& e) override { onClick.Invoke(e); }
  void OnDrag(const PointerEvent& e) override { onDrag.Invoke(e); }
};

}  // namespace engine
