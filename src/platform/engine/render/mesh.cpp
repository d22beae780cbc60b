/*
 * Generates primitive meshes and keeps mesh data valid and identifiable. Each Create function
 * fills a Builder with vertices and triangles, directly or through Revolve and Disc; Finish then
 * settles the winding and passes the arrays to SetData, which drops bad triangles, computes the
 * bounds and raises the version. An id names a mesh and the version its contents, so a change to
 * the data must alter one of them or a cached upload would go stale.
 */
#include "platform/engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Collects one mesh. Finish moves the arrays out, so a Builder is good for a single mesh.
struct Builder {
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> i;
  std::uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
    v.push_back({p, n, uv});
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { i.insert(i.end(), {a, b, c}); }
  void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Generators below only care about which vertices form a triangle; the winding is made consistent
  // here from the vertex normals. In a left-handed world, a triangle wound counter-clockwise as seen
  // from outside has its plain cross product pointing inwards.
  Mesh Finish() {
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
      const MeshVertex& a = v[i[t]];
      const MeshVertex& b = v[i[t + 1]];
      const MeshVertex& c = v[i[t + 2]];
      const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      const Vec3 normal = a.normal + b.normal + c.normal;
      // Swapping two corners reverses a triangle. The lower disc of a cylinder is such a case: its
      // cross product and its normals both point down, so the dot product is positive and it is
      // turned over. The upper disc already has them opposed and stays.
      if (glm::dot(face, normal) > 0) std::swap(i[t + 1], i[t + 2]);
    }
    Mesh m;
    m.SetData(std::move(v), std::move(i));
    return m;
  }
};

// Rings of a surface of revolution around Y: each ring has a height, a radius and the normal's
// (radial, vertical) components. Consecutive rings are joined by quads.
struct Ring {
  float y, r, nr, ny, v;
};

// Rings must come in order along the surface, since each is joined to the next. `slices` must be
// above zero because it is a divisor.
void Revolve(Builder& b, const std::vector<Ring>& rings, int slices) {
  const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
  for (const Ring& ring : rings) {
    // One vertex more than there are slices: the first and last share a position but have u = 0
    // and u = 1, so the texture doesn't run backwards across the seam.
    for (int s = 0; s <= slices; ++s) {
      const float u = static_cast<float>(s) / slices;
      const float a = u * 2 * kPi;
      const float c = std::cos(a), sn = std::sin(a);
      b.Add({ring.r * c, ring.y, ring.r * sn}, Normalize(Vec3(ring.nr * c, ring.ny, ring.nr * sn)),
            {u, ring.v});
    }
  }
  const std::uint32_t stride = static_cast<std::uint32_t>(slices + 1);
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    for (int s = 0; s < slices; ++s) {
      // With 24 slices the stride is 25, so slice 3 of ring 1 is vertex base + 28, and `c` is the
      // same slice one ring further on.
      const std::uint32_t a = base + static_cast<std::uint32_t>(k) * stride + s;
      const std::uint32_t c = a + stride;
      // Skip the zero-area triangles at the poles.
      if (rings[k].r > 1e-6f) b.Tri(a, a + 1, c + 1);
      // A ring of radius zero has all its vertices in one point, so the triangle with two corners
      // on it is flat. The other one of the pair is still needed to reach the pole.
      if (rings[k + 1].r > 1e-6f) b.Tri(a, c + 1, c);
    }
  }
}

// Adds its own rim vertices instead of reusing the side's, because the cap needs a straight up or
// down normal for a hard edge.
void Disc(Builder& b, float y, float radius, float ny, int slices) {
  const std::uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= slices; ++s) {
    const float a = static_cast<float>(s) / slices * 2 * kPi;
    const float c = std::cos(a), sn = std::sin(a);
    const std::uint32_t idx =
        b.Add({radius * c, y, radius * sn}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    // Relies on the rim vertices being added one after another, so idx - 1 is the previous one.
    if (s > 0) b.Tri(centre, idx - 1, idx);
  }
}
}  // namespace

std::uint64_t Mesh::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

