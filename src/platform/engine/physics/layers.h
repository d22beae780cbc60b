// Physics layers: 32 named layers (an object's layer is GameObject::layer()) and the masks that queries
// and gameplay use to pick some of them. Which layers collide is a per-world matrix on PhysicsWorld.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  // Names are process-wide. An empty name frees the layer's name; out-of-range layers are refused.
  static void SetName(int layer, std::string_view name);
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  // Back to the start-up names (tests).
  static void ResetNames();
};

struct LayerMask {
  std::uint32_t value = 0xFFFFFFFFu;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::uint32_t bits) : value(bits) {}

  static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask None() { return LayerMask(0u); }
  static constexpr LayerMask Of(int layer) {
    return layer >= 0 && layer < Layers::kCount ? LayerMask(1u << layer) : LayerMask(0u);
  }
  // Everything but "Ignore Raycast": what queries look at unless told otherwise.
  static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << Layers::kIgnoreRaycast)); }
  // Mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < Layers::kCount && (value & (1u << layer)) != 0;
  }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
