// The OpenGL ES 3 backend. Per camera: a shadow-map pass (one instanced draw per caster mesh), opaque
// batches (one instanced draw per mesh + material), the sky at the far plane, transparent batches,
// lines, particles. The scene goes into a target at the resolution factor and is scaled into the frame
// target, the interface is drawn over that, and the frame is then copied to the window. Two frame
// targets alternate, so the last finished frame can always be read back.
#include "platform/engine/render/gl/gl_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/engine/render/gl/egl_headless.h"
#include "platform/engine/render/gl/gl_shaders.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/render_surface.h"
#include "platform/engine/render/screen.h"

namespace engine::detail {
namespace {

// Frames a GPU copy may go undrawn before Evict() frees it. Evict() runs on each 120th frame, so a
// copy really goes 241 to 360 frames after its last use: one last drawn in frame 119 goes in frame
// 360, one drawn in frame 120 goes in frame 480.
constexpr std::int64_t kEvictAfterFrames = 240;

// An offscreen framebuffer with its colour and depth-stencil storage. Both are renderbuffers, so a
// target can be blitted and read back but not sampled as a texture. A zero fbo means that nothing
// is allocated.
struct Target {
  GLuint fbo = 0, color = 0, depthStencil = 0;
  int width = 0, height = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::uint32_t version = 0;
  std::int64_t lastUsed = 0;
};

// The GPU copy of one image, with what is needed to notice that the source changed. `data` is only
// compared with the image's current buffer address and is not read through, so it may dangle once
// the image is gone.
struct GpuTexture {
  GLuint id = 0;
  std::uint32_t version = 0;
  const std::uint8_t* data = nullptr;
  int width = 0, height = 0;
  std::int64_t lastUsed = 0;
};

void DeleteTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depthStencil) glDeleteRenderbuffers(1, &t.depthStencil);
  t = {};
}

