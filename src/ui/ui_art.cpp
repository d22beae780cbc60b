/*
 * Paints pictures on a float canvas and keeps the finished sprites in one static map, so a
 * repeated request returns the stored picture. A public function first raises the size to a
 * minimum, then calls Cached with a key and a lambda. On a miss the lambda fills shapes back to
 * front, mostly from distance functions, and ToSprite turns the floats into bytes. ReleaseUnused
 * later drops entries that only the map still holds. The map has no lock, so calls must not
 * overlap on different threads.
 */
#include "ui/ui_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace ui_art {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// Straight-alpha float canvas, y up (rows bottom to top, as sprites are stored).
class Canvas {
 public:
  // The cast comes first so that the whole product is computed in size_t, not int. All zeros means
  // a fully clear canvas.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0.0f) {}

  int width() const { return w_; }
  int height() const { return h_; }

  // Paints `colour` wherever the signed distance (pixels, negative inside) says so.
  template <class Sdf>
  void Fill(const Sdf& sdf, Color colour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Sampled at the pixel's centre. A pixel whose centre lies on the edge gets half cover;
        // 0.5 pixels inside gives full cover and 0.5 outside gives none, so a distance of 0.25
        // paints at 0.25.
        const float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
        if (cover > 0) Blend(x, y, colour, cover);
      }
  }

  // The same for a true distance field (one that changes by at most one per pixel: boxes, discs and
  // their unions, not warped or scaled shapes). One sample in the middle of an 8 x 8 block then tells
  // whether the whole block lies well inside (covered) or well outside (untouched), and only blocks
  // near an edge are sampled pixel by pixel. The big panel cards are drawn this way.
  template <class Sdf>
  void FillDistance(const Sdf& sdf, Color colour) {
    constexpr int kBlock = 8;
    // Half the block's diagonal plus the half pixel of soft edge: 4 * 1.414 + 0.5, about 6.16. No
    // pixel centre in the block is farther from the sample than that diagonal, so one distance
    // beyond this reach settles them all.
    const float reach = kBlock * 0.5f * std::numbers::sqrt2_v<float> + 0.5f;
    for (int by = 0; by < h_; by += kBlock)
      for (int bx = 0; bx < w_; bx += kBlock) {
        // The last row and column of blocks may be cut short by the canvas; the sample below is
        // the middle of the part that remains.
        const int ex = std::min(bx + kBlock, w_), ey = std::min(by + kBlock, h_);
        const float d = sdf({(bx + ex) * 0.5f, (by + ey) * 0.5f});
        if (d > reach) continue;
        if (d < -reach) {
          for (int y = by; y < ey; ++y)
            for (int x = bx; x < ex; ++x) Blend(x, y, colour, 1.0f);
          continue;
        }
        for (int y = by; y < ey; ++y)
          for (int x = bx; x < ex; ++x) {
            const float cover = std::clamp(0.5f - sdf({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            if (cover > 0) Blend(x, y, colour, cover);
          }
      }
  }

  // Source-over blending for colours that are not premultiplied. Half-transparent white over
  // opaque black gives sa 0.5, oa 1 and a grey of 0.5. The coordinates are not checked, so they
  // must lie on the canvas.
  void Blend(int x, int y, Color c, float cover) {
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    const float sa = c.a * cover;
    const float da = p[3];
    const float oa = sa + da * (1 - sa);
    // Nothing visible in either layer: leaving early avoids dividing by zero below.
    if (oa <= 0) return;
    p[0] = (c.r * sa + p[0] * da * (1 - sa)) / oa;
    p[1] = (c.g * sa + p[1] * da * (1 - sa)) / oa;
    p[2] = (c.b * sa + p[2] * da * (1 - sa)) / oa;
    p[3] = oa;
  }

  // Replaces the pixel, alpha included, instead of blending; for pictures computed pixel by pixel.
  void Set(int x, int y, Color c) {
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }

  engine::Sprite ToSprite() const {
    auto img = std::make_shared<engine::Rgba8Image>();
    img->width = w_;
    img->height = h_;
    img->pixels.resize(px_.size());
    // Adding 0.5 before the cast rounds to the nearest byte: 0.72 becomes 184.1 and is stored as
    // 184.
    for (std::size_t i = 0; i < px_.size(); ++i)
      img->pixels[i] = static_cast<std::uint8_t>(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    img->version = 1;
    return img;
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

// Signed distance to a rounded box given by its half extents. The box is shrunk by r, measured,
// then grown back by r, which rounds the corners. With half (10, 5), r 2 and a point 12 to the
// right of the centre, q is (4, -3) and the result 4 - 2 = 2 pixels outside.
float Box(Vec2 p, Vec2 centre, Vec2 half, float r) {
  const Vec2 q = glm::abs(p - centre) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Disc(Vec2 p, Vec2 centre, float r) {
  return glm::length(p - centre) - r;
}

// Distance to a line with round ends, where r is half its thickness. The clamp holds the nearest
// point between a and b; the two must differ, or the division is by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Signed distance to a closed polygon, convex or not, in either winding. It needs at least one
// vertex, and neighbouring vertices must differ. Callers subtract a small amount from the result
// to swell the shape and round its corners.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last vertex, so the closing edge is included.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    // Squared distances are compared, which leaves a single square root for the end.
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Flips the sign for each edge crossed by a horizontal ray from the point; an odd number of
    // crossings means inside. The test takes one end of an edge and leaves out the other, so a
    // vertex shared by two edges is not counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A ring arc around `centre` between two angles (radians, counter-clockwise from +x).
float Arc(Vec2 p, Vec2 centre, float radius, float thickness, float from, float to) {
  const Vec2 q = p - centre;
  // atan2 returns -pi to pi, while an arc may run past pi. Adding full turns brings the angle to
  // `from` or above: with `from` 0.9, an angle of -1 becomes about 5.28 and can be compared with
  // `to`.
  float a = std::atan2(q.y, q.x);
  while (a < from) a += 2 * kPi;
  // `thickness` is half the drawn width, since the band reaches that far on both sides of the
  // radius.
  if (a <= to) return std::fabs(glm::length(q) - radius) - thickness;
  // Beyond the arc's span the nearer end point decides the distance, which gives the stroke round
  // caps.
  const Vec2 e0 = centre + radius * Vec2(std::cos(from), std::sin(from));
  const Vec2 e1 = centre + radius * Vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - thickness;
}

// Counter-clockwise with y up: (1, 0) turned by pi / 2 becomes (0, 1).
Vec2 Rotate(Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{0, 0, 0, 0};

using Key = std::tuple<int, int, int, int, std::uint32_t>;
// The key's first number tells the kinds of picture apart, so a new kind needs one that is not yet
// taken. The remaining fields hold sizes and style values whose meaning depends on the kind.
std::map<Key, engine::Sprite>& Cache() {
  static std::map<Key, engine::Sprite> cache;
  return cache;
}

// `make` runs before this returns, if at all, so the lambdas may capture the caller's locals by
// reference. Callers with an equal key receive the same image, not a copy of their own.
template <class Make>
engine::Sprite Cached(Key key, Make make) {
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  engine::Sprite s = make();
  cache.emplace(key, s);
  return s;
}

// Packs a colour into 32 bits with red in the top byte. Channels are clamped and rounded, so {1,
// 0.5, 0, 1} gives 0xFF8000FF, and shades that round to the same bytes give the same value.
std::uint32_t Hash(Color c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// The icon drawers, one per icon, each filling a square canvas with the white glyph. Coordinates go
// through IconGrid: fractions of the canvas side, y up.
struct IconGrid {
  // The scale comes from the width alone, which is why the canvas must be square.
  explicit IconGrid(const Canvas& c) : s(static_cast<float>(c.width())), m(s * 0.5f) {}
  // Scales without an offset, so it serves for half extents as well as for positions.
  Vec2 P(float x, float y) const { return Vec2(x * s, y * s); }

  float s;
  Vec2 m;
};

void DrawPlay(Canvas& c) {
  const IconGrid g(c);
  c.Fill(
      [&](Vec2 p) {
        // Subtracting 3% of the side rounds the triangle's corners and pushes its edges outward by
        // as much.
        return Polygon(p, {g.P(0.3f, 0.18f), g.P(0.84f, 0.5f), g.P(0.3f, 0.82f)}) - g.s * 0.03f;
      },
      kWhite);
}

void DrawGear(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  const Vec2 m = g.m;
  // The parts are joined into one distance and filled once. Separate fills would blend the soft
  // edges twice where parts meet.
  c.Fill(
      [&](Vec2 p) {
        float d = Disc(p, m, s * 0.27f);
        for (int i = 0; i < 8; ++i) {
          // Turns the point back by i * 45 degrees instead of turning the tooth, so one upright
          // box describes all eight. It spans 0.22 to 0.42 of the side from the middle and so
          // overlaps the 0.27 disc without a gap.
          const Vec2 q = Rotate(p - m, -i * kPi / 4);
          d = std::min(d, Box(q, {0, s * 0.32f}, {s * 0.07f, s * 0.1f}, s * 0.025f));
        }
        // The maximum with a negated distance cuts that shape out, here the hole in the hub.
        return std::max(d, -Disc(p, m, s * 0.12f));
      },
      kWhite);
}

// The speaker both sound icons share.
float Speaker(const IconGrid& g, Vec2 p) {
  // The box reaches x 0.3 and the horn starts at 0.22, so the two overlap into one solid shape.
  return std::min(Box(p, g.P(0.22f, 0.5f), g.P(0.08f, 0.12f), g.s * 0.02f),
                  Polygon(p, {g.P(0.22f, 0.38f), g.P(0.48f, 0.18f), g.P(0.48f, 0.82f), g.P(0.22f, 0.62f)}));
}

void DrawSoundOn(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        // Both waves share a centre at the horn's mouth and open 0.8 radians, about 46 degrees,
        // above and below the horizontal.
        return std::min({Speaker(g, p), Arc(p, g.P(0.48f, 0.5f), s * 0.16f, s * 0.035f, -0.8f, 0.8f),
                         Arc(p, g.P(0.48f, 0.5f), s * 0.3f, s * 0.035f, -0.8f, 0.8f)});
      },
      kWhite);
}

void DrawSoundOff(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        return std::min({Speaker(g, p), Segment(p, g.P(0.6f, 0.36f), g.P(0.86f, 0.64f), s * 0.04f),
                         Segment(p, g.P(0.6f, 0.64f), g.P(0.86f, 0.36f), s * 0.04f)});
      },
      kWhite);
}

// The phone outline both vibration icons share.
float Phone(const IconGrid& g, Vec2 p) {
  // A box minus a smaller one with the same centre leaves a frame, 0.06 of the side thick at left
  // and right and 0.08 at top and bottom.
  return std::max(Box(p, g.m, g.P(0.17f, 0.3f), g.s * 0.06f), -Box(p, g.m, g.P(0.11f, 0.22f), g.s * 0.02f));
}

void DrawVibrateOn(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        float phone = Phone(g, p);
        for (float side : {-1.0f, 1.0f}) {
          // The inner bar is 0.24 of the side long and the outer one at 0.37 only 0.16, so the
          // marks shrink away from the phone.
          phone = std::min(
              phone, Segment(p, g.P(0.5f + side * 0.27f, 0.38f), g.P(0.5f + side * 0.27f, 0.62f), s * 0.03f));
          phone = std::min(
              phone, Segment(p, g.P(0.5f + side * 0.37f, 0.42f), g.P(0.5f + side * 0.37f, 0.58f), s * 0.03f));
        }
        return phone;
      },
      kWhite);
}

void DrawVibrateOff(Canvas& c) {
  const IconGrid g(c);
  c.Fill(
      [&](Vec2 p) {
        return std::min(Phone(g, p), Segment(p, g.P(0.18f, 0.16f), g.P(0.82f, 0.84f), g.s * 0.045f));
      },
      kWhite);
}

void DrawRestart(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        // The arc covers 1.65 pi and leaves a gap of 0.35 pi, or 63 degrees, at the right. The
        // triangle sits over the arc's start at 0.9 radians as the arrow head.
        return std::min(Arc(p, g.m, s * 0.28f, s * 0.055f, 0.9f, 0.9f + 1.65f * kPi),
                        Polygon(p, {g.P(0.58f, 0.92f), g.P(0.8f, 0.72f), g.P(0.52f, 0.64f)}));
      },
      kWhite);
}

