// Small scenes for the physics tests: a world with a PhysicsWorld, a static ground and helpers to add
// boxes and spheres. Steps are the fixed 0.02 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"

namespace engine::testing {

// GoogleTest builds a new fixture for each test, so each starts with its own fresh world. The
// helpers return references to objects created in that world; an object made here without a
// Rigidbody is static.
class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  // Declared after world because its initialiser calls into it, and members are initialised in
  // declaration order.
  PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();

  // Top face at y = 0.
  GameObject& Ground(int layer = 0) {
    GameObject& g = world.CreateObject("Ground");
    g.SetLayer(layer);
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>(Vec3(40, 1, 40));
    return g;
  }

  GameObject& StaticBox(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), int layer = 0,
                        bool trigger = false) {
    GameObject& g = world.CreateObject(name);
    g.SetLayer(layer);
    g.transform().SetPosition(pos);
    g.AddComponent<BoxCollider>(BoxColliderDef{.size = size, .isTrigger = trigger});
    return g;
  }

  GameObject& Box(const std::string& name, Vec3 pos, RigidbodyDef def = {}, Vec3 size = Vec3(1)) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<BoxCollider>(size);
    g.AddComponent<Rigidbody>(def);
    return g;
  }

  GameObject& Ball(const std::string& name, Vec3 pos, float radius = 0.5f, RigidbodyDef def = {}) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<SphereCollider>(radius);
    g.AddComponent<Rigidbody>(def);
    return g;
  }

  // Fifty steps are one simulated second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
};

// Records every contact and trigger callback its object receives.
struct ContactProbe : Component {
  struct Entry {
    std::string what;   // "enter", "exit", "trigger enter", "trigger exit"
    std::string other;  // the other collider's object
    std::int64_t frame;
  };
  std::vector<Entry> entries;
  // Kept from the first enter alone; the vectors below follow the latest one.
  std::vector<ContactPoint> firstContacts;
  Vec3 relativeVelocity{0};
  Vec3 transformAtEnter{0};
  Vec3 bodyAtEnter{0};
  std::function<void(const Collision&)> onEnter;

  // Compares whole strings, so "enter" doesn't count "trigger enter"; each match adds true, which
  // is 1.
  int Count(const std::string& what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what;
    return n;
  }
  void OnContactEnter(const Collision& c) override {
    entries.push_back({"enter", c.collider->gameObject().name(), world().time().frameCount()});
    // The points are copied so that tests can read them after the callback has returned.
    if (firstContacts.empty()) firstContacts.assign(c.contacts.begin(), c.contacts.end());
    relativeVelocity = c.relativeVelocity;
    transformAtEnter = transform().position();
    // An object without a Rigidbody, such as the ground, leaves bodyAtEnter at zero.
    if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) bodyAtEnter = rb->position();
    // Runs last, so the touch is already recorded when a test's hook changes the world. The check
    // is needed because calling an empty std::function throws.
    if (onEnter) onEnter(c);
  }
  void OnContactExit(const Collision& c) override {
    entries.push_back({"exit", c.collider->gameObject().name(), world().time().frameCount()});
  }
  void OnTriggerEnter(Collider& other) override {
    entries.push_back({"trigger enter", other.gameObject().name(), world().time().frameCount()});
  }
  void OnTriggerExit(Collider& other) override {
    entries.push_back({"trigger exit", other.gameObject().name(), world().time().frameCount()});
  }
};

// Must be inline because several test sources include this header; a plain function would be
// defined in each of them and clash at link time. One NaN or infinite component is enough to fail
// the whole vector.
inline bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine::testing