// Reuses the target when the size is unchanged, otherwise deletes and rebuilds it. Only the
// rebuild binds the framebuffer; a reused target returns at once with the old binding in place, so
// callers bind it themselves before drawing.
bool MakeTarget(Target& t, int w, int h) {
  if (t.fbo && t.width == w && t.height == h) return true;
  DeleteTarget(t);
  t.width = w;
  t.height = h;
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &t.depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Vec4 V4(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Calls follow a fixed order: Init() once, then for each frame BeginFrame(), ClearScene() or
// DrawCamera() for the scene, DrawUi(), and EndFrame(). DrawCamera(), DrawUi() and EndFrame()
// return without effect outside a frame. ReadPixels() serves the last frame that reached
// EndFrame(), even while the next is being drawn.
class GlBackend final : public RenderBackend {
 public:
  GlBackend(RenderSurface* surface, std::shared_ptr<HeadlessGlContext> headless)
      : surface_(surface), headless_(std::move(headless)) {}
  ~GlBackend() override;

  bool Init(std::string& why);

  std::string name() const override { return name_; }
  void BeginFrame(int width, int height, float sceneScale) override;
  void DrawCamera(const CameraPass& pass) override;
  void ClearScene(Color color) override;
  void DrawUi(const UiGeometry& ui) override;
  void EndFrame() override;
  bool ReadPixels(Rgba8Image& out) override;
  void WaitUntilDrawn() override;
  int drawCalls() const override { return drawCalls_; }

 private:
  void MakeCurrent();
  Target& frame() { return frames_[current_]; }
  // At full scale the scene is drawn straight into the frame target and needs no copy; otherwise
  // it goes to scene_ until ResolveScene() stretches it over the frame.
  Target& sceneTarget() { return separateScene_ ? scene_ : frame(); }
  void ResolveScene();
  GpuMesh* MeshFor(const Mesh* mesh);
  GLuint TextureFor(const Rgba8Image* image, GLuint fallback);
  void BindTexture(GLuint unit, GLuint texture, GLuint sampler);
  void UploadInstances(const CameraPass& pass);
  void PointInstances(std::uint32_t first);
  void DrawShadowMap(const CameraPass& pass);
  void DrawMeshBatches(const CameraPass& pass, const std::vector<MeshBatch>& batches, bool transparent);
  void DrawSky(const CameraPass& pass);
  void DrawLines(const CameraPass& pass);
  void DrawParticles(const CameraPass& pass);
  void SetFog(const GlProgram& program, const CameraPass* pass);
  void SetBlend(BlendMode mode);
  void Evict();
  void Count() { ++drawCalls_; }

  RenderSurface* surface_;
  std::shared_ptr<HeadlessGlContext> headless_;
  std::string name_;

  GlProgram meshProgram_, shadowProgram_, skyProgram_, particleProgram_, basicProgram_;
  std::array<Target, 2> frames_{};
  Target scene_{};
  // Index of the target being written. BeginFrame() picks 1 when target 0 was finished last, and 0
  // otherwise, which also covers the first frame.
  int current_ = 0;
  // -1 until the first EndFrame(), which is how ReadPixels() knows there is no picture yet.
  int lastFinished_ = -1;
  bool separateScene_ = false;
  bool sceneResolved_ = false;
  bool inFrame_ = false;
  float sceneScale_ = 1;
  int frameWidth_ = 0, frameHeight_ = 0;

  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;

  GLuint instanceBuffer_ = 0;
  // Capacities are in bytes and only grow. The basic buffer's capacity is shared by lines and
  // interface, which use the same buffer.
  std::size_t instanceCapacity_ = 0;
  GLuint particleVao_ = 0, particleQuad_ = 0, particleBuffer_ = 0;
  std::size_t particleCapacity_ = 0;
  GLuint basicVao_ = 0, basicBuffer_ = 0;
  std::size_t basicCapacity_ = 0;
  // A vertex array with no attributes enabled, for the sky draw, which supplies no vertex data.
  GLuint emptyVao_ = 0;
  GLuint whiteTexture_ = 0, dotTexture_ = 0;
  GLuint samplerRepeat_ = 0, samplerClamp_ = 0, samplerShadow_ = 0;

  // Both caches are keyed by the source's id, not its address, so a new object at a reused address
  // does not pick up an old copy by its key.
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::int64_t frameNumber_ = 0;
  int drawCalls_ = 0;
};

// Sets no filter or wrap mode: the bound sampler objects supply them. Drawn without a sampler, the
// texture would use GL's default mipmap filter and, having no mipmaps, count as incomplete.
GLuint MakeTexture(int w, int h, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return t;
}

bool GlBackend::Init(std::string& why) {
  MakeCurrent();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!version) {
    why = "no current GL context";
    return false;
  }
  int major = 0;
  // Skips the ten characters of the prefix and reads the number behind it: "OpenGL ES 3.2" gives
  // 3. A desktop version string lacks the prefix, leaves major at 0 and is refused below.
  if (const char* es = std::strstr(version, "OpenGL ES ")) major = std::atoi(es + 10);
  if (major < 3) {
    why = std::string("OpenGL ES 3 needed, got '") + version + "'";
    return false;
  }
  name_ = std::string(version) + " (" + (renderer ? renderer : "?") + ")";

  if (!meshProgram_.Build("mesh", kMeshVertexShader, kMeshFragmentShader, why) ||
      !shadowProgram_.Build("shadow", kShadowVertexShader, kShadowFragmentShader, why) ||
      !skyProgram_.Build("sky", kSkyVertexShader, kSkyFragmentShader, why) ||
      !particleProgram_.Build("particle", kParticleVertexShader, kParticleFragmentShader, why) ||
      !basicProgram_.Build("basic", kBasicVertexShader, kBasicFragmentShader, why))
    return false;

  const std::uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, white);
  // The default particle: a soft round dot.
  Rgba8Image dot = MakeImage(32, 32, Color::Clear());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Maps pixel centres to -1..1 and fades with the distance from the middle. The smoothstep a
      // * a * (3 - 2 * a) flattens both ends: about 0.99 beside the centre, 0.5 halfway out, and 0
      // from the rim to the corners.
      const float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
      const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      SetPixel(dot, x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  dotTexture_ = MakeTexture(32, 32, dot.pixels.data());

  glGenSamplers(1, &samplerRepeat_);
  glSamplerParameteri(samplerRepeat_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerRepeat_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerRepeat_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(samplerRepeat_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenSamplers(1, &samplerClamp_);
  glSamplerParameteri(samplerClamp_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerClamp_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerClamp_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(samplerClamp_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenSamplers(1, &samplerShadow_);
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With a compare mode a lookup returns the result of the depth test rather than the depth, and
  // linear filtering then blends neighbouring results, which softens shadow edges.
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glSamplerParameteri(samplerShadow_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  glGenBuffers(1, &instanceBuffer_);

  // Particles: a unit quad of corners plus per-particle attributes.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &particleBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // Attributes 1 to 3 advance once per particle rather than per corner. Their pointers are left
  // unset here because DrawParticles() aims them at the start of each batch; attribute 0 keeps
  // pointing at the corner quad.
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(1 + i);
    glVertexAttribDivisor(1 + i, 1);
  }

  glGenVertexArrays(1, &basicVao_);
  glBindVertexArray(basicVao_);
  glGenBuffers(1, &basicBuffer_);
  // Only enabled here: DrawLines() and DrawUi() use different vertex layouts and set the pointers
  // each time they draw.
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);

  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);

  glGenFramebuffers(1, &shadowFbo_);
  return true;
}

// The context has to be current first, or the deletes would act on whichever context is. GL
// ignores the name zero when deleting, so this also works after an Init() that stopped halfway.
GlBackend::~GlBackend() {
  MakeCurrent();
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  for (Target& t : frames_) DeleteTarget(t);
  DeleteTarget(scene_);
  const GLuint buffers[] = {instanceBuffer_, particleQuad_, particleBuffer_, basicBuffer_};
  glDeleteBuffers(4, buffers);
  const GLuint vaos[] = {particleVao_, basicVao_, emptyVao_};
  glDeleteVertexArrays(3, vaos);
  const GLuint textures[] = {whiteTexture_, dotTexture_, shadowTexture_};
  glDeleteTextures(3, textures);
  const GLuint samplers[] = {samplerRepeat_, samplerClamp_, samplerShadow_};
  glDeleteSamplers(3, samplers);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

// CreateGlBackend() supplies either a surface or a headless context, not both, so the order of the
// two tests decides nothing there.
void GlBackend::MakeCurrent() {
  if (headless_)
    headless_->MakeCurrent();
  else if (surface_)
    surface_->MakeCurrent();
}

// ---------------------------------------------------------------- resources

GpuMesh* GlBackend::MeshFor(const Mesh* mesh) {
  // Creates an empty entry on first use. The reference stays valid when the map grows, because
  // unordered_map does not move its elements; only Evict() and the destructor remove them, and
  // Evict() runs at the start of a frame, before meshes are looked up.
  GpuMesh& m = meshes_[mesh->id()];
  m.lastUsed = frameNumber_;
  // Returns without binding anything when the copy is current, so callers bind the vertex array
  // themselves. A changed version refills the same GL objects instead of making new ones.
  if (m.vao && m.version == mesh->version()) return &m;
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(MeshVertex)),
               mesh->vertices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The index buffer binding is stored in the vertex array, so this must happen while m.vao is
  // bound. The draws then need no index buffer of their own and pass a null offset.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
  // Attributes 3 to 9 are the seven Vec4s of a MeshInstance: four matrix columns, colour, texture
  // transform and params. They advance once per instance. PointInstances() must set their pointers
  // before a draw, since they differ per batch.
  for (GLuint i = 3; i <= 9; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  m.indexCount = static_cast<GLsizei>(mesh->indices().size());
  m.version = mesh->version();
  return &m;
}

GLuint GlBackend::TextureFor(const Rgba8Image* image, GLuint fallback) {
  // Null, empty or short images get the fallback. The size test also keeps glTexImage2D from
  // reading past the pixels: a 4 by 4 image must hold at least 64 bytes.
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->pixels.size() < static_cast<std::size_t>(image->width) * image->height * 4)
    return fallback;
  GpuTexture& t = textures_[image->id];
  t.lastUsed = frameNumber_;
  // A copied image keeps its id; its own pixel buffer tells it apart.
  if (t.id && t.version == image->version && t.data == image->pixels.data() && t.width == image->width &&
      t.height == image->height)
    return t.id;
  // The texture name is kept across uploads; glTexImage2D replaces its storage, so a changed size
  // needs no separate path.
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels.data());
  t.version = image->version;
  t.data = image->pixels.data();
  t.width = image->width;
  t.height = image->height;
  return t.id;
}

// The sampler overrides the texture's own filter and wrap state, so one image can repeat on a mesh
// and clamp in the interface without being changed.
void GlBackend::BindTexture(GLuint unit, GLuint texture, GLuint sampler) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(unit, sampler);
}

void GlBackend::Evict() {
  // Meshes and images that were not drawn for a while are gone or idle: free their GPU copies.
  const std::int64_t before = frameNumber_ - kEvictAfterFrames;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.lastUsed < before) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUsed < before) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- frame

