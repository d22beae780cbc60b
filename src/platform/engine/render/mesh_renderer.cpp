/*
 * Registers enabled mesh renderers and gives each its own material on demand.
 */
#include "platform/engine/render/mesh_renderer.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/render_registry.h"

namespace engine {

Material& MeshRenderer::material() {
  // The first call copies the shared material; later calls return that copy until `sharedMaterial`
  // is pointed elsewhere, which leads to a new one. A null shared material gives a default one.
  if (!instance_ || sharedMaterial != instance_) {
    instance_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    sharedMaterial = instance_;
  }
  return *instance_;
}

int MeshRenderer::layer() const {
  return gameObject().layer();
}

void MeshRenderer::OnEnable() {
  detail::RenderRegistry<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
  detail::RenderRegistry<MeshRenderer>::Remove(this);
}

}  // namespace engine