void DrawBack(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        // The three strokes share the point (0.28, 0.5), where their round ends merge into the
        // arrow's tip.
        return std::min({Segment(p, g.P(0.28f, 0.5f), g.P(0.78f, 0.5f), s * 0.06f),
                         Segment(p, g.P(0.28f, 0.5f), g.P(0.5f, 0.72f), s * 0.06f),
                         Segment(p, g.P(0.28f, 0.5f), g.P(0.5f, 0.28f), s * 0.06f)});
      },
      kWhite);
}

void DrawVideo(Canvas& c) {
  const IconGrid g(c);
  c.Fill(
      [&](Vec2 p) {
        // The triangle's tip at x 0.62 lies inside the body, whose right edge is at 0.67, so the
        // lens stays attached.
        return std::min(Box(p, g.P(0.4f, 0.5f), g.P(0.27f, 0.2f), g.s * 0.06f),
                        Polygon(p, {g.P(0.62f, 0.5f), g.P(0.9f, 0.3f), g.P(0.9f, 0.7f)}));
      },
      kWhite);
}

void DrawLock(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        const float body = std::max(Box(p, g.P(0.5f, 0.36f), g.P(0.28f, 0.22f), s * 0.06f),
                                    -Disc(p, g.P(0.5f, 0.38f), s * 0.05f));
        // The half ring ends at y 0.6, just above the body's top at 0.58; its round caps reach
        // down to 0.55 and close the gap.
        return std::min(body, Arc(p, g.P(0.5f, 0.6f), s * 0.17f, s * 0.05f, 0.0f, kPi));
      },
      kWhite);
}