void GlBackend::BeginFrame(int width, int height, float sceneScale) {
  MakeCurrent();
  // Advanced before Evict() and before any lookup, so resources used in this frame are stamped
  // with the new number.
  ++frameNumber_;
  if (frameNumber_ % 120 == 0) Evict();
  drawCalls_ = 0;
  inFrame_ = true;
  // A minimised window can report a size of zero; at least one pixel keeps the targets and the
  // scale division in DrawCamera() valid.
  width = std::max(width, 1);
  height = std::max(height, 1);
  frameWidth_ = width;
  frameHeight_ = height;
  // The frame we write is never the one last finished (which ReadPixels may still want).
  current_ = lastFinished_ == 0 ? 1 : 0;
  MakeTarget(frame(), width, height);
  sceneScale_ = std::clamp(sceneScale, 0.05f, 1.0f);
  // Rounded sizes decide whether a separate target is needed: 1920 by 1080 at 0.5 gives 960 by
  // 540, while a 1 by 1 frame at 0.5 rounds back to 1 by 1 and is drawn directly.
  const int sw = std::max(1, static_cast<int>(std::lround(width * sceneScale_)));
  const int sh = std::max(1, static_cast<int>(std::lround(height * sceneScale_)));
  separateScene_ = sw != width || sh != height;
  if (separateScene_)
    MakeTarget(scene_, sw, sh);
  else
    DeleteTarget(scene_);
  sceneResolved_ = false;

  // glClear obeys the scissor box and the write masks, so they are opened before the clears below;
  // otherwise leftover state could keep part of an old frame.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  glClearStencil(0);
  glBindFramebuffer(GL_FRAMEBUFFER, frame().fbo);
  // A scene drawn at a lower scale is stretched over the whole frame when resolved, so the frame's
  // colour needs no clear of its own: at full size that clear would cost as much fill as the scale saves.
  glClear((separateScene_ ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (separateScene_) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
}

// Clears the whole scene target, not one camera's rectangle, and leaves the stencil alone. It
// belongs after BeginFrame(), which chooses the target, and before the cameras, whose pictures it
// would erase.
void GlBackend::ClearScene(Color c) {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().fbo);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Alpha has its own factors so that blending does not thin out the target: alpha 0.5 over 1 gives
// 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75. Additive drawing leaves the
// target's alpha as it was.
void GlBackend::SetBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (mode == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The program must already be in use, since glUniform writes to the current one. Modes are 0 for
// none, 1 linear, 2 exponential and 3 for any other fog mode. A null pass, as DrawUi() gives,
// switches fog off and leaves the other values untouched.
void GlBackend::SetFog(const GlProgram& program, const CameraPass* pass) {
  int mode = 0;
  if (pass && pass->fog)
    mode = pass->fogMode == FogMode::Linear ? 1 : pass->fogMode == FogMode::Exponential ? 2 : 3;
  glUniform1i(program.Uniform("uFogMode"), mode);
  if (!pass) return;
  glUniform4f(program.Uniform("uFogParams"), pass->fogStart, pass->fogEnd, pass->fogDensity, 0);
  glUniform3f(program.Uniform("uFogColor"), pass->fogColor.r, pass->fogColor.g, pass->fogColor.b);
  glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(pass->position));
}

void GlBackend::UploadInstances(const CameraPass& pass) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = pass.instances.size() * sizeof(MeshInstance);
  // Grows at least twofold to keep reallocations rare: from 1000 bytes, a need of 1100 gives 2000
  // and a need of 5000 gives 5000.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // Orphan last frame's data instead of waiting for the GPU to finish reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(instanceCapacity_, 16)),
               nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pass.instances.data());
}

