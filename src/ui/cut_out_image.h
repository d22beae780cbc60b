// An image drawn as the outside of a hole: it renders everywhere except where an enclosing mask wrote
// the stencil (the tutorial spotlight's darkening). Built on the interface library's cut-out image, so
// it may also cover the whole screen whatever its parent's rectangle.
#pragma once

#include <string>

#include "platform/engine/ui/image.h"

// The material an interface image renders with, as far as the stencil test goes.
struct UiMaterial {
  std::string shader = "UI/Default";
  // The stencil comparison; 8 is "always", 6 is "not equal".
  int _StencilComp = 8;
};

class CutOutImage : public engine::CutOutImage {
 public:
  static constexpr int kStencilNotEqual = 6;

  // A new copy of the normal material with the stencil comparison "not equal".
  UiMaterial materialForRendering() const;
  engine::StencilMode stencilMode() const override;
};