void DrawBag(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        // The handle's ends lie exactly on the body's top edge, 0.4 + 0.26 = 0.66.
        return std::min(Box(p, g.P(0.5f, 0.4f), g.P(0.3f, 0.26f), s * 0.06f),
                        Arc(p, g.P(0.5f, 0.66f), s * 0.15f, s * 0.045f, 0.0f, kPi));
      },
      kWhite);
}

void DrawLightning(Canvas& c) {
  const IconGrid g(c);
  c.Fill(
      [&](Vec2 p) {
        return Polygon(p, {g.P(0.58f, 0.95f), g.P(0.24f, 0.45f), g.P(0.47f, 0.45f), g.P(0.38f, 0.05f),
                           g.P(0.76f, 0.57f), g.P(0.53f, 0.57f)}) -
               g.s * 0.01f;
      },
      kWhite);
}

void DrawStar(Canvas& c) {
  const IconGrid g(c);
  // The points are built before the fill, because the lambda runs for every pixel.
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0 ? 0.46f : 0.2f) * g.s;
    // Starts straight up and moves 36 degrees per point; even points are tips and odd ones the
    // notches between them.
    const float a = kPi / 2 + i * kPi / 5;
    pts.push_back(g.m + r * Vec2(std::cos(a), std::sin(a)));
  }
  c.Fill([&](Vec2 p) { return Polygon(p, pts) - g.s * 0.015f; }, kWhite);
}

