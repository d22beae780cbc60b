// Marks the stencil with its object's graphic (or rectangle) for the subtree below it, then clears it
// after the subtree. CutOutImage widgets inside it draw only outside the marked shape. Ordinary widgets
// inside are not clipped. A hidden mask graphic catches no pointers, so the hole stays usable.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/ui/ui_kinds.h"

namespace engine {

class Mask : public Component {
 public:
  Mask() { AddKind(ui_kind::kMask); }
  // Also draw the mask's own graphic (normally only its shape matters).
  bool showMaskGraphic = false;
};

}  // namespace engine
