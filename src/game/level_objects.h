// Builds a level file's "objects": scenery with behaviour. Each object gets its shape and collider, the
// body it asks for, and the small components its fields name (hit detectors, body utilities, a patrol
// with its walking animation, an animation whose events raise actions, an enemy-knocking obstacle, a
// target with health), wired to the actions its events list (sounds, camera shakes, damage).
#pragma once

#include <vector>

#include "game/level_data.h"

namespace engine {
class GameObject;
}

// Adds an "Objects" child to `root` holding one object per entry.
void BuildLevelObjects(const std::vector<LevelObjectData>& objects, engine::GameObject& root);