void DrawCheck(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  c.Fill(
      [&](Vec2 p) {
        return std::min(Segment(p, g.P(0.2f, 0.52f), g.P(0.42f, 0.3f), s * 0.07f),
                        Segment(p, g.P(0.42f, 0.3f), g.P(0.82f, 0.72f), s * 0.07f));
      },
      kWhite);
}

void DrawShield(Canvas& c) {
  const IconGrid g(c);
  c.Fill(
      [&](Vec2 p) {
        return Polygon(p, {g.P(0.5f, 0.9f), g.P(0.82f, 0.78f), g.P(0.78f, 0.4f), g.P(0.5f, 0.1f),
                           g.P(0.22f, 0.4f), g.P(0.18f, 0.78f)}) -
               g.s * 0.02f;
      },
      kWhite);
}

void DrawDocument(Canvas& c) {
  const IconGrid g(c);
  const float s = g.s;
  const Vec2 m = g.m;
  c.Fill(
      [&](Vec2 p) {
        // The page is a frame, as in Phone; the loop below adds three text lines inside it.
        float d = std::max(Box(p, m, g.P(0.26f, 0.36f), s * 0.05f), -Box(p, m, g.P(0.18f, 0.28f), s * 0.02f));
        for (float y : {0.62f, 0.5f, 0.38f})
          d = std::min(d, Segment(p, g.P(0.36f, y), g.P(0.64f, y), s * 0.025f));
        return d;
      },
      kWhite);
}

