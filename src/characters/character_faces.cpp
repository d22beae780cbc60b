/*
 * Paints every face from round dabs: lines, curves and crosses are runs of overlapping dots, so
 * Dot is the one place that writes pixels. Draw picks the strokes for a kind, FaceTexture keeps
 * the finished image the first time a kind is asked for, and FaceMaterial wraps that texture,
 * again once per kind. Both caches are indexed by the enum's value and live as long as the
 * program, so all characters share them.
 */
#include "characters/character_faces.h"

#include <array>
#include <cmath>

#include "platform/engine/render/image.h"

namespace {

constexpr int kSize = 32;
const engine::Color kInk{0.08f, 0.06f, 0.06f, 1};
const engine::Color kMouth{0.55f, 0.08f, 0.1f, 1};
const engine::Color kWhite{1, 1, 1, 1};

// Rows run bottom to top: y = 0 is the chin.
void Dot(engine::Rgba8Image& img, float cx, float cy, float r, engine::Color c) {
  // The loops cover just the image, so a stroke that reaches past the edge is clipped. One dab
  // tests 32 * 32 = 1024 pixels and a line has 49 dabs, a cost that caching the faces keeps to one
  // time.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
        engine::SetPixel(img, x, y, c);
}

// `width` is the radius of the dab, so a line drawn with 0.8 is about 1.6 pixels thick.
void Line(engine::Rgba8Image& img, float x0, float y0, float x1, float y1, float width, engine::Color c) {
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    Dot(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, c);
  }
}

// A curve through three points (a quadratic), for smiles and frowns.
void Curve(engine::Rgba8Image& img, float x0, float y0, float xm, float ym, float x1, float y1,
           engine::Color c) {
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {
    // The middle point pulls the curve without lying on it. The happy mouth has y values 11, 2,
    // 11, and at t = 0.5 it passes 0.25 * 11 + 0.5 * 2 + 0.25 * 11 = 6.5.
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    Dot(img, u * u * x0 + 2 * u * t * xm + t * t * x1, u * u * y0 + 2 * u * t * ym + t * t * y1, 1.1f, c);
  }
}

void Cross(engine::Rgba8Image& img, float cx, float cy) {
  Line(img, cx - 3, cy - 3, cx + 3, cy + 3, 0.9f, kInk);
  Line(img, cx - 3, cy + 3, cx + 3, cy - 3, 0.9f, kInk);
}

engine::Rgba8Image Draw(FaceKind kind) {
  engine::Rgba8Image img = engine::MakeImage(kSize, kSize, engine::Color::Clear());
  // The eyes lie six pixels either side of x = 16, the middle of the image.
  const float eyeY = 20, leftX = 10, rightX = 22;
  switch (kind) {
    case FaceKind::idle:
      // The order matters: the pupils are painted over the whites.
      Dot(img, leftX, eyeY, 3, kWhite), Dot(img, rightX, eyeY, 3, kWhite);
      Dot(img, leftX, eyeY, 1.6f, kInk), Dot(img, rightX, eyeY, 1.6f, kInk);
      Line(img, leftX - 3, eyeY + 5, leftX + 3, eyeY + 3, 0.8f, kInk);  // a scowl
      Line(img, rightX - 3, eyeY + 3, rightX + 3, eyeY + 5, 0.8f, kInk);
      Line(img, 11, 9, 21, 9, 1.0f, kInk);
      break;
    case FaceKind::hit:
      Line(img, leftX - 3, eyeY + 2, leftX + 3, eyeY, 0.9f, kInk),
          Line(img, leftX - 3, eyeY - 2, leftX + 3, eyeY, 0.9f, kInk);
      Line(img, rightX + 3, eyeY + 2, rightX - 3, eyeY, 0.9f, kInk),
          Line(img, rightX + 3, eyeY - 2, rightX - 3, eyeY, 0.9f, kInk);
      // The smaller dot on top leaves an ink rim of 4 - 2.6 = 1.4 pixels.
      Dot(img, 16, 9, 4, kInk), Dot(img, 16, 9, 2.6f, kMouth);
      break;
    case FaceKind::dead:
      Cross(img, leftX, eyeY), Cross(img, rightX, eyeY);
      // Two arcs that meet at (16, 8), one bent up and one down, make a wavy mouth.
      Curve(img, 10, 8, 13, 11, 16, 8, kInk), Curve(img, 16, 8, 19, 5, 22, 8, kInk);
      Dot(img, 20, 6, 1.5f, engine::Color{0.9f, 0.4f, 0.5f, 1});  // tongue
      break;
    case FaceKind::sad:
      Dot(img, leftX, eyeY, 2.4f, kInk), Dot(img, rightX, eyeY, 2.4f, kInk);
      Line(img, leftX - 3, eyeY + 3, leftX + 3, eyeY + 5, 0.8f, kInk);
      Line(img, rightX - 3, eyeY + 5, rightX + 3, eyeY + 3, 0.8f, kInk);
      Curve(img, 10, 7, 16, 13, 22, 7, kInk);
      Dot(img, rightX + 1, eyeY - 5, 1.6f, engine::Color{0.4f, 0.7f, 1, 1});  // a tear
      break;
    case FaceKind::happy:
      Curve(img, leftX - 3, eyeY - 1, leftX, eyeY + 3, leftX + 3, eyeY - 1, kInk);
      Curve(img, rightX - 3, eyeY - 1, rightX, eyeY + 3, rightX + 3, eyeY - 1, kInk);
      Curve(img, 9, 11, 16, 2, 23, 11, kInk);
      break;
  }
  return img;
}

}  // namespace

engine::Texture FaceTexture(FaceKind kind) {
  // kFaceKindCount has to grow with the enum, or a new kind would index past the end of this array
  // and the one in FaceMaterial.
  static std::array<engine::Texture, kFaceKindCount> textures{};
  engine::Texture& t = textures[static_cast<std::size_t>(kind)];
  if (!t) t = std::make_shared<const engine::Rgba8Image>(Draw(kind));
  return t;
}

std::shared_ptr<engine::Material> FaceMaterial(FaceKind kind) {
  // The material is handed out shared and not const: changing it for one character changes that
  // face on all of them.
  static std::array<std::shared_ptr<engine::Material>, kFaceKindCount> materials{};
  auto& m = materials[static_cast<std::size_t>(kind)];
  if (!m) {
    m = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, engine::Color::White());
    m->name = "Face";
    // The image is clear around the features, so blending lets the head's own colour show between
    // them.
    m->blend = engine::BlendMode::AlphaBlend;
    m->doubleSided = true;
    m->SetMainTexture(FaceTexture(kind));
  }
  return m;
}
