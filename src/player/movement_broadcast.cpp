/*
 * Copies the speed once, at creation, so a later change to it here does not reach the texture.
 */
#include "player/movement_broadcast.h"

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "ui/texture_player.h"

void MovementBroadcast::OnCreate() {
  if (TexturePlayer* player = world().FindComponent<TexturePlayer>()) {
    player->Speed = speed;
    return;
  }
  engine::Log::Warning("Flow : Movement Broadcast : no scrolling texture in the scene");
}
