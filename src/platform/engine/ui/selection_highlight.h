// An outline, optionally with a soft glow, drawn around a widget while it is the interface's selected
// object (UiSystem::SetSelected; pressing a button selects it), or always when `alwaysOn` is set. It is
// drawn after the widget's children, so it sits on top of the whole tile.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/ui/ui_kinds.h"

namespace engine {

class SelectionHighlight : public Component {
 public:
  SelectionHighlight() { AddKind(ui_kind::kHighlight); }
  Color color{1.0f, 0.85f, 0.2f, 1};
  float thickness = 8;  // reference units
  float padding = 4;    // gap between the widget's edge and the outline
  // Extra outlines outside the first, each fainter, making a glow.
  int glowLayers = 0;
  float glowSpacing = 6;
  bool alwaysOn = false;
};

}  // namespace engine