// GL ES 3.0 has no base instance: point the per-instance attributes at the batch's first instance.
void GlBackend::PointInstances(std::uint32_t first) {
  // glVertexAttribPointer records the buffer bound now into the vertex array bound now, so the
  // caller must bind the mesh's vertex array first.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // A MeshInstance takes 112 bytes. For first = 3 the base is 336, and the colour, the fifth Vec4,
  // is read from 336 + 64 = 400.
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
  for (GLuint i = 0; i < 7; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + i * sizeof(Vec4)));
}

void GlBackend::DrawShadowMap(const CameraPass& pass) {
  // The map is rebuilt only when the requested size changes, so cameras with equal sizes share it,
  // each redrawing it before its own scene.
  if (shadowSize_ != pass.shadowMapSize || !shadowTexture_) {
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, pass.shadowMapSize, pass.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth only, so colour output and colour reads are turned off. Both
    // settings belong to the bound framebuffer and last, which is why they are not repeated for
    // each pass.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = pass.shadowMapSize;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // A leftover scissor box would limit the clear to part of the map, and a closed depth mask would
  // block it altogether.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin and open shapes still cast
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the light, more on steep slopes, so that a lit surface
  // does not shadow itself through rounding.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram_.id());
  glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProj"), 1, GL_FALSE,
                     glm::value_ptr(pass.lightViewProjection));
  // Materials do not matter for depth, so one draw covers a mesh's whole range. The instances are
  // those UploadInstances() put in the buffer before this pass.
  for (const ShadowRange& r : pass.shadowCasters) {
    GpuMesh* m = MeshFor(r.mesh);
    glBindVertexArray(m->vao);
    PointInstances(r.first);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(r.count));
    Count();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::DrawMeshBatches(const CameraPass& pass, const std::vector<MeshBatch>& batches,
                                bool transparent) {
  if (batches.empty()) return;
  glUseProgram(meshProgram_.id());
  const GlProgram& p = meshProgram_;
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
  glUniform1i(p.Uniform("uTexture"), 0);
  glUniform1i(p.Uniform("uShadowMap"), 1);
  // Without a light a black one is sent, so the same program serves both cases.
  const Vec3 lightColor = pass.hasLight ? pass.lightColor : Vec3(0);
  glUniform3fv(p.Uniform("uLightDir"), 1, glm::value_ptr(pass.lightDirection));
  glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
  glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(pass.ambient));
  // The texture test covers a camera that asks for shadows before a map exists; the mode then
  // falls to 0.
  const bool shadows = pass.shadows && shadowTexture_;
  glUniform1i(p.Uniform("uShadowMode"), shadows ? (pass.softShadows ? 2 : 1) : 0);
  glUniform1f(p.Uniform("uShadowStrength"), pass.shadowStrength);
  glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(pass.lightViewProjection));
  // The first bias is 1.5 texels in world units, the second one texel as a fraction of the light's
  // depth range. With the defaults of 0.05 and 100 they are 0.075 and 0.0005. The lower limit of 1
  // avoids a division by zero.
  glUniform2f(p.Uniform("uShadowBias"), pass.shadowTexelWorld * 1.5f,
              pass.shadowTexelWorld / std::max(pass.shadowDepthRange, 1.0f));
  // Three quarters of a texel in texture coordinates: 0.75 / 1024 is about 0.00073.
  glUniform1f(p.Uniform("uShadowTexel"), 0.75f / static_cast<float>(std::max(pass.shadowMapSize, 1)));
  SetFog(p, &pass);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
  glBindSampler(1, samplerShadow_);
  const GLint litLocation = p.Uniform("uLit");

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Transparent surfaces are tested against the depth buffer but do not write to it, so one of
  // them cannot hide another drawn later. Their far-to-near order does that work instead.
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  SetBlend(BlendMode::Opaque);
  bool culling = true;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  for (const MeshBatch& b : batches) {
    // Equality means that the GL state is wrong for this material: culling on with a double-sided
    // one, or off with a single-sided one. State changes only then, so runs of like materials cost
    // nothing.
    if (b.material->doubleSided == culling) {
      culling = !b.material->doubleSided;
      if (culling)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    if (transparent) SetBlend(b.material->blend);
    glUniform1i(litLocation, b.material->shader == ShaderKind::Lit ? 1 : 0);
    BindTexture(0, TextureFor(b.texture, whiteTexture_), samplerRepeat_);
    GpuMesh* m = MeshFor(b.mesh);
    glBindVertexArray(m->vao);
    // Has to follow the vertex array bind, because the pointers are stored in that array.
    PointInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    Count();
  }
  glDisable(GL_CULL_FACE);
  // Reopened because a later depth clear, such as the next camera's, obeys this mask.
  glDepthMask(GL_TRUE);
}

