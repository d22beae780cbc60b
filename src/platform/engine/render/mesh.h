// Triangle meshes on the CPU and the procedural primitives the game is built from. The renderer uploads
// a mesh once per version. Sizes follow the usual primitive conventions: a 1 m box, a sphere of 1 m
// diameter, a capsule and a cylinder 2 m tall and 1 m wide (along Y), a 10 x 10 m plane facing +Y,
// a cone 1 m tall and 1 m wide (apex up), a 1 m quad facing -Z; all centred on the origin.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
};

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half size
  float radius() const { return glm::length(extents); }
};

enum class PrimitiveType : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone, Quad };

class Mesh {
 public:
  Mesh();
  // A copy is a new mesh (its own identity on the GPU).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&&) noexcept;
  Mesh& operator=(Mesh&&) noexcept;
  ~Mesh() = default;

  // Triangles as index triples; front faces wind counter-clockwise as seen from outside.
  void SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  const Bounds& bounds() const { return bounds_; }

  std::uint64_t id() const { return id_; }
  std::uint32_t version() const { return version_; }

  // Shared, immutable primitives (built once per process).
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

  static Mesh CreateBox(Vec3 size = {1, 1, 1});
  static Mesh CreateSphere(float radius = 0.5f, int slices = 24, int stacks = 16);
  static Mesh CreateCapsule(float radius = 0.5f, float height = 2.0f, int slices = 24, int capStacks = 8);
  static Mesh CreateCylinder(float radius = 0.5f, float height = 2.0f, int slices = 24);
  static Mesh CreatePlane(float size = 10.0f, int subdivisions = 10);
  static Mesh CreateCone(float radius = 0.5f, float height = 1.0f, int slices = 24);
  static Mesh CreateQuad(float size = 1.0f);

 private:
  static std::uint64_t NextId();
  void RecalculateBounds();

  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
  std::uint64_t id_;
  std::uint32_t version_ = 0;
};

}  // namespace engine
