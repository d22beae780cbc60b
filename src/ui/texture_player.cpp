#include "ui/texture_player.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

void TexturePlayer::OnCreate() { _mat = ScrollingMaterial::OwnInstance(gameObject()); }

void TexturePlayer::OnUpdate() {
  if (!_mat || (Speed.x == 0 && Speed.y == 0)) return;
  _mat->SetMainTextureOffset(_mat->MainTextureOffset() + Speed * world().time().deltaTime());
}
