// The game scene: camera rig, sun and ground, the level managers, the hero with his web shooter, the
// shared object pool, the interface and the sound controller, all wired together and tuned from
// assets/config/*.json.
#pragma once

struct AdsLinks;

namespace engine {
class World;
}

namespace app {

class GameSession;

// `ads` reaches the ads manager and the services; the Null links leave the scene without them.
void BuildGameScene(engine::World& world, GameSession& session, const AdsLinks& ads);

// Named layers the game's physics relies on (ground, enemies, props); safe to call more than once.
void RegisterGameLayers();

}  // namespace app
