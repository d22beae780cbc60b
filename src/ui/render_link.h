// The few rendering facilities the interface and the performance tuning drive: quality level, target
// frame rate, screen and rendering resolution, clearing the render target, releasing unused assets,
// the main camera's world-to-screen projection and a renderer's own material (scrolling textures).
// The scene composition installs the renderer's implementation; the built-in one only keeps the
// values it was given (headless runs and tests read them back).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
}

class GraphicsSettings {
 public:
  virtual ~GraphicsSettings() = default;

  virtual int QualityLevel() const { return quality_; }
  virtual void SetQualityLevel(int level) { quality_ = level; }
  virtual int TargetFrameRate() const { return targetFrameRate_; }
  virtual void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The screen in pixels.
  virtual int ScreenWidth() const { return width_; }
  virtual int ScreenHeight() const { return height_; }
  virtual void SetResolution(int width, int height, bool fullScreen) {
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
  }
  // The main display's rendering resolution (what the 3D scene is drawn at).
  virtual void SetRenderingResolution(int width, int height) {
    renderWidth_ = width;
    renderHeight_ = height;
  }
  virtual void ClearRenderTarget(engine::Color colour) {
    lastClear_ = colour;
    ++clears_;
  }
  // Frees loaded assets that nothing references any more.
  virtual void UnloadUnusedAssets() { ++unloads_; }
  virtual void CollectGarbage() { ++collections_; }

  // What the built-in implementation remembers.
  bool fullScreen() const { return fullScreen_; }
  int renderWidth() const { return renderWidth_; }
  int renderHeight() const { return renderHeight_; }
  int clears() const { return clears_; }
  int unloads() const { return unloads_; }
  int collections() const { return collections_; }
  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  static GraphicsSettings& Current();
  // nullptr goes back to the built-in one (1080 x 1920, quality 2, 60 fps).
  static void Install(std::shared_ptr<GraphicsSettings> settings);

 private:
  int quality_ = 2;
  int targetFrameRate_ = 60;
  int width_ = 1080;
  int height_ = 1920;
  bool fullScreen_ = true;
  int renderWidth_ = 1080;
  int renderHeight_ = 1920;
  engine::Color lastClear_{};
  int clears_ = 0;
  int unloads_ = 0;
  int collections_ = 0;
};

// The main camera as flying coins see it: a world point to a screen point (pixels, origin bottom-left;
// z is the distance in front of the camera).
class ScreenProjector {
 public:
  virtual ~ScreenProjector() = default;
  virtual engine::Vec3 WorldToScreenPoint(engine::Vec3 world) const = 0;

  // The main camera's projector, or null when there is none (coins then use the world position as is).
  static std::shared_ptr<const ScreenProjector> Main();
  static void InstallMain(std::shared_ptr<const ScreenProjector> projector);
};

// A renderer's own material instance, as far as a scrolling texture needs it.
class ScrollingMaterial {
 public:
  virtual ~ScrollingMaterial() = default;
  virtual engine::Vec2 MainTextureOffset() const { return offset_; }
  virtual void SetMainTextureOffset(engine::Vec2 offset) { offset_ = offset; }

  // The material instance of the renderer on `object`. The renderer installs the lookup; without one
  // every object gets a material of its own that only keeps its offset.
  using Lookup = std::shared_ptr<ScrollingMaterial> (*)(engine::GameObject& object);
  static std::shared_ptr<ScrollingMaterial> OwnInstance(engine::GameObject& object);
  static void InstallLookup(Lookup lookup);

 private:
  engine::Vec2 offset_{0, 0};
};
