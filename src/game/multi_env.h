// Dresses the scene for a level's sky option: the sky material's colour ramp and the fog colour.
#pragma once

#include <memory>
#include <vector>

#include "game/gradient.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class MultiEnv : public engine::Component {
 public:
  std::shared_ptr<engine::Material> SkyMat;
  std::vector<Gradient> skys;
  std::vector<engine::Ref<engine::GameObject>> Environments;
  int currentIndex = 0;
  engine::Ref<engine::GameObject> Sun;
  engine::Ref<engine::GameObject> Sparkle;
  bool setatStart = false;
  engine::Ref<engine::GameObject> o;

  static constexpr int kRampWidth = 128;
  static constexpr int kRampHeight = 2;

  void Set(int index);
  void Set(const Gradient& color, bool disableEnvironment);
  // Shows environment option `index` (the scenery around the path) and hides the others; an index
  // out of range keeps what is shown.
  void ShowEnvironment(int index);
  // Shows every scenery piece (the options' children named kSceneryName) that keeps
  // kSceneryClearance from `path` and hides the others, in every option: the pieces stand for all
  // levels, and a level's path must not run through them.
  void KeepSceneryOffPath(const std::vector<engine::Vec3>& path);

  static constexpr const char* kSceneryName = "Scenery";

 protected:
  void OnStart() override;

 private:
  void ApplyRampAndFog(const Gradient& gradient);
};
