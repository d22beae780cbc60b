// Graphics quality: a level from the preset table (0 lowest .. 2 highest), the target frame rate and
// the resolution factor (the 3D scene is drawn at this fraction of the screen size and scaled up; the
// interface stays sharp).
//
//   level  shadows                    shadow map  particle budget
//   0      none                       -           50 %
//   1      hard                       1024        100 %
//   2      soft (filtered)            2048        100 %
#pragma once

namespace engine {

struct QualityPreset {
  const char* name;
  bool shadows;
  bool softShadows;
  int shadowMapSize;
  float particleBudget;  // fraction of each system's maxParticles
};

class Quality {
 public:
  static constexpr int kLevelCount = 3;

  static int level();
  // Out-of-range levels are clamped to the table.
  static void SetLevel(int level);
  static const QualityPreset& preset();
  static const QualityPreset& preset(int level);

  // Frames per second the main loop aims at; <= 0 means "as the display refreshes".
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Clamped to [0.25, 1].
  static float resolutionFactor();
  static void SetResolutionFactor(float factor);

  // How far from the camera shadows are drawn, metres.
  static float shadowDistance();
  static void SetShadowDistance(float metres);

  static void Reset();
};

}  // namespace engine
