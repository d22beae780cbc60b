/*
 * Turns a world's live cameras, lights, meshes, particles and lines into per-camera passes and
 * hands them to a backend. A frame has two halves: DrawScene opens it and draws the cameras, then
 * FinishFrame adds the interface, ends it and publishes the statistics; frameOpen_ links the two.
 * BuildPass fills in view, light and shadow state first, because the collectors after it read that
 * state to cull meshes and turn lines towards the camera. The pass, item and order buffers are
 * members reused between cameras, so they are cleared or resized before refilling.
 */
#include "platform/engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/gl/gl_backend.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_backend.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/render_surface.h"
#include "platform/engine/render/screen.h"

namespace engine {
namespace {
using detail::CameraPass;
using detail::MeshBatch;
using detail::MeshInstance;

// The material state a draw call sets (the GL backend reads nothing else of it per batch).
std::uint32_t DrawState(const Material& m) {
  // Bit 0 is the double-sided flag, the blend mode starts at bit 1 and the shader at bit 8, so
  // blend values must stay below 128. Shader 2 with blend 1, double-sided, gives 512 + 2 + 1 =
  // 515.
  return (static_cast<std::uint32_t>(m.shader) << 8) | (static_cast<std::uint32_t>(m.blend) << 1) |
         (m.doubleSided ? 1u : 0u);
}

// Six planes read straight from a view-projection matrix, with normals pointing inwards. A point
// is inside when -w <= x <= w (and likewise for y and z) in clip space, so each plane is the
// matrix's last row plus or minus another row. glm indexes column first, hence m[column][row].
struct Frustum {
  std::array<Vec4, 6> planes;
  explicit Frustum(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) {
      const float len = glm::length(Vec3(p));
      // Unit normals make the plane equation a distance in world units, which Sphere can compare
      // with a radius.
      if (len > 0) p /= len;
    }
  }
  // Rejects only a sphere lying wholly behind one plane. One just outside a corner may still pass,
  // which costs a draw but does not make a visible object vanish.
  bool Sphere(Vec3 c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

float MaxScale(const Mat4& m) {
  // The longest axis of the matrix, so a bounding sphere still encloses an unevenly scaled mesh: a
  // scale of (1, 3, 2) gives 3.
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Vec4 ToVec4(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// The shadow map covers a box around the near part of the camera's view, snapped to whole texels so
// shadow edges do not crawl as the camera moves.
Mat4 ShadowMatrix(const Camera& cam, Vec3 lightDir, int mapSize, float distance, float& radiusOut,
                  float& depthRangeOut) {
  // With a shadow distance of 40 the box reaches 24 either way from a centre 20 ahead of the
  // camera, so along the view it covers from 4 behind to 44 in front.
  const float radius = distance * 0.6f;
  const Vec3 camPos = cam.transform().position();
  const Vec3 centre = camPos + Normalize(cam.transform().forward()) * (distance * 0.5f);
  // A light pointing almost straight up or down is nearly parallel to the Y axis, and the cross
  // product below would shrink towards zero; Z serves as the up axis then.
  const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 right = Normalize(glm::cross(up, lightDir));
  const Vec3 lup = glm::cross(lightDir, right);
  const float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
  // Only the two axes across the light are snapped. The position along the light stays exact,
  // since moving along it does not shift texels sideways.
  const float cx = std::floor(glm::dot(centre, right) / texel) * texel;
  const float cy = std::floor(glm::dot(centre, lup) / texel) * texel;
  const Vec3 snapped = right * cx + lup * cy + lightDir * glm::dot(centre, lightDir);
  // Casters well above the view (tall props, the hero's arm) still reach the map.
  const float back = radius + 100.0f;
  // The eye sits `back` towards the light and the near plane is 0, so depth runs from there to
  // `radius` past the centre: 124 + 24 = 148 for a shadow distance of 40.
  const Mat4 view = glm::lookAtLH(snapped - lightDir * back, snapped, lup);
  const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
  radiusOut = radius;
  depthRangeOut = back + radius;
  return proj * view;
}
}  // namespace

Renderer::Renderer(RendererOptions options) : options_(options) {
  std::string why = "switched off";
  if (!options_.forceNull) {
    RenderSurface* surface =
        options_.surface && options_.surface->hasGlContext() ? options_.surface : nullptr;
    backend_ = detail::CreateGlBackend(surface, why);
  }
  if (!backend_) {
    // A run that asked for no renderer (headless) is not short of anything: no warning for it.
    if (options_.forceNull)
      Log::Info("renderer: none asked for; drawing nothing");
    else
      Log::Warning("renderer: no OpenGL ES 3 (" + why + "); drawing nothing");
    // From here on backend_ is never null, which the other methods rely on when they call it
    // unchecked.
    backend_ = detail::CreateNullBackend();
  }
  ui_.Reserve(512);
  items_.reserve(1024);
  order_.reserve(1024);
}

Renderer::~Renderer() = default;

bool Renderer::isNull() const {
  return backend_->isNull();
}
std::string Renderer::backendName() const {
  return backend_->name();
}

void Renderer::WaitUntilDrawn() {
  backend_->WaitUntilDrawn();
}

bool Renderer::ReadPixels(Rgba8Image& out) const {
  return backend_->ReadPixels(out);
}

Rgba8Image Renderer::ReadPixels() const {
  Rgba8Image image;
  // A failed read returns an empty image, whatever the backend may have left in it.
  if (!backend_->ReadPixels(image)) image = Rgba8Image{};
  return image;
}

bool Renderer::SaveScreenshotPng(const std::string& path) const {
  Rgba8Image image;
  if (!backend_->ReadPixels(image)) {
    Log::Error("screenshot not written to '" + path + "': " +
               (backend_->isNull() ? "nothing is drawn without OpenGL" : "no frame has been drawn yet"));
    return false;
  }
  return SavePng(image, path);
}

// Runs both halves of a frame back to back. Interface quads gathered so far are drawn and cleared
// with it, and it counts as a drawn frame.
void Renderer::RenderNow(World& world) {
  DrawScene(world);
  FinishFrame();
}

void Renderer::OnRender(World& world) {
  DrawScene(world);
}
void Renderer::OnEndOfFrame(World&) {
  FinishFrame();
}

void Renderer::DrawScene(World& world) {
  stats_ = {};
  if (options_.surface && options_.surface->hasGlContext()) {
    const int w = options_.surface->drawableWidth(), h = options_.surface->drawableHeight();
    // A window reporting a zero size leaves the last usable screen size in place, and an unchanged
    // size is not set again.
    if (w > 0 && h > 0 && (w != Screen::surfaceWidth() || h != Screen::surfaceHeight()))
      Screen::SetSurfaceSize(w, h);
  }
  if (backend_->isNull()) {
    // The frame is opened even when nothing is drawn, so that FinishFrame still counts it and
    // publishes its statistics.
    frameOpen_ = true;
    return;
  }
  backend_->BeginFrame(Screen::width(), Screen::height(), Quality::resolutionFactor());
  frameOpen_ = true;

  cameras_.clear();
  for (Camera* c : detail::RenderRegistry<Camera>::list())
    if (&c->world() == &world) cameras_.push_back(c);
  // Rising depth, ties in the order the cameras came alive. (Insertion sort: a handful of cameras, and
  // stable_sort would allocate every frame.)
  for (std::size_t i = 1; i < cameras_.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
      std::swap(cameras_[j], cameras_[j - 1]);
  if (cameras_.empty()) backend_->ClearScene(Color::Black());
  for (Camera* cam : cameras_) {
    BuildPass(world, *cam, pass_);
    backend_->DrawCamera(pass_);
    ++stats_.cameras;
  }
}

void Renderer::FinishFrame() {
  // Without an open frame there is nothing to finish, but the interface quads are still dropped;
  // otherwise they would pile up and appear in a later frame.
  if (!frameOpen_) {
    ui_.Clear();
    return;
  }
  frameOpen_ = false;
  stats_.uiQuads = static_cast<int>(ui_.quads().size());
  if (!backend_->isNull()) {
    BuildUiGeometry(ui_, uiGeometry_);
    backend_->DrawUi(uiGeometry_);
    backend_->EndFrame();
    // Read after EndFrame, so draw calls made while finishing the frame are included.
    stats_.drawCalls = backend_->drawCalls();
  }
  ui_.Clear();
  lastStats_ = stats_;
  ++framesDrawn_;
}

// The same pass object serves one camera after another. Fields set only under a condition, such as
// the shadow matrix, may hold the previous camera's values and must be read only when their flag
// (hasLight, shadows) is true.
void Renderer::BuildPass(World& world, Camera& cam, CameraPass& pass) {
  pass.ClearLists();
  pass.viewport = cam.pixelRect();
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.viewProjection = pass.projection * pass.view;
  const Transform& ct = cam.transform();
  pass.position = ct.position();
  pass.right = Normalize(ct.right());
  pass.up = Normalize(ct.up());
  pass.clear = cam.clearFlags;
  pass.background = cam.backgroundColor;
  pass.skyRamp = nullptr;
  if (cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox)
    pass.skyRamp = RenderSettings::skybox->properties().FindTexture(property::RampTex());

  const Color ambient = RenderSettings::ambientLight;
  pass.ambient = {ambient.r, ambient.g, ambient.b};
  Light* light = nullptr;
  // One light per pass: the brightest in this world. The strict comparison keeps the earlier one
  // in the list on a tie.
  for (Light* l : detail::RenderRegistry<Light>::list())
    if (&l->world() == &world && (!light || l->intensity > light->intensity)) light = l;
  pass.hasLight = light != nullptr;
  pass.shadows = false;
  if (light) {
    pass.lightDirection = light->direction();
    // A zero direction would leave ShadowMatrix without usable axes, so the light shines straight
    // down instead.
    if (pass.lightDirection == Vec3(0)) pass.lightDirection = {0, -1, 0};
    pass.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * std::max(light->intensity, 0.0f);
    const QualityPreset& q = Quality::preset();
    if (light->shadows != LightShadows::None && q.shadows) {
      pass.shadows = true;
      pass.softShadows = q.softShadows && light->shadows == LightShadows::Soft;
      // The shadow map is fill work like the scene: at a lower render scale it shrinks with it (in steps
      // of 64 texels), or a lowered scale would leave almost half of a frame's cost where it was.
      pass.shadowMapSize = std::max(
          256, static_cast<int>(std::lround(q.shadowMapSize * Quality::resolutionFactor() / 64)) * 64);
      pass.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
      float radius = 0, depthRange = 0;
      // Must follow the map size above, because the snapping step depends on it. At resolution
      // factor 0.7 a 2048 map becomes 22 * 64 = 1408 texels, each 48 / 1408, about 0.034, wide for
      // a distance of 40.
      pass.lightViewProjection = ShadowMatrix(cam, pass.lightDirection, pass.shadowMapSize,
                                              Quality::shadowDistance(), radius, depthRange);
      pass.shadowTexelWorld = 2 * radius / static_cast<float>(pass.shadowMapSize);
      pass.shadowDepthRange = depthRange;
    }
  }

  pass.fog = RenderSettings::fog;
  pass.fogMode = RenderSettings::fogMode;
  pass.fogColor = RenderSettings::fogColor;
  pass.fogStart = RenderSettings::fogStartDistance;
  pass.fogEnd = RenderSettings::fogEndDistance;
  pass.fogDensity = RenderSettings::fogDensity;

  CollectMeshes(world, cam, pass);
  CollectParticles(world, pass);
  CollectLines(world, pass);
}

// Works in three steps: cull renderers into items_, sort indices to them in order_, then write the
// instances in that order and merge neighbours into batches. Merging looks only at the last batch,
// so the sort decides how many draw calls result.
void Renderer::CollectMeshes(World& world, Camera& cam, CameraPass& pass) {
  items_.clear();
  const Frustum view(pass.viewProjection);
  // Without shadows this matrix may be left over from another camera; it does no harm because
  // `casts` is then false and the box is not tested.
  const Frustum shadowBox(pass.lightViewProjection);
  const int grey = property::Grayscale(), colorId = property::Color(), stId = property::MainTexST(),
            texId = property::MainTex();

  for (MeshRenderer* r : detail::RenderRegistry<MeshRenderer>::list()) {
    if (&r->world() != &world) continue;
    const Mesh* mesh = r->mesh.get();
    const Material* mat = r->sharedMaterial.get();
    if (!mesh || !mat || mesh->indices().empty() || mat->shader == ShaderKind::Sky) continue;
    const int layer = r->layer();
    // The range check keeps the shift within 32 bits; a layer outside 0..31 is not masked out by
    // the camera.
    if (layer >= 0 && layer < 32 && !(cam.cullingMask & (1u << layer))) continue;

    const Mat4 model = r->transform().localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    const Vec3 centre = Vec3(model * Vec4(b.center, 1));
    const float radius = b.radius() * MaxScale(model);
    const bool transparent = mat->blend != BlendMode::Opaque;
    const bool visible = view.Sphere(centre, radius);
    const bool casts = pass.shadows && r->castShadows && !transparent;
    // A caster outside the view is kept if it touches the shadow box, since its shadow may still
    // fall into the picture.
    if (!visible && !(casts && shadowBox.Sphere(centre, radius))) {
      ++stats_.culled;
      continue;
    }

    const PropertySheet& mp = mat->properties();
    const PropertySheet& bp = r->propertyBlock().properties();
    Vec4 color(1), st(1, 1, 0, 0), g(0);
    // The renderer's block wins over the material, one property at a time, so a block that sets
    // only the colour keeps the material's texture offset.
    if (!bp.TryGetVector(colorId, color)) mp.TryGetVector(colorId, color);
    if (!bp.TryGetVector(stId, st)) mp.TryGetVector(stId, st);
    if (!bp.TryGetVector(grey, g)) mp.TryGetVector(grey, g);
    // Asks whether the block has a texture rather than whether the lookup gives one, so an entry
    // in the block hides the material's texture even if it resolves to null.
    const Rgba8Image* tex = bp.HasTexture(texId) ? bp.FindTexture(texId) : mp.FindTexture(texId);
    if (tex && (tex->width <= 0 || tex->height <= 0)) tex = nullptr;

    Item it;
    it.mesh = mesh;
    it.material = mat;
    it.texture = tex;
    it.meshId = mesh->id();
    it.materialId = mat->id();
    it.textureId = tex ? tex->id : 0;
    it.drawState = DrawState(*mat);
    it.distance = glm::distance(centre, pass.position);
    it.castShadows = casts;
    it.transparent = transparent;
    it.visible = visible;
    // Colour, texture offset, grey switch and shadow reception travel per instance, which is why
    // renderers differing only in these can share a draw call.
    it.instance = {model, color, st, {g.x != 0 ? 1.0f : 0.0f, r->receiveShadows ? 1.0f : 0.0f, 0, 0}};
    items_.push_back(it);
  }

  // Sorting moves small indices instead of whole items, each of which carries a matrix.
  order_.resize(items_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Shadow casters first, mesh by mesh: each mesh's visible casters (by material) and then its casters
  // outside the view, so the shadow pass draws every mesh in one call and the view one call per mesh
  // and material. Then opaque non-casters, then transparent renderers far to near.
  auto group = [&](const Item& it) { return it.castShadows ? 0 : it.transparent ? 2 : 1; };
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t ia, std::uint32_t ib) {
    const Item& a = items_[ia];
    const Item& b = items_[ib];
    const int ga = group(a), gb = group(b);
    if (ga != gb) return ga < gb;
    // For transparent renderers distance comes before mesh, because blending needs far to near;
    // they batch only when equal ones end up next to each other.
    if (ga == 2 && a.distance != b.distance) return a.distance > b.distance;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    if (a.visible != b.visible) return a.visible;
    if (a.drawState != b.drawState) return a.drawState < b.drawState;
    if (a.textureId != b.textureId) return a.textureId < b.textureId;
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    // Falling back to the collection index leaves no ties, so std::sort, which is not stable,
    // still gives a repeatable order.
    return ia < ib;
  });

  pass.instances.reserve(items_.size());
  for (std::uint32_t index : order_) {
    const Item& it = items_[index];
    const std::uint32_t slot = static_cast<std::uint32_t>(pass.instances.size());
    // Off-screen casters get a slot too, since view and shadow batches index the same array. If a
    // mesh has visible casters in slots 0 and 1 and an off-screen one in slot 2, its view batch is
    // {0, 2} and its shadow range {0, 3}, as first and count.
    pass.instances.push_back(it.instance);
    if (it.visible) {
      auto& batches = it.transparent ? pass.transparent : pass.opaque;
      // Compares draw state and texture, not the material itself, so different materials can
      // merge; the batch keeps the first one's pointer. The slot check guarantees that the
      // instances are contiguous.
      if (!batches.empty() && batches.back().mesh == it.mesh &&
          DrawState(*batches.back().material) == it.drawState && batches.back().texture == it.texture &&
          batches.back().first + batches.back().count == slot) {
        ++batches.back().count;
      } else {
        batches.push_back({it.mesh, it.material, it.texture, slot, 1});
      }
      ++stats_.instances;
    }
    if (it.castShadows) {
      auto& ranges = pass.shadowCasters;
      if (!ranges.empty() && ranges.back().mesh == it.mesh &&
          ranges.back().first + ranges.back().count == slot) {
        ++ranges.back().count;
      } else {
        ranges.push_back({it.mesh, slot, 1});
      }
    }
  }
  // Added up rather than assigned, because the pass lists start empty for each camera while the
  // statistics cover the whole frame.
  stats_.meshBatches += static_cast<int>(pass.opaque.size() + pass.transparent.size());
}

void Renderer::CollectParticles(World& world, CameraPass& pass) {
  for (ParticleSystem* ps : detail::RenderRegistry<ParticleSystem>::list()) {
    if (&ps->world() != &world || ps->particles().empty()) continue;
    const Material* mat = ps->material.get();
    const Rgba8Image* tex = mat ? mat->properties().FindTexture(property::MainTex()) : nullptr;
    // Modes other than additive, opaque included, are drawn alpha blended.
    const BlendMode blend =
        mat && mat->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::AlphaBlend;
    const Color tint = mat ? mat->color() : Color::White();
    const bool local = ps->simulationSpace == ParticleSpace::Local;
    const Mat4 model = local ? ps->transform().localToWorldMatrix() : Mat4(1);
    // A particle has a single size, so a local system under uneven scale uses the largest axis.
    const float scale = local ? MaxScale(model) : 1.0f;

    const std::uint32_t first = static_cast<std::uint32_t>(pass.particles.size());
    for (const Particle& p : ps->particles()) {
      const Vec3 pos = local ? Vec3(model * Vec4(p.position, 1)) : p.position;
      pass.particles.push_back({Vec4(pos, ps->CurrentSize(p) * scale), ToVec4(ps->CurrentColor(p)),
                                Vec4(glm::radians(p.rotation), 0, 0, 0)});
    }
    const std::uint32_t count = static_cast<std::uint32_t>(pass.particles.size()) - first;
    auto& batches = pass.particleBatches;
    // Merges only with the batch just before, which keeps the systems in list order.
    if (!batches.empty() && batches.back().texture == tex && batches.back().blend == blend &&
        batches.back().tint == tint && batches.back().first + batches.back().count == first) {
      batches.back().count += count;
    } else {
      batches.push_back({tex, blend, tint, first, count});
    }
    stats_.particles += static_cast<int>(count);
  }
}

// Builds a camera-facing ribbon for each line, as separate triangles: n points give 6 * (n - 1)
// vertices, so 4 points give 18. Independent triangles let several lines share a batch without
// being joined.
void Renderer::CollectLines(World& world, CameraPass& pass) {
  for (LineRenderer* line : detail::RenderRegistry<LineRenderer>::list()) {
    if (&line->world() != &world || line->positionCount() < 2) continue;
    const auto& pts = line->positions();
    const std::size_t n = pts.size();
    const Mat4 model = line->useWorldSpace ? Mat4(1) : line->transform().localToWorldMatrix();
    auto world_point = [&](std::size_t i) {
      return line->useWorldSpace ? pts[i] : Vec3(model * Vec4(pts[i], 1));
    };

    const std::uint32_t first = static_cast<std::uint32_t>(pass.lineVertices.size());
    detail::LineVertex prevA{}, prevB{};
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p = world_point(i);
      // An end point stands in for its missing neighbour, so the tangent there follows the one
      // segment it has; inner points average the direction across both sides.
      const Vec3 before = world_point(i > 0 ? i - 1 : i);
      const Vec3 after = world_point(i + 1 < n ? i + 1 : i);
      Vec3 tangent = Normalize(after - before);
      const Vec3 toCamera = Normalize(pass.position - p);
      Vec3 side = Normalize(glm::cross(tangent, toCamera));
      // A line pointing straight at the camera, or repeated points, gives no sideways direction;
      // the camera's right axis keeps the ribbon's width.
      if (side == Vec3(0)) side = pass.right;
      // Runs by point index, not by length: three points get 0, 0.5 and 1 however far apart they
      // are. Width, colour and the texture's u all follow it.
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const float halfWidth =
          0.5f * std::max(line->startWidth + (line->endWidth - line->startWidth) * t, 0.0f);
      const Color c{line->startColor.r + (line->endColor.r - line->startColor.r) * t,
                    line->startColor.g + (line->endColor.g - line->startColor.g) * t,
                    line->startColor.b + (line->endColor.b - line->startColor.b) * t,
                    line->startColor.a + (line->endColor.a - line->startColor.a) * t};
      const detail::LineVertex a{p - side * halfWidth, {t, 0}, ToVec4(c)};
      const detail::LineVertex b{p + side * halfWidth, {t, 1}, ToVec4(c)};
      // The first point only supplies an edge; each later one closes a quad of two triangles with
      // the edge before it.
      if (i > 0) {
        pass.lineVertices.insert(pass.lineVertices.end(), {prevA, prevB, b, prevA, b, a});
      }
      prevA = a;
      prevB = b;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(pass.lineVertices.size()) - first;
    const Material* mat = line->material.get();
    const Rgba8Image* tex = mat ? mat->properties().FindTexture(property::MainTex()) : nullptr;
    const BlendMode blend =
        mat && mat->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::AlphaBlend;
    const Color tint = mat ? mat->color() : Color::White();
    auto& batches = pass.lineBatches;
    if (!batches.empty() && batches.back().texture == tex && batches.back().blend == blend &&
        batches.back().tint == tint && batches.back().first + batches.back().count == first) {
      batches.back().count += count;
    } else {
      batches.push_back({tex, blend, tint, first, count});
    }
    stats_.lineVertices += static_cast<int>(count);
  }
}

}  // namespace engine