// An icon added to the enum needs a case here: without one the canvas stays clear, and that empty
// picture is cached.
void DrawIcon(Canvas& c, Icon icon) {
  switch (icon) {
    case Icon::Play:
      return DrawPlay(c);
    case Icon::Gear:
      return DrawGear(c);
    case Icon::SoundOn:
      return DrawSoundOn(c);
    case Icon::SoundOff:
      return DrawSoundOff(c);
    case Icon::VibrateOn:
      return DrawVibrateOn(c);
    case Icon::VibrateOff:
      return DrawVibrateOff(c);
    case Icon::Restart:
      return DrawRestart(c);
    case Icon::Back:
      return DrawBack(c);
    case Icon::Video:
      return DrawVideo(c);
    case Icon::Lock:
      return DrawLock(c);
    case Icon::Bag:
      return DrawBag(c);
    case Icon::Lightning:
      return DrawLightning(c);
    case Icon::Star:
      return DrawStar(c);
    case Icon::Check:
      return DrawCheck(c);
    case Icon::Shield:
      return DrawShield(c);
    case Icon::Document:
      return DrawDocument(c);
  }
}

}  // namespace

engine::Sprite RoundedRect(int width, int height, float radius, bool bevel) {
  width = std::max(width, 2);
  height = std::max(height, 2);
  // The radius enters the key in quarter pixels and before it is limited below. 10.1 and 10.2 both
  // give 40, so the later request gets the picture of the earlier one.
  return Cached({0, width, height, static_cast<int>(radius * 4), bevel ? 1u : 0u}, [&] {
    Canvas c(width, height);
    // Limited to half the shorter side, where the ends become semicircles: a 100 x 40 button asked
    // for radius 30 gets 20.
    const float r = std::min(radius, std::min(width, height) * 0.5f);
    const Vec2 half(width * 0.5f, height * 0.5f);
    if (bevel) {
      // A darker lip under the face makes the button read as something to press.
      const float lip = std::max(4.0f, height * 0.07f);
      // The full shape in grey comes first; the white face then covers everything but the lip at
      // the bottom. For a height of 100 the lip is 7, and the face spans 7 to 100.
      c.FillDistance([&](Vec2 p) { return Box(p, half, half, r); }, {0.72f, 0.72f, 0.72f, 1});
      c.FillDistance(
          [&](Vec2 p) { return Box(p, half + Vec2(0, lip * 0.5f), half - Vec2(0, lip * 0.5f), r); }, kWhite);
      // A soft sheen on the upper half.
      c.FillDistance(
          [&](Vec2 p) {
            return Box(p, Vec2(half.x, height * 0.76f), Vec2(half.x - r * 0.6f, height * 0.12f),
                       height * 0.12f);
          },
          {1, 1, 1, 0.18f});
    } else {
      c.FillDistance([&](Vec2 p) { return Box(p, half, half, r); }, kWhite);
    }
    return c.ToSprite();
  });
}

engine::Sprite Circle(int size) {
  size = std::max(size, 2);
  return Cached({1, size, size, 0, 0}, [&] {
    Canvas c(size, size);
    // The radius stops half a pixel short of the border, so the soft edge fades out within the
    // sprite.
    c.FillDistance([&](Vec2 p) { return Disc(p, Vec2(size * 0.5f), size * 0.5f - 0.5f); }, kWhite);
    return c.ToSprite();
  });
}

