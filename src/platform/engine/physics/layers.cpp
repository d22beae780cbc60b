/*
 * Keeps one process-wide table of 32 layer names and translates between names, indices and masks.
 * Name lookup scans the table and mask building goes through that lookup, so a rename affects
 * later lookups but not masks already built.
 */
#include "platform/engine/physics/layers.h"

#include <array>

#include "platform/engine/log/log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

void Layers::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) {
    Log::Error("Layers.SetName: layer " + std::to_string(layer) + " is out of range 0..31");
    return;
  }
  Names()[static_cast<std::size_t>(layer)] = std::string(name);
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first of
  // them, layer 3 with the start-up names.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string kNone;
  if (layer < 0 || layer >= kCount) return kNone;
  return Names()[static_cast<std::size_t>(layer)];
}

void Layers::ResetNames() {
  auto& n = Names();
  n.fill(std::string());
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t bits = 0;
  for (std::string_view n : names) {
    int layer = Layers::NameToLayer(n);
    // The -1 of an unknown name must not reach the shift. "Water" alone gives 1u << 4, which is
    // 16.
    if (layer >= 0) bits |= 1u << layer;
  }
  return LayerMask(bits);
}

}  // namespace engine
