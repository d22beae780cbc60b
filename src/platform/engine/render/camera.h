// The camera: a perspective view along its object's +Z (left-handed, +Y up). Screen points are pixels
// with the origin at the bottom-left of the screen; viewport points run 0..1 over the camera's rect.
// Depth (the z of screen and viewport points) is the distance along the camera's forward axis.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit per object layer
  float depth = 0;                          // cameras draw in rising depth order
  Vec4 rect{0, 0, 1, 1};                    // normalised x, y, width, height on the screen

  // The camera on an object tagged "MainCamera" in the current world, else the first live camera.
  static Camera* main();
  // Live cameras of the current world in drawing order.
  static void GetAllCameras(std::vector<Camera*>& out);

  int pixelWidth() const;
  int pixelHeight() const;
  // x, y, width, height in screen pixels.
  Vec4 pixelRect() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2(screen)); }
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ViewportPointToRay(Vec3 viewport) const { return ViewportPointToRay(Vec2(viewport)); }
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // z is the depth along the camera's forward axis.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
