// Everything gameplay needs from the physics layer in one include.
#pragma once

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/joints.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/ragdoll.h"
#include "platform/engine/physics/rigidbody.h"