void GlBackend::DrawSky(const CameraPass& pass) {
  // Without a ramp the background colour from DrawCamera()'s clear stays visible.
  if (pass.clear != CameraClearFlags::Skybox || !pass.skyRamp) return;
  glUseProgram(skyProgram_.id());
  const Mat4 inv = glm::inverse(pass.viewProjection);
  glUniformMatrix4fv(skyProgram_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
  glUniform1i(skyProgram_.Uniform("uRamp"), 0);
  BindTexture(0, TextureFor(pass.skyRamp, whiteTexture_), samplerClamp_);
  glEnable(GL_DEPTH_TEST);
  // The sky lies at the far plane, where its depth equals the cleared value of 1. GL_LEQUAL lets
  // it pass there, while GL_LESS would reject it; pixels already covered by opaque meshes fail the
  // test and are not shaded.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  SetBlend(BlendMode::Opaque);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  Count();
  glDepthMask(GL_TRUE);
}

void GlBackend::DrawLines(const CameraPass& pass) {
  if (pass.lineVertices.empty()) return;
  glUseProgram(basicProgram_.id());
  glUniformMatrix4fv(basicProgram_.Uniform("uMvp"), 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
  glUniform1i(basicProgram_.Uniform("uTexture"), 0);
  glUniform1i(basicProgram_.Uniform("uMask"), 0);
  SetFog(basicProgram_, &pass);
  glBindVertexArray(basicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, basicBuffer_);
  const std::size_t bytes = pass.lineVertices.size() * sizeof(LineVertex);
  // The buffer is shared with DrawUi() and refilled by each camera. Giving it fresh storage on
  // each upload means that earlier draws, perhaps still waiting on the GPU, keep the data they
  // were issued with.
  if (bytes > basicCapacity_) basicCapacity_ = std::max(bytes, basicCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(basicCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pass.lineVertices.data());
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, color)));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Lines are hidden by solid meshes but leave no depth behind, so blended lines do not cut holes
  // into the particles drawn after them.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const GLint tint = basicProgram_.Uniform("uTint");
  for (const SpriteBatch& b : pass.lineBatches) {
    SetBlend(b.blend);
    glUniform4fv(tint, 1, glm::value_ptr(V4(b.tint)));
    BindTexture(0, TextureFor(b.texture, whiteTexture_), samplerRepeat_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    Count();
  }
  glDepthMask(GL_TRUE);
}

void GlBackend::DrawParticles(const CameraPass& pass) {
  if (pass.particles.empty()) return;
  glUseProgram(particleProgram_.id());
  const GlProgram& p = particleProgram_;
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
  glUniform3fv(p.Uniform("uCameraRight"), 1, glm::value_ptr(pass.right));
  glUniform3fv(p.Uniform("uCameraUp"), 1, glm::value_ptr(pass.up));
  glUniform1i(p.Uniform("uTexture"), 0);
  SetFog(p, &pass);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  const std::size_t bytes = pass.particles.size() * sizeof(ParticleInstance);
  if (bytes > particleCapacity_) particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pass.particles.data());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const GLint tint = p.Uniform("uTint");
  for (const SpriteBatch& b : pass.particleBatches) {
    // Shifts the attribute pointers to the batch's first particle, in place of a base instance. A
    // ParticleInstance takes 48 bytes, so for first = 10 the position starts at 480 and the colour
    // at 496.
    const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(ParticleInstance);
    for (GLuint i = 0; i < 3; ++i)
      glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                            reinterpret_cast<void*>(base + i * sizeof(Vec4)));
    SetBlend(b.blend);
    glUniform4fv(tint, 1, glm::value_ptr(V4(b.tint)));
    // A batch without an image gets the soft dot here, where meshes and lines fall back to white.
    // Clamping keeps the opposite edge of the image from bleeding in.
    BindTexture(0, TextureFor(b.texture, dotTexture_), samplerClamp_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.count));
    Count();
  }
  glDepthMask(GL_TRUE);
}

