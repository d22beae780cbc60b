#include "player/movement_broadcast.h"

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#if __has_include("ui/texture_player.h")
#include "ui/texture_player.h"
#define WEBFLING_HAS_TEXTURE_PLAYER 1
#endif

void MovementBroadcast::OnCreate() {
#ifdef WEBFLING_HAS_TEXTURE_PLAYER
  if (TexturePlayer* player = world().FindComponent<TexturePlayer>()) {
    player->Speed = speed;
    return;
  }
#endif
  engine::Log::Warning("Flow : Movement Broadcast : no scrolling texture in the scene");
}
