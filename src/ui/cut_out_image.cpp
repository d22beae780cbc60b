/*
 * Sets the "not equal" stencil test on a fresh material and reports the cut-out mode.
 */
#include "ui/cut_out_image.h"

UiMaterial CutOutImage::materialForRendering() const {
  UiMaterial material;
  material._StencilComp = kStencilNotEqual;
  return material;
}

engine::StencilMode CutOutImage::stencilMode() const {
  return engine::StencilMode::CutOut;
}
