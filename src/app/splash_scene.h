// The first scene: the surviving ads manager with its connectivity watch and review prompt, the
// performance profile, and the splash with the age gate, the policy panel and the loading bar that
// brings in the game scene.
#pragma once

namespace engine {
class World;
}

namespace app {

class GameSession;
struct ServicesHost;

void BuildSplashScene(engine::World& world, GameSession& session, ServicesHost& services);

}  // namespace app
