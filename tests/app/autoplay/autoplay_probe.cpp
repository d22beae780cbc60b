/*
 * Samples the primary button, the pointer and the shooter's hold state once a frame, and folds the
 * samples into presses only when a test asks. The record keeps growing, so each call replays it
 * from the first frame and returns fresh copies.
 */
#include "autoplay_probe.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "web/throw_and_grab.h"

namespace autoplay_test {

void InputProbe::OnLateUpdate() {
  FrameRecord r;
  r.frame = world().time().frameCount();
  r.down = engine::Input::GetMouseButtonDown(engine::kPrimaryButton);
  r.up = engine::Input::GetMouseButtonUp(engine::kPrimaryButton);
  r.held = engine::Input::GetMouseButton(engine::kPrimaryButton);
  r.position = engine::Input::mousePosition();
  if (ThrowAndGrab* s = shooter.get()) {
    r.holding = s->isHolding;
    r.grabbed = static_cast<bool>(s->grappledObject);
  }
  frames.push_back(r);
}

std::vector<Press> InputProbe::Presses() const {
  std::vector<Press> out;
  bool open = false;
  for (const FrameRecord& r : frames) {
    if (r.down) {
      out.push_back({});
      out.back().downFrame = r.frame;
      out.back().downPosition = r.position;
      out.back().holdingAtDown = r.holding;
      open = true;
    }
    // Frames between presses, and a release with no press before it, are dropped here. A press
    // still open when the record ends keeps its upFrame of -1.
    if (!open) continue;
    Press& p = out.back();
    p.everHolding = p.everHolding || r.holding;
    p.everGrabbed = p.everGrabbed || r.grabbed;
    p.travel = std::max(p.travel, glm::length(r.position - p.downPosition));
    if (r.up) {
      p.upFrame = r.frame;
      p.upPosition = r.position;
      open = false;
    }
  }
  return out;
}

}  // namespace autoplay_test
