// The services' pieces of the game scene: the level-based interstitial delay, the privacy-settings
// button of the settings panel (consent area only), and the guard that cancels the show-on-load
// app-open ad once the player touches the screen.
#pragma once

struct GameUi;

namespace engine {
class World;
}

namespace app {

void AddGameSceneServices(engine::World& world, const GameUi& ui);

}  // namespace app