Mesh::Mesh() : id_(NextId()) {}
// The version starts again at 0, which is fine because the id is new.
Mesh::Mesh(const Mesh& o) : vertices_(o.vertices_), indices_(o.indices_), bounds_(o.bounds_), id_(NextId()) {}
// Keeps this mesh's id and raises its version, so the new contents are seen as a change to the
// same mesh.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    vertices_ = o.vertices_;
    indices_ = o.indices_;
    bounds_ = o.bounds_;
    ++version_;
  }
  return *this;
}
// The id and version travel with the data, so the moved mesh is still the one known before. The
// source takes a new id, or two objects would share one.
Mesh::Mesh(Mesh&& o) noexcept
    : vertices_(std::move(o.vertices_)),
      indices_(std::move(o.indices_)),
      bounds_(o.bounds_),
      id_(o.id_),
      version_(o.version_) {
  o.id_ = NextId();
}
Mesh& Mesh::operator=(Mesh&& o) noexcept {
  if (this != &o) {
    vertices_ = std::move(o.vertices_);
    indices_ = std::move(o.indices_);
    bounds_ = o.bounds_;
    ++version_;
  }
  return *this;
}

// Every change of the arrays from outside comes through here or an assignment, which keeps the
// bounds and version in step with them.
void Mesh::SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Indices past the vertex list would read outside the GPU buffer: drop such triangles.
  const std::uint32_t n = static_cast<std::uint32_t>(vertices_.size());
  // Cuts a trailing incomplete triangle: 8 indices become 6.
  indices_.resize(indices_.size() / 3 * 3);
  std::size_t w = 0;
  for (std::size_t t = 0; t < indices_.size(); t += 3) {
    if (indices_[t] >= n || indices_[t + 1] >= n || indices_[t + 2] >= n) continue;
    // Packs the kept triangles towards the front in place; `w` never passes `t`. If the middle one
    // of three is bad, the third moves to index 3 and the list ends at 6.
    std::copy_n(indices_.begin() + t, 3, indices_.begin() + w);
    w += 3;
  }
  indices_.resize(w);
  RecalculateBounds();
  ++version_;
}

// Covers all vertices, including ones no triangle uses. An empty mesh gets a zero box at the
// origin.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices_[0].position, hi = lo;
  for (const MeshVertex& v : vertices_) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  // Indexed by the enum value, so the order here must match PrimitiveType. All seven are built on
  // the first call.
  static const std::array<std::shared_ptr<const Mesh>, 7> meshes = {
      std::make_shared<const Mesh>(CreateBox()),     std::make_shared<const Mesh>(CreateSphere()),
      std::make_shared<const Mesh>(CreateCapsule()), std::make_shared<const Mesh>(CreateCylinder()),
      std::make_shared<const Mesh>(CreatePlane()),   std::make_shared<const Mesh>(CreateCone()),
      std::make_shared<const Mesh>(CreateQuad()),
  };
  return meshes[static_cast<std::size_t>(type)];
}

Mesh Mesh::CreateBox(Vec3 size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  // Each face: normal, and two in-plane axes.
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {{{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}},
      {{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}},
      {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}},
  }};
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1], w = f[2];
    // Multiplies by the half size per axis, so one unit-cube layout serves any box. At size 1 the
    // first corner of the +X face is (1, -1, -1) * 0.5. Corners are not shared between faces,
    // which keeps the edges sharp.
    auto corner = [&](float su, float sw) { return (n + u * su + w * sw) * h; };
    const std::uint32_t a = b.Add(corner(-1, -1), n, {0, 0});
    const std::uint32_t c1 = b.Add(corner(1, -1), n, {1, 0});
    const std::uint32_t c2 = b.Add(corner(1, 1), n, {1, 1});
    const std::uint32_t d = b.Add(corner(-1, 1), n, {0, 1});
    b.QuadIdx(a, c1, c2, d);
  }
  return b.Finish();
}

Mesh Mesh::CreateSphere(float radius, int slices, int stacks) {
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  std::vector<Ring> rings;
  for (int k = 0; k <= stacks; ++k) {
    const float phi = -kPi / 2 + kPi * k / stacks;
    const float c = std::cos(phi), s = std::sin(phi);
    // The cosine at the poles can round to just below zero, hence the max. On a sphere the sine
    // and cosine also serve as the normal.
    rings.push_back({radius * s, std::max(radius * c, 0.0f), c, s, static_cast<float>(k) / stacks});
  }
  Builder b;
  Revolve(b, rings, slices);
  return b.Finish();
}

