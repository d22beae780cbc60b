/*
 * Keeps enabled lights in a registry and picks the scene's main light from it by intensity.
 */
#include "platform/engine/render/light.h"

#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"

namespace engine {

Vec3 Light::direction() const {
  return Normalize(transform().forward());
}

// The registry can hold lights of several worlds, so others are skipped. On equal intensity the
// light listed first stays, because the comparison is strict.
Light* Light::main() {
  if (!World::HasCurrent()) return nullptr;
  World* world = &World::Current();
  Light* best = nullptr;
  for (Light* l : detail::RenderRegistry<Light>::list())
    if (&l->world() == world && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

void Light::OnEnable() {
  detail::RenderRegistry<Light>::Add(this);
}
void Light::OnDisable() {
  detail::RenderRegistry<Light>::Remove(this);
}

}  // namespace engine
