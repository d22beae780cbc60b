// The level builder's props: crates the web can grab and fling, and explosive barrels. Each is a box
// or barrel body with its GrabbableObject, its look and, for a barrel, its blast effect.
#pragma once

namespace engine {
class GameObject;
}  // namespace engine

struct PropData;
struct WebConfig;

// Dresses `prop` (already posed by the level builder) from the level's record; the record's forces
// and radius win over the configured ones when they are set (positive).
void BuildProp(engine::GameObject& prop, const PropData& data, const WebConfig& config);

// Fills the level builder's "grabbable" and "explosive" prop factories.
void RegisterPropFactories(const WebConfig& config);
