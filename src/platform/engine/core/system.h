// Engine modules (physics, input, tweens, animation, rendering, the settings store) hook into the frame
// as systems; the world calls them at fixed points of the frame, in the order they were added.
#pragma once

namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual void OnLatchInput(World&) {}
  virtual void OnPhysicsStep(World&, float /*dt*/) {}
  // Contact and trigger delivery, after the physics world stepped.
  virtual void OnAfterPhysicsStep(World&) {}
  // Input action callbacks and pointer events to the interface.
  virtual void OnInput(World&) {}
  virtual void OnTweens(World&) {}
  virtual void OnAnimation(World&) {}
  virtual void OnRender(World&) {}
  // After routines waiting for the end of the frame, before deferred destruction.
  virtual void OnEndOfFrame(World&) {}
  // Last thing in a frame: after destruction and scene loads (the settings store commits here).
  virtual void OnFrameDone(World&) {}
  // A scene is about to be unloaded (its objects are still alive).
  virtual void OnSceneUnloading(World&) {}
};

}  // namespace engine
