// A small first-person fixture: a world with physics (no gravity unless asked), input and tweens, a
// main camera at the origin looking along +Z, and helpers to press, release and step.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/tween/tween_system.h"

class PrototypeFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  explicit PrototypeFixture(engine::Vec3 gravity = {0, 0, 0}) {
    engine::Screen::Reset();
    engine::PhysicsSettings settings;
    settings.gravity = gravity;
    physics = &world.AddSystem<engine::PhysicsWorld>(settings);
    input = &world.AddSystem<engine::InputSystem>();
    world.AddSystem<engine::TweenSystem>();
    cameraObject = &world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = &cameraObject->AddComponent<engine::Camera>();
  }

  engine::Vec2 Centre() const {
    const engine::Vec4 r = camera->pixelRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }
  void Step(int frames = 1) { world.StepFrames(frames, kDt); }
  // Steps whole frames until at least `seconds` of game time have passed.
  void StepFor(float seconds) {
    const double end = world.time().time() + seconds - 1e-6;
    while (world.time().time() < end) Step();
  }
  void Press(engine::Vec2 at, int button = engine::kPrimaryButton) {
    input->InjectPointerDown(at, button);
    Step();
  }
  void Release(engine::Vec2 at, int button = engine::kPrimaryButton) {
    input->InjectPointerUp(at, button);
    Step();
  }
  int BodyCount() const {
    std::vector<engine::Rigidbody*> bodies;
    world.FindComponents(bodies);
    return static_cast<int>(bodies.size());
  }
  engine::GameObject& StaticBox(engine::Vec3 position, engine::Vec3 size) {
    engine::GameObject& box = world.CreateObject("Wall");
    box.transform().SetPosition(position);
    box.AddComponent<engine::BoxCollider>(size);
    return box;
  }

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  engine::InputSystem* input = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};