Mesh Mesh::CreateCapsule(float radius, float height, int slices, int capStacks) {
  slices = std::max(slices, 3);
  capStacks = std::max(capStacks, 1);
  // Height of the cap centres above and below the middle. The defaults give 1 - 0.5 = 0.5; a
  // height under twice the radius gives 0, which leaves a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  const float total = 2 * (half + radius);
  std::vector<Ring> rings;
  auto push = [&](float phi, float centreY) {
    const float c = std::cos(phi), s = std::sin(phi);
    const float y = centreY + radius * s;
    // The texture's v follows height, not ring number, so it isn't squeezed in the caps: with the
    // defaults, y = -0.5 gives 0.5 / 2 = 0.25.
    rings.push_back({y, std::max(radius * c, 0.0f), c, s, (y + half + radius) / total});
  };
  // Both caps end in a full-width ring, at -half and +half. Revolve joins these two like any
  // others, and that makes the straight wall.
  for (int k = 0; k <= capStacks; ++k) push(-kPi / 2 + kPi / 2 * k / capStacks, -half);
  for (int k = 0; k <= capStacks; ++k) push(kPi / 2 * k / capStacks, half);
  Builder b;
  Revolve(b, rings, slices);
  return b.Finish();
}

Mesh Mesh::CreateCylinder(float radius, float height, int slices) {
  slices = std::max(slices, 3);
  const float h = height * 0.5f;
  Builder b;
  Revolve(b, {{-h, radius, 1, 0, 0}, {h, radius, 1, 0, 1}}, slices);
  Disc(b, h, radius, 1, slices);
  Disc(b, -h, radius, -1, slices);
  return b.Finish();
}

// Makes a grid of shared vertices: 10 subdivisions give 11 x 11 = 121 vertices and 200 triangles.
Mesh Mesh::CreatePlane(float size, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  Builder b;
  const float step = size / subdivisions;
  const float start = -size * 0.5f;
  for (int z = 0; z <= subdivisions; ++z)
    for (int x = 0; x <= subdivisions; ++x)
      b.Add({start + x * step, 0, start + z * step}, {0, 1, 0},
            {static_cast<float>(x) / subdivisions, static_cast<float>(z) / subdivisions});
  const std::uint32_t stride = static_cast<std::uint32_t>(subdivisions + 1);
  for (int z = 0; z < subdivisions; ++z)
    for (int x = 0; x < subdivisions; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>(z) * stride + x;
      b.QuadIdx(a, a + 1, a + 1 + stride, a + stride);
    }
  return b.Finish();
}

Mesh Mesh::CreateCone(float radius, float height, int slices) {
  slices = std::max(slices, 3);
  const float h = height * 0.5f;
  // The side normal leans up by the slope of the cone.
  const float len = std::sqrt(height * height + radius * radius);
  // For radius 0.5 and height 1, len is about 1.118 and the normal about (0.894, 0.447), at right
  // angles to the side.
  const float nr = height / len, ny = radius / len;
  Builder b;
  // The apex is a ring of radius 0, so each slice has its own normal there and the side shades
  // smoothly round.
  Revolve(b, {{-h, radius, nr, ny, 0}, {h, 0, nr, ny, 1}}, slices);
  Disc(b, -h, radius, -1, slices);
  return b.Finish();
}

Mesh Mesh::CreateQuad(float size) {
  Builder b;
  const float h = size * 0.5f;
  const Vec3 n{0, 0, -1};
  const std::uint32_t a = b.Add({-h, -h, 0}, n, {0, 0});
  const std::uint32_t c1 = b.Add({h, -h, 0}, n, {1, 0});
  const std::uint32_t c2 = b.Add({h, h, 0}, n, {1, 1});
  const std::uint32_t d = b.Add({-h, h, 0}, n, {0, 1});
  b.QuadIdx(a, c1, c2, d);
  return b.Finish();
}

}  // namespace engine
