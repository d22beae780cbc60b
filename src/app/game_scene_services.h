// The services' pieces of the game scene: the level-based interstitial delay, the privacy-settings
// button of the settings panel (consent area only), and the guard that cancels the show-on-load
// app-open ad once the player touches the screen.
#pragma once

struct AdsLinks;
struct GameUi;

namespace engine {
class World;
}

namespace app {

// `ads` reaches the ads manager and the services (remote values, touches) for these pieces.
void AddGameSceneServices(engine::World& world, const GameUi& ui, const AdsLinks& ads);

}  // namespace app
