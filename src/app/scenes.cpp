#include "app/scenes.h"

#include "app/game_scene.h"
#include "app/prototype_scene.h"
#include "app/splash_scene.h"

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace app {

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
