/*
 * Supplies the GLSL ES 3.00 text for the mesh, shadow, sky, particle and line or interface draws,
 * and turns a vertex and fragment pair into a linked program. Shared text is pasted in by macros
 * through string literal concatenation, so each constant is one complete source. Build compiles
 * both stages through Compile, links them, and on failure leaves a readable reason in why.
 * Attribute locations are fixed in the shader text, so vertex layouts must match them.
 */
#include "platform/engine/render/gl/gl_shaders.h"

#include <vector>

namespace engine::detail {

// GLSL demands that the version line come before everything else, so this macro has to open each
// source. Float precision is stated because ES fragment shaders have no default for it.
#define WF_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"

// Fog by distance from the camera: 0 off, 1 linear, 2 exponential, 3 exponential squared.
#define WF_GLSL_FOG                                                                            \
  "uniform int uFogMode;\n"                                                                    \
  "uniform vec4 uFogParams;\n" /* start, end, density */                                       \
  "uniform vec3 uFogColor;\n"                                                                  \
  "vec3 ApplyFog(vec3 c, float dist) {\n"                                                      \
  "  if (uFogMode == 0) return c;\n"                                                           \
  "  float f;\n"                                                                               \
  "  if (uFogMode == 1) f = (uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4);\n" \
  "  else if (uFogMode == 2) f = exp(-uFogParams.z * dist);\n"                                 \
  "  else { float d = uFogParams.z * dist; f = exp(-d * d); }\n"                               \
  "  return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                                          \
  "}\n"

// Each instance carries its model matrix as four columns in locations 3 to 6. For the normal, an x
// scale of 2 divides by 4 and then multiplies by 2, leaving the 1/2 an inverse-transpose would
// give. The 1e-8 floor avoids dividing by zero on an axis scaled flat. The result isn't unit
// length, so the fragment shader normalizes it.
const char* const kMeshVertexShader = WF_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iTextureST;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix without the inverse: divide by scale squared.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vUv = aUv * iTextureST.xy + iTextureST.zw;
  vColor = iColor;
  vParams = iParams.xy;
  gl_Position = uViewProj * world;
}
)";

// Shadow samplers have no default precision in ES 3.00, hence the extra line. Points outside the
// shadow map count as lit. Modes above 1 average four taps: if three pass, ShadowLight gives 0.75,
// and a strength of 0.8 turns that into mix(1, 0.75, 0.8) = 0.8. Shadow dims the directional term
// but not the ambient one. Greying comes before fog, so the fog keeps its colour.
const char* const kMeshFragmentShader = WF_GLSL_HEADER "precision highp sampler2DShadow;\n" WF_GLSL_FOG R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform mat4 uLightViewProj;
uniform vec2 uShadowBias;  // normal offset (metres), depth bias (depth units)
uniform float uShadowTexel;
uniform vec3 uCameraPosition;
out vec4 oColor;

float ShadowLight(vec3 n) {
  vec4 sp = uLightViewProj * vec4(vWorld + n * uShadowBias.x, 1.0);
  vec3 p = sp.xyz / sp.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= uShadowBias.y;
  if (uShadowMode == 1) return texture(uShadowMap, p);
  float sum = 0.0;
  sum += texture(uShadowMap, p + vec3(-uShadowTexel, -uShadowTexel, 0.0));
  sum += texture(uShadowMap, p + vec3(uShadowTexel, -uShadowTexel, 0.0));
  sum += texture(uShadowMap, p + vec3(-uShadowTexel, uShadowTexel, 0.0));
  sum += texture(uShadowMap, p + vec3(uShadowTexel, uShadowTexel, 0.0));
  return sum * 0.25;
}

void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = 1.0;
    if (uShadowMode > 0 && vParams.y > 0.5 && ndl > 0.0) lit = mix(1.0, ShadowLight(n), uShadowStrength);
    c.rgb *= uAmbient + uLightColor * (ndl * lit);
  }
  if (vParams.x > 0.5) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  c.rgb = ApplyFog(c.rgb, distance(vWorld, uCameraPosition));
  oColor = c;
}
)";