void GlBackend::DrawCamera(const CameraPass& pass) {
  if (!inFrame_) return;
  // Done before both passes, since the shadow map and the mesh batches read the same instance
  // buffer through different ranges.
  if (!pass.instances.empty() || pass.shadows) UploadInstances(pass);
  // Without casters the map is still cleared, so last frame's shadows do not linger.
  if (pass.shadows) DrawShadowMap(pass);

  Target& t = sceneTarget();
  // The shadow pass leaves its own framebuffer and viewport set, so both are set again here.
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  // Taken from the target's real, rounded width rather than from the requested scale. A 960-wide
  // target for a 1920-wide frame gives 0.5, so a viewport starting at 960 starts at 480.
  const float s = separateScene_ ? static_cast<float>(t.width) / static_cast<float>(frameWidth_) : 1.0f;
  const GLint x = static_cast<GLint>(std::lround(pass.viewport.x * s));
  const GLint y = static_cast<GLint>(std::lround(pass.viewport.y * s));
  const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(pass.viewport.z * s)));
  const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(pass.viewport.w * s)));
  glViewport(x, y, w, h);
  // glClear ignores the viewport; only the scissor keeps this camera's clear from wiping what
  // other cameras drew beside it.
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // Stays 0 for CameraClearFlags::Nothing, so the camera draws over the existing colour and is
  // tested against the existing depth.
  GLbitfield clear = 0;
  if (pass.clear == CameraClearFlags::Skybox || pass.clear == CameraClearFlags::SolidColor) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (pass.clear == CameraClearFlags::DepthOnly) {
    clear = GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);

  // Opaque meshes come first to fill the depth buffer, the sky then fills only what they left
  // open, and the blended kinds follow because they need the finished colour behind them.
  DrawMeshBatches(pass, pass.opaque, false);
  DrawSky(pass);
  DrawMeshBatches(pass, pass.transparent, true);
  DrawLines(pass);
  DrawParticles(pass);

  glDisable(GL_SCISSOR_TEST);
  SetBlend(BlendMode::Opaque);
  glBindVertexArray(0);
}

