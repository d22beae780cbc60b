// Small adjustments level designers put on ragdoll bodies and animated objects.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

// Every rigid body here and below keeps its centre of mass where it is instead of recomputing it.
class DisableCenterOfMass : public engine::Component {
 protected:
  void OnCreate() override;
};

// Every rigid body here and below becomes dynamic.
class DisableKinematic : public engine::Component {
 protected:
  void OnCreate() override;
};

// Keeps only the yaw of the object's world rotation, after all frame updates.
class LockRotation : public engine::Component {
 protected:
  void OnLateUpdate() override;
};

// Holds the object's world rotation at the Euler angles `_rot` (degrees), after all frame updates.
class RotationOverride : public engine::Component {
 public:
  engine::Vec3 _rot{0};

 protected:
  void OnLateUpdate() override;
};
