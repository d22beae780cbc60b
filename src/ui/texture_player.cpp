#include "ui/texture_player.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

void TexturePlayer::OnCreate() {
  renderer_ = gameObject().GetComponent<engine::MeshRenderer>();
  _mat = renderer_ ? &renderer_->material() : nullptr;
}

void TexturePlayer::OnUpdate() {
  if (!renderer_ || (Speed.x == 0 && Speed.y == 0)) return;
  // Asked again each frame: the renderer makes a new instance when its shared material is replaced.
  _mat = &renderer_->material();
  _mat->SetMainTextureOffset(_mat->mainTextureOffset() + Speed * world().time().deltaTime());
}