// Runs once per frame, from DrawUi() or from EndFrame() when no interface was drawn. The flag
// matters: a second blit would paint the scene over the interface.
void GlBackend::ResolveScene() {
  if (sceneResolved_) return;
  sceneResolved_ = true;
  if (!separateScene_) return;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame().fbo);
  // Colour only: GL refuses linear filtering for depth and stencil. The frame's own stencil was
  // cleared in BeginFrame() and is ready for the interface masks.
  glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, frame().width, frame().height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frame().fbo);
}

void GlBackend::DrawUi(const UiGeometry& ui) {
  if (!inFrame_) return;
  // Comes before anything is drawn, since the interface is laid at full resolution over the
  // stretched scene.
  ResolveScene();
  if (ui.commands.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, frame().fbo);
  glViewport(0, 0, frame().width, frame().height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::AlphaBlend);

  glUseProgram(basicProgram_.id());
  // Maps pixels straight to clip space with y up: (0, 0) goes to the lower left corner and (width,
  // height) to the upper right.
  const Mat4 ortho = glm::orthoLH_NO(0.0f, static_cast<float>(frame().width), 0.0f,
                                     static_cast<float>(frame().height), -1.0f, 1.0f);
  glUniformMatrix4fv(basicProgram_.Uniform("uMvp"), 1, GL_FALSE, glm::value_ptr(ortho));
  glUniform1i(basicProgram_.Uniform("uTexture"), 0);
  glUniform4f(basicProgram_.Uniform("uTint"), 1, 1, 1, 1);
  SetFog(basicProgram_, nullptr);
  const GLint mask = basicProgram_.Uniform("uMask");

  glBindVertexArray(basicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, basicBuffer_);
  const std::size_t bytes = ui.vertices.size() * sizeof(UiVertex);
  if (bytes > basicCapacity_) basicCapacity_ = std::max(bytes, basicCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(basicCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ui.vertices.data());
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));

  // Commands run strictly in list order, because a mask affects only the cut-out quads that come
  // after it.
  for (const UiCommand& c : ui.commands) {
    glStencilMask(0xFF);
    switch (c.stencil) {
      case StencilMode::None:
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUniform1i(mask, 0);
        break;
      // Each fragment that survives the shader stores 1 in the stencil. Colour writes are off, so
      // the quad itself stays invisible.
      case StencilMode::WriteMask:
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUniform1i(mask, 1);
        break;
      // Passes only where the stencil is not 1 and leaves it unchanged, so several overlays can
      // share one mask.
      case StencilMode::CutOut:
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUniform1i(mask, 0);
        break;
      // Either wipes the whole stencil, where `continue` moves on to the next command without
      // drawing, or draws the quad's shape with reference 0 to erase the mask only there.
      case StencilMode::ClearMask:
        if (c.clearWholeStencil) {
          glClearStencil(0);
          glClear(GL_STENCIL_BUFFER_BIT);
          continue;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUniform1i(mask, 0);
        break;
    }
    if (c.vertexCount == 0) continue;
    BindTexture(0, TextureFor(c.image, whiteTexture_), samplerClamp_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.vertexCount));
    Count();
  }
  // The last command may have left the stencil test on or colour writes off, which would spoil
  // later draws and clears.
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  SetBlend(BlendMode::Opaque);
  glBindVertexArray(0);
}