// Reads position and model columns from the same locations as the mesh shader, so one vertex
// layout can serve both.
const char* const kShadowVertexShader = WF_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Empty because depth is written without any colour output, yet ES still needs a fragment stage to
// link.
const char* const kShadowFragmentShader = WF_GLSL_HEADER R"(
void main() {}
)";

// Needs no vertex buffer: indices 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). Depth comes out as
// exactly 1, so a strict less-than test against a buffer cleared to 1 would reject it.
const char* const kSkyVertexShader = WF_GLSL_HEADER R"(
out vec2 vNdc;
void main() {
  // One triangle over the whole viewport, at the far plane.
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the unprojected near point from the far one leaves the view direction alone. The
// ramp must be 128 texels wide: straight down gives u = 0.5/128 and straight up 127.5/128, the
// centres of the end texels.
const char* const kSkyFragmentShader = WF_GLSL_HEADER R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform sampler2D uRamp;
out vec4 oColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  // Straight down reads the first column, the horizon the middle, straight up the last.
  float u = clamp(0.5 + 0.5 * dir.y, 0.0, 1.0) * (127.0 / 128.0) + 0.5 / 128.0;
  oColor = vec4(texture(uRamp, vec2(u, 0.5)).rgb, 1.0);
}
)";

// Turns the quad in the camera's plane, with the angle in radians. Corners should span -0.5 to
// 0.5, which makes the UVs 0 to 1 and w the full edge length: at size 2, corner (0.5, 0.5) lands
// one unit right and one up.
const char* const kParticleVertexShader = WF_GLSL_HEADER R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iRotation;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  float c = cos(iRotation.x), s = sin(iRotation.x);
  vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 world = iPositionSize.xyz + (uCameraRight * r.x + uCameraUp * r.y) * iPositionSize.w;
  vUv = aCorner + 0.5;
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Fog changes colour but leaves alpha alone. In linear mode with start 10 and end 50, a distance
// of 30 gives (50 - 30) / 40 = 0.5, an even mix.
const char* const kParticleFragmentShader = WF_GLSL_HEADER WF_GLSL_FOG R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform vec3 uCameraPosition;
out vec4 oColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor * uTint;
  c.rgb = ApplyFog(c.rgb, distance(vWorld, uCameraPosition));
  oColor = c;
}
)";

// Lines in the world and the interface on the screen: positions already in place, a colour per vertex.
const char* const kBasicVertexShader = WF_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// A mask needs discard, since a fragment with zero alpha would still mark the stencil. The test
// uses the texture's alpha before tinting, so a faded tint doesn't shrink the mask.
const char* const kBasicFragmentShader = WF_GLSL_HEADER WF_GLSL_FOG R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uMask;  // 1: writing a stencil mask, which covers the image's opaque part only
uniform vec3 uCameraPosition;
out vec4 oColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uMask == 1 && t.a < 0.5) discard;
  vec4 c = t * vColor * uTint;
  c.rgb = ApplyFog(c.rgb, distance(vWorld, uCameraPosition));
  oColor = c;
}
)";

#undef WF_GLSL_FOG
#undef WF_GLSL_HEADER

namespace {
// Returns a shader the caller must delete, or 0 with why filled in. A GL context must be current.
GLuint Compile(GLenum type, const char* source, std::string& why) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  // Starting at false means a query that fails without writing counts as a failed compile.
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and is 0 when there is no log. One zeroed byte
    // then still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

// Expects an object that holds no program yet, as id_ is assigned without a look at its old value.
bool GlProgram::Build(const char* name, const char* vertex, const char* fragment, std::string& why) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, why);
  if (!vs) {
    // Prefixes the stage message, so a name of "sky" yields "sky vertex shader: ...".
    why = std::string(name) + " " + why;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, why);
  if (!fs) {
    glDeleteShader(vs);
    why = std::string(name) + " " + why;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only flagged here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string(name) + " program: " + log.data();
    glDeleteProgram(id_);
    // Cleared so the destructor doesn't delete a name GL may have reused.
    id_ = 0;
    return false;
  }
  return true;
}

}  // namespace engine::detail
