#include "app/scenes.h"

#include "app/game_scene.h"
#include "app/prototype_scene.h"
#include "app/services_host.h"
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
  // The K levels are counted; what the bot plays while the last one settles is not the run's.
  if (settling_) return;
  (won ? won_ : lost_)++;
  if (options_.levels && won_ + lost_ >= *options_.levels) {
    settling_ = true;
    // The annoying variant has nothing left to play out: the won level is stored in the step that
    // ends it, and one second later the next level starts by itself in the same scene.
    const double settle = options_.variant == "annoying" ? 0.0 : kSettleSeconds;
    settleUntil_ = world_.time().unscaledTime() + settle;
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
  world.RegisterScene("splash",
                      [&session, &services](engine::World& w) { BuildSplashScene(w, session, services); });
  world.RegisterScene(
      "game", [&session, &services](engine::World& w) { BuildGameScene(w, session, services.adsLinks()); });
  world.RegisterScene("prototype", [](engine::World& w) { BuildPrototypeScene(w); });
}

}  // namespace app
