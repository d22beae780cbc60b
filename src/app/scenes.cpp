#include "app/scenes.h"

#include "app/game_scene.h"
#include "app/prototype_scene.h"
#include "app/splash_scene.h"

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_settings.h"

namespace app {
namespace {

// A stand-in stage until the game's own scenes are composed: camera, sun, ground and a few shapes.
void BuildStage(engine::World& world) {
  using namespace engine;
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3.5f, -7});
  cam.transform().SetEulerAngles({18, 0, 0});
  cam.AddComponent<Camera>();
  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetEulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color{0.75f, 0.85f, 0.95f, 1};
  GameObject& ground = world.CreateObject("Ground");
  ground.AddComponent<MeshRenderer>(PrimitiveType::Plane,
                                    std::make_shared<Material>(ShaderKind::Lit, Color{0.45f, 0.7f, 0.4f, 1}));
  for (int i = 0; i < 5; ++i) {
    GameObject& box = world.CreateObject("Crate");
    box.transform().SetPosition({-3.0f + 1.5f * i, 0.5f, 2.0f + (i % 2)});
    box.AddComponent<MeshRenderer>(PrimitiveType::Box,
                                   std::make_shared<Material>(ShaderKind::Lit, Color{0.85f, 0.5f + 0.1f * i, 0.2f, 1}));
  }
}

}  // namespace

namespace {
// Long enough for the win delay, the complete panel's claim and the reload that follows it.
constexpr double kSettleSeconds = 8.0;
int gSceneLoads = 0;
}  // namespace

void GameSession::LevelFinished(bool won) {
  (won ? won_ : lost_)++;
  if (options_.levels && won_ + lost_ >= *options_.levels && !settling_) {
    settling_ = true;
    settleUntil_ = world_.time().unscaledTime() + kSettleSeconds;
    sceneAtEnd_ = gSceneLoads;
  }
}

void GameSession::Tick() {
  if (!settling_ || finished_) return;
  if (gSceneLoads != sceneAtEnd_ || world_.time().unscaledTime() >= settleUntil_) Finish();
}

void RegisterScenes(engine::World& world, GameSession& session, ServicesHost& services) {
  world.activeSceneChanged.Add([](const engine::SceneInfo&, const engine::SceneInfo& next) {
    ++gSceneLoads;
    engine::Log::Info("Scene loaded: " + next.name);
  });
  world.RegisterScene("splash", [&session, &services](engine::World& w) { BuildSplashScene(w, session, services); });
  world.RegisterScene("game", [&session](engine::World& w) { BuildGameScene(w, session); });
  world.RegisterScene("prototype", [](engine::World& w) { BuildPrototypeScene(w); });
}

}  // namespace app