engine::Sprite RoundedOutline(int width, int height, float radius, float thickness) {
  width = std::max(width, 4);
  height = std::max(height, 4);
  return Cached({10, width, height, static_cast<int>(radius * 4), static_cast<std::uint32_t>(thickness * 4)},
                [&] {
                  Canvas c(width, height);
                  const Vec2 half(width * 0.5f, height * 0.5f);
                  const float r = std::min(radius, std::min(width, height) * 0.5f);
                  c.FillDistance(
                      [&](Vec2 p) {
                        // The absolute value turns the box's edge into a line. Insetting the box
                        // by half the thickness puts the line's outer side on the sprite's border:
                        // thickness 4 covers 0 to 4 pixels inward. It is still a true distance, so
                        // the hollow middle is skipped in blocks.
                        return std::fabs(Box(p, half, half - Vec2(thickness * 0.5f), r)) - thickness * 0.5f;
                      },
                      kWhite);
                  return c.ToSprite();
                });
}

engine::Sprite IconBadge(Icon icon, int size, Color bg, Color fg) {
  size = std::max(size, 8);
  return Cached({11, size, size, static_cast<int>(icon), Hash(bg) * 31u + Hash(fg)}, [&] {
    Canvas c(size, size);
    const Vec2 m(size * 0.5f);
    // The darker disc sits lower and reaches the bottom of the picture, while the face above it
    // ends at 0.06 of the size, which leaves a shaded rim along the lower edge.
    c.Fill([&](Vec2 p) { return Disc(p, m - Vec2(0, size * 0.02f), size * 0.48f); },
           {bg.r * 0.75f, bg.g * 0.75f, bg.b * 0.75f, bg.a});
    c.Fill([&](Vec2 p) { return Disc(p, m + Vec2(0, size * 0.02f), size * 0.46f); }, bg);
    Canvas glyph(size, size);
    DrawIcon(glyph, icon);
    engine::Sprite g = glyph.ToSprite();
    // Stamp the white glyph in the foreground colour, shrunk to the middle of the disc.
    const float inset = 0.2f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Maps the middle 60% of the badge onto the whole glyph. At size 100, x 20 gives u 0.008
        // and glyph column 0, and x 79 gives 0.992 and column 99; pixels outside that range keep
        // the plain disc.
        const float u = ((x + 0.5f) / size - inset) / (1 - 2 * inset);
        const float v = ((y + 0.5f) / size - inset) / (1 - 2 * inset);
        if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
        const int gx = std::min(size - 1, static_cast<int>(u * size));
        const int gy = std::min(size - 1, static_cast<int>(v * size));
        // Only the glyph's alpha is read; the colour comes from `fg`.
        const float a = g->pixels[(static_cast<std::size_t>(gy) * size + gx) * 4 + 3] / 255.0f;
        if (a > 0) c.Blend(x, y, fg, a);
      }
    return c.ToSprite();
  });
}

engine::Sprite IconSprite(Icon icon, int size) {
  size = std::max(size, 8);
  return Cached({2, size, size, static_cast<int>(icon), 0}, [&] {
    Canvas c(size, size);
    DrawIcon(c, icon);
    return c.ToSprite();
  });
}

engine::Sprite Coin(int size) {
  size = std::max(size, 8);
  return Cached({3, size, size, 0, 0}, [&] {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const Vec2 m(s * 0.5f);
    c.Fill([&](Vec2 p) { return Disc(p, m, s * 0.48f); }, {0.85f, 0.55f, 0.05f, 1});
    // The face is smaller and shifted up, so the dark rim is 0.07 of the size at the bottom but
    // only 0.01 at the top.
    c.Fill([&](Vec2 p) { return Disc(p, m + Vec2(0, s * 0.03f), s * 0.44f); }, {1.0f, 0.80f, 0.15f, 1});
    c.Fill([&](Vec2 p) { return std::fabs(Disc(p, m + Vec2(0, s * 0.03f), s * 0.32f)) - s * 0.025f; },
           {0.93f, 0.62f, 0.08f, 1});
    c.Fill([&](Vec2 p) { return Box(p, m + Vec2(0, s * 0.03f), Vec2(s * 0.05f, s * 0.16f), s * 0.03f); },
           {0.93f, 0.62f, 0.08f, 1});
    c.Fill([&](Vec2 p) { return Disc(p, m + Vec2(-s * 0.18f, s * 0.22f), s * 0.06f); }, {1, 1, 1, 0.6f});
    return c.ToSprite();
  });
}

