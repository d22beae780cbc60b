// Draws a mesh with a material at its object's transform. Renderers sharing a mesh and a material are
// drawn together in one instanced call; a property block changes colour, texture offset or the grey
// switch of one renderer without breaking that.
#pragma once

#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}
  MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material)
      : mesh(Mesh::Primitive(primitive)), sharedMaterial(std::move(material)) {}

  std::shared_ptr<const Mesh> mesh;
  // Shared with other renderers; changing it changes them all.
  std::shared_ptr<Material> sharedMaterial;
  bool castShadows = true;
  bool receiveShadows = true;

  // This renderer's own material: a copy of the shared one, made on first use and kept from then on.
  Material& material();

  void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(PropertyBlock& out) const { out = block_; }
  const PropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // The object's layer, tested against a camera's culling mask.
  int layer() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PropertyBlock block_;
  std::shared_ptr<Material> instance_;
};

}  // namespace engine
