// What the bot's tests watch: a probe that writes down, after every frame's updates, the pointer as the
// game saw it and the web shooter's hold state, and the presses cut out of that record.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class ThrowAndGrab;

namespace autoplay_test {

struct FrameRecord {
  std::int64_t frame = 0;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  bool held = false;
  engine::Vec2 position{0};
  bool holding = false;  // the shooter's isHolding after the frame's updates
  bool grabbed = false;  // the shooter holds a target
};

struct Press {
  std::int64_t downFrame = 0;
  std::int64_t upFrame = -1;
  engine::Vec2 downPosition{0};
  engine::Vec2 upPosition{0};
  // The game took the press for a hold on its first frame (a re-arming tap does that).
  bool holdingAtDown = false;
  bool everHolding = false;
  bool everGrabbed = false;
  // Farthest the finger got from where it went down.
  float travel = 0;
};

class InputProbe : public engine::Component {
 public:
  engine::Ref<ThrowAndGrab> shooter;
  std::vector<FrameRecord> frames;

  std::vector<Press> Presses() const;

 protected:
  void OnLateUpdate() override;
};

}  // namespace autoplay_test