engine::Sprite Sparkle(int size) {
  size = std::max(size, 8);
  return Cached({4, size, size, 0, 0}, [&] {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const Vec2 m(s * 0.5f);
    std::vector<Vec2> pts;
    for (int i = 0; i < 8; ++i) {
      const float r = (i % 2 == 0 ? 0.48f : 0.1f) * s;
      // Even points fall on multiples of 90 degrees, so the four long rays point right, up, left
      // and down.
      const float a = i * kPi / 4;
      pts.push_back(m + r * Vec2(std::cos(a), std::sin(a)));
    }
    c.Fill([&](Vec2 p) { return Polygon(p, pts); }, kWhite);
    return c.ToSprite();
  });
}

engine::Sprite DialFace(int width, const Color zones[4]) {
  width = std::max(width, 16);
  // The centre sits 6 pixels up and the radius is 2 less than half the width. At width 200 the
  // outline's top is 6 + 98 + 3 = 107, just inside the height of 108.
  const int height = width / 2 + 8;
  return Cached({5, width, height, 0, Hash(zones[0]) ^ Hash(zones[3])}, [&] {
    Canvas c(width, height);
    const float R = width * 0.5f - 2;
    const Vec2 centre(width * 0.5f, 6);
    const float inner = R * 0.42f;
    // Zone i spans from the left: x2 at the far left (needle at +90 degrees) to x5 at the far right.
    for (int i = 0; i < 4; ++i) {
      const float from = kPi - (i + 1) * kPi / 4;
      const float to = kPi - i * kPi / 4;
      c.Fill(
          [&](Vec2 p) {
            const Vec2 q = p - centre;
            const float r = glm::length(q);
            const float ring = std::max(r - R, inner - r);
            float a = std::atan2(q.y, q.x);
            const float mid = (from + to) * 0.5f, halfSpan = (to - from) * 0.5f;
            // Multiplying the excess angle by r turns it into pixels along the arc. Adding 3 below
            // trims each side of a zone by 3 pixels, leaving a clear gap of about 6 between
            // neighbours, equally wide at any radius.
            const float angular = (std::fabs(a - mid) - halfSpan) * r;
            return std::max({ring, angular + 3.0f, -q.y});
          },
          zones[i]);
    }
    // The added term grows below the centre line, so the outline ends there instead of following
    // the full circle.
    c.Fill([&](Vec2 p) { return std::fabs(Disc(p, centre, R)) - 3.0f + std::max(0.0f, -(p.y - centre.y)); },
           {1, 1, 1, 0.9f});
    return c.ToSprite();
  });
}

engine::Sprite Needle(int width, int height) {
  width = std::max(width, 4);
  height = std::max(height, 8);
  return Cached({6, width, height, 0, 0}, [&] {
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    c.Fill(
        [&](Vec2 p) {
          // The blade's base passes through the hub's centre, half a width above the bottom; that
          // is the point to turn the needle about.
          return std::min(
              Polygon(p, {Vec2(w * 0.5f, h - 1), Vec2(w * 0.15f, w * 0.5f), Vec2(w * 0.85f, w * 0.5f)}),
              Disc(p, Vec2(w * 0.5f, w * 0.5f), w * 0.48f));
        },
        kWhite);
    return c.ToSprite();
  });
}

