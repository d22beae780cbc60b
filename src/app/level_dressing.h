// The look and the scene wiring of the set pieces a level file names: the rescue helicopter with its
// spinning rotor, the treasure chest whose lid opens on "Unlock" and throws coins, and the finish pieces
// (a ribbon line, a stepped tower, a fight ring) with their confetti. The pieces also turn the camera
// rig: the finish and the fight have ending views of their own, the helicopter's lift-off another.
#pragma once

#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class VirtualCamera;
class World;
}  // namespace engine

class CameraManager;
class Enemy;
class TexturePlayer;

namespace app {

struct LevelCameras {
  engine::Ref<CameraManager> manager;
  engine::Ref<engine::VirtualCamera> follow;
  // Shows the hero and the way ahead while the menu is up.
  engine::Ref<engine::VirtualCamera> start;
  // Looks at the finish piece (line crossed, tower chest).
  engine::Ref<engine::VirtualCamera> ending1;
  // Watches the helicopter lift off.
  engine::Ref<engine::VirtualCamera> ending2;
  // Faces the hero when the fight is won.
  engine::Ref<engine::VirtualCamera> fightComplete;
};

// Adds the ending views to the scene (disabled) and lists every role in `manager`, the following view
// first, so play starts on it.
LevelCameras BuildLevelCameras(engine::World& world, CameraManager& manager, engine::VirtualCamera& follow);

// Fills the helicopter, chest and finish factories and the per-level hook (back to the following view
// whenever a level is built).
void RegisterLevelDressing(const LevelCameras& cameras, engine::Ref<engine::GameObject> hero);

// A layer of drifting clouds over the whole run: the scene's scrolling texture, whose speed each level
// sets (level field "scroll") and a won level in the annoying variant stops.
engine::Ref<TexturePlayer> BuildCloudLayer(engine::World& world);

// Puts a hit detector on the enemy's head: a web striking the head of an enemy in play that then dies
// of it shows the interface's headshot badge.
void WireHeadshot(Enemy& enemy);

}  // namespace app
