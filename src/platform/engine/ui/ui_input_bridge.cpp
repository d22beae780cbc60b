/*
 * Turns polled mouse state into pointer calls, remembering the press and last position so that a
 * still pointer sends no moves.
 */
#include "platform/engine/ui/ui_input_bridge.h"

#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_system.h"

namespace engine {

void UiInputBridge::OnInput(World& world) {
  UiSystem* ui = world.GetSystem<UiSystem>();
  if (!ui || !Input::system()) return;
  Vec2 pos = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    down_ = true;
    last_ = pos;
    ui->PointerDown(0, pos);
  } else if (down_ && Input::GetMouseButton(0) && pos != last_) {
    last_ = pos;
    ui->PointerMove(0, pos);
  }
  // Tested separately from the press, so a press and release within one frame both arrive.
  if (down_ && Input::GetMouseButtonUp(0)) {
    down_ = false;
    ui->PointerUp(0, pos);
  }
}

}  // namespace engine
