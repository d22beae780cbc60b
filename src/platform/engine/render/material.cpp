/*
 * Stores material values by small integer id instead of by name. PropertyToId hands out the ids,
 * PropertySheet keeps the values in two short lists searched from the front, and Material reads
 * and writes its colour and texture transform through its sheet. Getters start from a default and
 * let the sheet overwrite it, which works because a failed lookup leaves the output alone.
 */
#include "platform/engine/render/material.h"

#include <atomic>
#include <string>
#include <unordered_map>

namespace engine {

int PropertyToId(std::string_view name) {
  // The transparent hash, together with std::equal_to<>, lets find() take a string_view without
  // building a std::string on each lookup.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  // Ids are never removed, so the size plus one is always unused: the first name gets 1, the
  // second 2.
  const int id = static_cast<int>(ids.size()) + 1;
  ids.emplace(std::string(name), id);
  return id;
}

namespace property {
// The static in each of these functions does the name lookup on the first call only.
int Color() {
  static const int id = PropertyToId("_Color");
  return id;
}
int MainTex() {
  static const int id = PropertyToId("_MainTex");
  return id;
}
int MainTexST() {
  static const int id = PropertyToId("_MainTex_ST");
  return id;
}
int Grayscale() {
  static const int id = PropertyToId("_ToggleGrayScale");
  return id;
}
int RampTex() {
  static const int id = PropertyToId("_RampTex");
  return id;
}
}  // namespace property

// Overwrites an existing entry, so an id appears at most once in the list and the searches can
// stop at the first match.
void PropertySheet::SetVector(int id, Vec4 value) {
  for (auto& e : vectors_)
    if (e.id == id) {
      e.value = value;
      return;
    }
  vectors_.push_back({id, value});
}

bool PropertySheet::TryGetVector(int id, Vec4& out) const {
  for (const auto& e : vectors_)
    if (e.id == id) {
      out = e.value;
      return true;
    }
  return false;
}

void PropertySheet::SetTexture(int id, Texture texture) {
  for (auto& e : textures_)
    if (e.id == id) {
      e.texture = std::move(texture);
      return;
    }
  textures_.push_back({id, std::move(texture)});
}

// The pointer is borrowed: it stays valid only while the sheet or someone else holds the texture.
// GetTexture shares ownership instead.
const Rgba8Image* PropertySheet::FindTexture(int id) const {
  for (const auto& e : textures_)
    if (e.id == id) return e.texture.get();
  return nullptr;
}

Texture PropertySheet::GetTexture(int id) const {
  for (const auto& e : textures_)
    if (e.id == id) return e.texture;
  return nullptr;
}

// True even if the stored texture is null, which FindTexture can't tell apart from a missing
// entry.
bool PropertySheet::HasTexture(int id) const {
  for (const auto& e : textures_)
    if (e.id == id) return true;
  return false;
}

// Looks at vectors only; textures are a separate list, so one id may be present in both.
bool PropertySheet::Has(int id) const {
  for (const auto& e : vectors_)
    if (e.id == id) return true;
  return false;
}

void PropertySheet::Clear() {
  vectors_.clear();
  textures_.clear();
}

std::uint64_t Material::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

Material::Material(ShaderKind kind, engine::Color c) : shader(kind), id_(NextId()) {
  SetColor(c);
}

// Takes a fresh id, so the copy can be told apart from its source even while their values are
// equal.
Material::Material(const Material& o)
    : PropertyAccess<Material>(o),
      name(o.name),
      shader(o.shader),
      blend(o.blend),
      doubleSided(o.doubleSided),
      properties_(o.properties_),
      id_(NextId()) {}

// Copies the values but not the id: this object remains the same material with new contents.
Material& Material::operator=(const Material& o) {
  name = o.name;
  shader = o.shader;
  blend = o.blend;
  doubleSided = o.doubleSided;
  properties_ = o.properties_;
  return *this;
}

engine::Color Material::color() const {
  Vec4 v(1);
  properties_.TryGetVector(property::Color(), v);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(engine::Color c) {
  properties_.SetVector(property::Color(), {c.r, c.g, c.b, c.a});
}

Vec2 Material::mainTextureOffset() const {
  Vec4 st(1, 1, 0, 0);
  properties_.TryGetVector(property::MainTexST(), st);
  return {st.z, st.w};
}

// Scale and offset share one vector, so the old value is read first to keep the scale. From the
// default (1, 1, 0, 0), an offset of (0.5, 0) stores (1, 1, 0.5, 0).
void Material::SetMainTextureOffset(Vec2 offset) {
  Vec4 st(1, 1, 0, 0);
  properties_.TryGetVector(property::MainTexST(), st);
  properties_.SetVector(property::MainTexST(), {st.x, st.y, offset.x, offset.y});
}

Vec2 Material::mainTextureScale() const {
  Vec4 st(1, 1, 0, 0);
  properties_.TryGetVector(property::MainTexST(), st);
  return {st.x, st.y};
}

void Material::SetMainTextureScale(Vec2 scale) {
  Vec4 st(1, 1, 0, 0);
  properties_.TryGetVector(property::MainTexST(), st);
  properties_.SetVector(property::MainTexST(), {scale.x, scale.y, st.z, st.w});
}

}  // namespace engine
