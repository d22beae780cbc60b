// Materials (which shader, colour, textures, named properties) and per-renderer property blocks that
// override a material's values for one renderer without copying it, so renderers that differ only in
// colour or a switch still draw together in one instanced call.
//
// Names the built-in shaders read:
//   "_Color"            colour (vector)              "_MainTex"   main texture
//   "_MainTex_ST"       texture scale xy, offset zw  "_RampTex"   sky colour ramp (sky shader)
//   "_ToggleGrayScale"  0 or 1: draw in grey (int or float)
// Any other name can be stored and read back; the built-in shaders ignore it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/draw_list_2d.h"

namespace engine {

using Texture = std::shared_ptr<const Rgba8Image>;

// Property names are interned into small ids once, so the renderer never compares strings per frame.
int PropertyToId(std::string_view name);

namespace property {
int Color();
int MainTex();
int MainTexST();
int Grayscale();
int RampTex();
}  // namespace property

// Named values shared by materials and property blocks. Floats and ints are stored as vectors (x).
class PropertySheet {
 public:
  void SetVector(int id, Vec4 value);
  bool TryGetVector(int id, Vec4& out) const;
  void SetTexture(int id, Texture texture);
  // Null when the sheet holds no texture under that id (or holds an empty one).
  const Rgba8Image* FindTexture(int id) const;
  Texture GetTexture(int id) const;
  bool HasTexture(int id) const;
  bool Has(int id) const;
  void Clear();
  bool empty() const { return vectors_.empty() && textures_.empty(); }

 private:
  struct VectorEntry {
    int id;
    Vec4 value;
  };
  struct TextureEntry {
    int id;
    Texture texture;
  };
  std::vector<VectorEntry> vectors_;
  std::vector<TextureEntry> textures_;
};

// The typed accessors shared by Material and PropertyBlock.
template <class Derived>
class PropertyAccess {
 public:
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyToId(name), v); }
  void SetFloat(int id, float v) { sheet().SetVector(id, {v, 0, 0, 0}); }
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToId(name)); }
  float GetFloat(int id) const {
    Vec4 v(0);
    sheet().TryGetVector(id, v);
    return v.x;
  }
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  void SetVector(std::string_view name, Vec4 v) { sheet().SetVector(PropertyToId(name), v); }
  void SetVector(int id, Vec4 v) { sheet().SetVector(id, v); }
  Vec4 GetVector(std::string_view name) const { return GetVector(PropertyToId(name)); }
  Vec4 GetVector(int id) const {
    Vec4 v(0);
    sheet().TryGetVector(id, v);
    return v;
  }
  void SetColor(std::string_view name, engine::Color c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
  engine::Color GetColor(std::string_view name) const {
    const Vec4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
  }
  void SetTexture(std::string_view name, Texture t) { sheet().SetTexture(PropertyToId(name), std::move(t)); }
  void SetTexture(int id, Texture t) { sheet().SetTexture(id, std::move(t)); }
  Texture GetTexture(std::string_view name) const { return sheet().GetTexture(PropertyToId(name)); }
  bool HasProperty(std::string_view name) const {
    const int id = PropertyToId(name);
    return sheet().Has(id) || sheet().HasTexture(id);
  }

 private:
  PropertySheet& sheet() { return static_cast<Derived*>(this)->properties_; }
  const PropertySheet& sheet() const { return static_cast<const Derived*>(this)->properties_; }
};

enum class ShaderKind : std::uint8_t {
  Lit,    // directional light, ambient, shadows, fog
  Unlit,  // colour and texture only (fog still applies)
  Sky,    // the sky: a vertical gradient read from "_RampTex"
};

enum class BlendMode : std::uint8_t { Opaque, AlphaBlend, Additive };

class Material : public PropertyAccess<Material> {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, engine::Color color = engine::Color::White());
  // A copy is a new material (renderers that want their own instance copy the shared one).
  Material(const Material& other);
  Material& operator=(const Material& other);
  ~Material() = default;

  std::uint64_t id() const { return id_; }

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;

  engine::Color color() const;
  void SetColor(engine::Color c);
  using PropertyAccess<Material>::SetColor;
  Texture mainTexture() const { return properties_.GetTexture(property::MainTex()); }
  void SetMainTexture(Texture t) { properties_.SetTexture(property::MainTex(), std::move(t)); }
  Vec2 mainTextureOffset() const;
  void SetMainTextureOffset(Vec2 offset);
  Vec2 mainTextureScale() const;
  void SetMainTextureScale(Vec2 scale);

  const PropertySheet& properties() const { return properties_; }

 private:
  friend class PropertyAccess<Material>;
  static std::uint64_t NextId();

  PropertySheet properties_;
  std::uint64_t id_;
};

// Per-renderer overrides; an empty block changes nothing.
class PropertyBlock : public PropertyAccess<PropertyBlock> {
 public:
  void Clear() { properties_.Clear(); }
  bool isEmpty() const { return properties_.empty(); }
  const PropertySheet& properties() const { return properties_; }

 private:
  friend class PropertyAccess<PropertyBlock>;
  PropertySheet properties_;
};

}  // namespace engine
