// Frame loop overhead: 500 objects whose components have per-frame and physics-step hooks and a
// routine each. Prints heap allocations per frame after warm-up and nanoseconds per hook call.
#include <chrono>
#include <cstdio>

#include "platform/engine/core/world.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  int steps = 0;

 protected:
  void OnStart() override { StartRoutine(Pulse()); }
  void OnUpdate() override {
    angle += 90.0f * world().time().deltaTime();
    transform().SetLocalRotation(Euler(0, angle, 0));
  }
  void OnPhysicsStep() override { ++steps; }

 private:
  Routine Pulse() {
    for (;;) {
      co_await WaitSeconds{0.25f};
      transform().SetLocalScale(Vec3(1.0f + 0.01f * static_cast<float>(steps % 3)));
    }
  }
};

}  // namespace

int main() {
  constexpr int kObjects = 500;
  constexpr int kWarmup = 120;
  constexpr int kFrames = 3000;
  constexpr float kDt = 1.0f / 60.0f;

  World world;
  for (int i = 0; i < kObjects; ++i) {
    GameObject& o = world.CreateObject("spinner");
    o.transform().SetPosition({static_cast<float>(i % 25), 0, static_cast<float>(i / 25)});
    o.AddComponent<Spinner>();
  }
  world.StepFrames(kWarmup, kDt);

  long long before = bench::Allocations();
  auto t0 = std::chrono::steady_clock::now();
  world.StepFrames(kFrames, kDt);
  auto t1 = std::chrono::steady_clock::now();
  long long allocations = bench::Allocations() - before;

  double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
  // Per frame: one update hook per object, and on average 60/50 fixed-step hooks per object.
  double hookCalls = static_cast<double>(kFrames) * kObjects * (1.0 + (kDt / 0.02));
  std::printf("objects: %d, frames: %d\n", kObjects, kFrames);
  std::printf("ms per frame: %.4f\n", ns / kFrames / 1e6);
  std::printf("ns per hook call (incl. the hook's own work): %.1f\n", ns / hookCalls);
  std::printf("allocations in %d measured frames: %lld\n", kFrames, allocations);
  std::printf("allocations per frame: %lld\n", (allocations + kFrames - 1) / kFrames);
  return 0;
}
