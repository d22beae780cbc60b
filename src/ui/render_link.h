// The rendering facilities the performance tuning drives: quality level, target frame rate, screen and
// rendering resolution, clearing the render target, releasing unused assets. The built-in settings
// drive the engine's Quality and Screen; tests may install their own.
#pragma once

#include <memory>

#include "platform/engine/core/math.h"

class GraphicsSettings {
 public:
  virtual ~GraphicsSettings() = default;

  virtual int QualityLevel() const;
  virtual void SetQualityLevel(int level);
  virtual int TargetFrameRate() const;
  virtual void SetTargetFrameRate(int fps);
  // The screen in pixels (the drawing resolution once one was set).
  virtual int ScreenWidth() const;
  virtual int ScreenHeight() const;
  virtual void SetResolution(int width, int height, bool fullScreen);
  // The main display's rendering resolution. Our screen resolution already is what the scene is drawn
  // at, so this only remembers the size.
  virtual void SetRenderingResolution(int width, int height);
  virtual void ClearRenderTarget(engine::Color colour);
  // Frees loaded assets that nothing references any more (the interface's picture cache).
  virtual void UnloadUnusedAssets();
  // Memory is released as it goes out of use; this only counts the request.
  virtual void CollectGarbage();

  int renderWidth() const { return renderWidth_; }
  int renderHeight() const { return renderHeight_; }
  int clears() const { return clears_; }
  int unloads() const { return unloads_; }
  int collections() const { return collections_; }

  static GraphicsSettings& Current();
  // nullptr goes back to the built-in settings.
  static void Install(std::shared_ptr<GraphicsSettings> settings);

 private:
  int renderWidth_ = 0;
  int renderHeight_ = 0;
  int clears_ = 0;
  int unloads_ = 0;
  int collections_ = 0;
};