engine::Sprite SkinPortrait(const SkinLook& skin, int width, int height) {
  width = std::max(width, 16);
  height = std::max(height, 16);
  // Doubling leaves the lowest bit free for the mask, so masked and plain versions of the same
  // colours never share a key.
  const unsigned key =
      ((Hash(skin.suit) * 31u + Hash(skin.trim)) * 31u + Hash(skin.eyes)) * 2u + (skin.mask ? 1u : 0u);
  return Cached({7, width, height, 0, key}, [&] {
    // The hero as the game draws him: a suit that covers the head, the trim on the chest emblem and
    // (for masked skins) as a band across the eyes, and the two slanted eye pieces.
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Color suit = skin.suit, trim = skin.trim;
    const Color shade{suit.r * 0.72f, suit.g * 0.72f, suit.b * 0.72f, 1};
    // Shoulders, with a square chest emblem.
    c.Fill([&](Vec2 p) { return Box(p, Vec2(w * 0.5f, h * 0.1f), Vec2(w * 0.44f, h * 0.2f), w * 0.2f); },
           suit);
    c.Fill(
        [&](Vec2 p) { return Box(p, Vec2(w * 0.5f, h * 0.15f), Vec2(w * 0.085f, w * 0.085f), w * 0.015f); },
        trim);
    // The neck is painted before the head, whose lower edge can cover its top. At 200 x 200 the
    // neck spans y 50 to 70 and the hood starts at 62.
    c.Fill([&](Vec2 p) { return Box(p, Vec2(w * 0.5f, h * 0.3f), Vec2(w * 0.1f, h * 0.05f), w * 0.03f); },
           shade);
    // The hooded head.
    const Vec2 head(w * 0.5f, h * 0.58f);
    // Taking the smaller limit keeps the head inside both narrow and low pictures.
    const float hr = std::min(w * 0.29f, h * 0.25f);
    c.Fill([&](Vec2 p) { return Box(p, head, Vec2(hr * 0.92f, hr * 1.08f), hr * 0.9f); }, suit);
    if (skin.mask)
      c.Fill(
          [&](Vec2 p) { return Box(p, head + Vec2(0, hr * 0.12f), Vec2(hr * 0.96f, hr * 0.3f), hr * 0.12f); },
          trim);
    // Eyes: two bars tilted towards the nose, as on the model.
    for (float side : {-1.0f, 1.0f}) {
      const Vec2 centre = head + Vec2(side * hr * 0.42f, hr * 0.12f);
      // About 12 degrees of tilt. `side` mirrors the slope, so the end nearer the nose is the
      // lower one on both eyes.
      const Vec2 along(std::cos(0.21f) * hr * 0.26f, side * std::sin(0.21f) * hr * 0.26f);
      c.Fill([&](Vec2 p) { return Segment(p, centre - along, centre + along, hr * 0.11f); }, skin.eyes);
    }
    return c.ToSprite();
  });
}

engine::Sprite Gradient(int width, int height, Color bottom, Color top) {
  width = std::max(width, 1);
  height = std::max(height, 2);
  return Cached({8, width, height, 0, Hash(bottom) * 31u + Hash(top)}, [&] {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
      // Row 0 is the bottom. The minimum height of 2 keeps the divisor above zero; five rows give
      // 0, 0.25, 0.5, 0.75 and 1.
      const float t = static_cast<float>(y) / (height - 1);
      const Color col{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                      bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
      for (int x = 0; x < width; ++x) c.Set(x, y, col);
    }
    return c.ToSprite();
  });
}

engine::Sprite Vignette(int width, int height, Color colour) {
  width = std::max(width, 2);
  height = std::max(height, 2);
  return Cached({9, width, height, 0, Hash(colour)}, [&] {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float u = (x + 0.5f) / width * 2 - 1, v = (y + 0.5f) / height * 2 - 1;
        const float d = std::sqrt(u * u * 0.8f + v * v * 0.8f);
        // Clear up to a distance of 0.65 and full from 1.2, with a smoothstep between. The middle
        // of a side lies near 0.89, so t is 0.44 and the alpha about 0.42 of the colour's; the
        // corners, near 1.26, get all of it.
        const float t = std::clamp((d - 0.65f) / 0.55f, 0.0f, 1.0f);
        c.Set(x, y, {colour.r, colour.g, colour.b, colour.a * t * t * (3 - 2 * t)});
      }
    return c.ToSprite();
  });
}

int ReleaseUnused() {
  int released = 0;
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of one means the map holds the last reference, so erasing frees the picture. A later
    // request for it draws it again.
    if (it->second.use_count() == 1) {
      it = cache.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

}  // namespace ui_art