void GlBackend::EndFrame() {
  if (!inFrame_) return;
  // Needed for frames that had no DrawUi() call; otherwise it returns at once.
  ResolveScene();
  inFrame_ = false;
  // From here ReadPixels() serves this target, and the next BeginFrame() takes the other one.
  lastFinished_ = current_;
  if (surface_) {
    const int dw = surface_->drawableWidth(), dh = surface_->drawableHeight();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame().fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);
    // A surface wider than the game is drawn at shows it in a strip between black bars.
    const ScreenArea area = Screen::Fit(dw, dh);
    // The blit below touches only the fitted area, so the bars have to be cleared separately; they
    // would otherwise show old window contents.
    if (area.width != dw || area.height != dh) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Equal sizes are copied pixel for pixel; linear filtering is used only when the picture is
    // really scaled.
    const bool same = area.width == frame().width && area.height == frame().height;
    glBlitFramebuffer(0, 0, frame().width, frame().height, area.x, area.y, area.x + area.width,
                      area.y + area.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    surface_->Present();
  } else {
    // There is no buffer swap to submit the work, so it is flushed explicitly.
    glFlush();
  }
}

void GlBackend::WaitUntilDrawn() {
  MakeCurrent();
  // The fence is signalled once all commands issued before it are complete. The flush bit on the
  // wait makes sure the fence itself reaches the GPU, without which the wait could not end.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fence) return;
  // A second at a time, so a lost device cannot hold the caller for ever.
  for (int tries = 0; tries < 10; ++tries)
    if (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) != GL_TIMEOUT_EXPIRED) break;
  glDeleteSync(fence);
}

bool GlBackend::ReadPixels(Rgba8Image& out) {
  if (lastFinished_ < 0) return false;
  MakeCurrent();
  const Target& t = frames_[lastFinished_];
  out.width = t.width;
  out.height = t.height;
  out.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
  // Marks the pixels as changed, so TextureFor() uploads them again if this image is drawn.
  ++out.version;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  // Rows are packed without padding, matching the buffer size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The frame is opaque; what the blending left in alpha is not part of the picture.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  if (surface_) {
    // The picture is what the window shows: the frame between its black bars, if it has any.
    const int dw = surface_->drawableWidth(), dh = surface_->drawableHeight();
    const ScreenArea area = Screen::Fit(dw, dh);
    // A surface with no area, as when minimised, keeps the plain frame instead of producing an
    // empty picture.
    if (dw > 0 && dh > 0 && (area.width != dw || area.height != dh)) {
      std::vector<std::uint8_t> framed(static_cast<std::size_t>(dw) * dh * 4, 0);
      // The zero fill with alpha 255 makes the bars opaque black.
      for (std::size_t i = 3; i < framed.size(); i += 4) framed[i] = 255;
      // A lowered drawing resolution is scaled up to the strip, as the window shows it.
      for (int row = 0; row < area.height; ++row) {
        // Picks the nearest source row by integer scaling. With 540 rows shown on 1080, row 1079
        // reads 1079 * 540 / 1080 = 539, the last one; since row stays below area.height, the
        // result stays inside the frame.
        const int sy = row * t.height / area.height;
        for (int col = 0; col < area.width; ++col) {
          const int sx = col * t.width / area.width;
          // Both images run bottom to top, so area.y, counted from the bottom as in the blit of
          // EndFrame(), can be added directly.
          std::memcpy(&framed[(static_cast<std::size_t>(row + area.y) * dw + area.x + col) * 4],
                      &out.pixels[(static_cast<std::size_t>(sy) * t.width + sx) * 4], 4);
        }
      }
      out.pixels = std::move(framed);
      out.width = dw;
      out.height = dh;
    }
  }
  return true;
}

}  // namespace

// Returns null with the reason in `why` when no context can be had or Init() fails. The surface is
// kept as a plain pointer and has to outlive the backend, whose destructor makes it current again.
std::unique_ptr<RenderBackend> CreateGlBackend(RenderSurface* surface, std::string& why) {
  std::shared_ptr<HeadlessGlContext> headless;
  if (surface) {
    surface->MakeCurrent();
  } else {
    headless = HeadlessGlContext::Acquire(why);
    if (!headless) return nullptr;
  }
  auto backend = std::make_unique<GlBackend>(surface, std::move(headless));
  // On failure the unique_ptr destroys the backend here, which frees the GL objects Init() had
  // already made.
  if (!backend->Init(why)) return nullptr;
  return backend;
}

}  // namespace engine::detail
