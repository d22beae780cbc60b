// Camera projections: screen and viewport points, rays, and agreement with what the renderer draws.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::test {
namespace {

// Screen settings are static and outlive a test, so they are reset on both sides; a resolution set
// by one test would otherwise shift the pixel numbers in the next. Make can be called repeatedly
// and puts its cameras into the same world.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRenderGlobals(); }
  void TearDown() override { ResetRenderGlobals(); }
  Camera& Make(Vec3 position, Quat rotation) {
    GameObject& o = world.CreateObject("cam");
    o.transform().SetPositionAndRotation(position, rotation);
    return o.AddComponent<Camera>();
  }
  World world;
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(CameraTest, HeadlessScreenIsAPortraitPhone) {
  Camera& cam = Make({0, 0, 0}, Identity());
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_EQ(cam.pixelWidth(), 1080);
  EXPECT_EQ(cam.pixelHeight(), 1920);
  Screen::SetResolution(756, 1344);
  EXPECT_EQ(cam.pixelWidth(), 756);
  // The rect is given in fractions of the screen: half of 756 pixels gives an x offset and a width
  // of 378, while the full height stays 1344.
  cam.rect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(cam.pixelRect(), Vec4(378, 0, 378, 1344));
}

TEST_F(CameraTest, LooksAlongPlusZWithYUp) {
  Camera& cam = Make({0, 0, 0}, Identity());
  const Ray centre = cam.ViewportPointToRay(Vec2(0.5f, 0.5f));
  ExpectNear(centre.direction, {0, 0, 1}, 1e-5f, "centre ray");
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(centre.origin.z, cam.nearClipPlane, 1e-5f);
  // Right and up on the screen are +X and +Y in the world (left-handed).
  const Vec3 right = cam.WorldToScreenPoint({1, 0, 10});
  const Vec3 up = cam.WorldToScreenPoint({0, 1, 10});
  // The default screen is 1080 by 1920, so its centre is (540, 960). A point to the right changes
  // x and leaves y at 960.
  EXPECT_GT(right.x, 540);
  EXPECT_NEAR(right.y, 960, 1e-2);
  EXPECT_GT(up.y, 960);
  // The z of a screen point is the depth in world units along the view direction, not a normalised
  // depth.
  EXPECT_NEAR(right.z, 10, 1e-4);
  // The top edge of the view is half the vertical field of view up.
  const Ray top = cam.ViewportPointToRay(Vec2(0.5f, 1));
  // Half of a vertical field of view of 60 degrees, which the camera has to have by default.
  EXPECT_NEAR(Angle(top.direction, {0, 0, 1}), 30, 1e-3);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
  struct Pose {
    Vec3 position;
    Vec3 euler;
    float fov;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, 60}, {{3, 5, -8}, {25, -40, 0}, 45}, {{-2, 1, 4}, {-10, 170, 5}, 90}};
  const Vec3 points[] = {{0, 0, 5}, {1, 2, 9}, {-3, -1, 20}};
  for (const Pose& pose : poses) {
    Camera& cam = Make(pose.position, Euler(pose.euler));
    cam.fieldOfView = pose.fov;
    for (Vec3 local : points) {
      // The points are chosen in camera space, so the expected depth is local.z for every pose,
      // however the camera is turned.
      const Vec3 world_point = cam.transform().TransformPoint(local);
      const Vec3 screen = cam.WorldToScreenPoint(world_point);
      EXPECT_NEAR(screen.z, local.z, 1e-3);
      // Back from the screen at that depth lands on the point.
      ExpectNear(cam.ScreenToWorldPoint(screen), world_point, 1e-3f, "screen to world");
      // The ray through the pixel passes through the point.
      const Ray ray = cam.ScreenPointToRay(Vec2(screen));
      const Vec3 toPoint = world_point - ray.origin;
      // Projecting onto the ray gives its nearest point to the target. This relies on
      // ray.direction having length 1.
      const Vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
      EXPECT_LT(glm::distance(closest, world_point), 1e-3f);
      ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(world_point)), world_point, 1e-3f,
                 "viewport");
    }
  }
}

// An enabled camera serves as the main one until a tagged camera exists. Disabling the tagged one
// brings the fallback back, and an empty world gives null.
TEST_F(CameraTest, MainCameraPrefersTheTag) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = Make({0, 0, 0}, Identity());
  EXPECT_EQ(Camera::main(), &first);
  Camera& tagged = Make({0, 0, 0}, Identity());
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
}

class CameraPixelTest : public RenderFixture {};

TEST_F(CameraPixelTest, DrawnPointSitsWhereTheCameraProjectsIt) {
  // The camera does not look straight at the sphere, so the blob lands off centre and a mirrored
  // or flipped image would fail the comparison.
  Camera& cam = AddCamera({1, 2, -6}, {0, 0, 2});
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::Black();
  const Vec3 target{0.8f, 0.3f, 1.5f};
  // Unlit on black keeps the sphere free of shading, so the red threshold below separates it from
  // the background without bias to one side.
  AddPrimitive(PrimitiveType::Sphere, target, std::make_shared<Material>(ShaderKind::Unlit),
               {0.15f, 0.15f, 0.15f});

  const Rgba8Image frame = DrawFrame();
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (GetPixel(frame, x, y).r > 128) {
        // Pixel x covers x to x + 1, so its centre is at x + 0.5. Leaving this out would shift the
        // average by half a pixel.
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  // Also guards the divisions by n below.
  ASSERT_GT(n, 4);
  const Vec3 projected = cam.WorldToScreenPoint(target);
  EXPECT_NEAR(sx / n, projected.x, 1.0);
  EXPECT_NEAR(sy / n, projected.y, 1.0);
  // And the ray through the drawn pixel finds the sphere's centre.
  const Ray ray = cam.ScreenPointToRay(Vec2(sx / n, sy / n));
  const Vec3 closest = ray.GetPoint(glm::dot(target - ray.origin, ray.direction));
  EXPECT_LT(glm::distance(closest, target), 0.05f);
}

}  // namespace
}  // namespace engine::test
