// A steady interface frame (layout, widgets, labels, the debug pass, a toast) must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/ui/debug_gui.h"
#include "platform/engine/ui/selection_highlight.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/toasts.h"
#include "ui_fixture.h"

namespace {
// Atomic because the replaced operator new below serves the whole process, whatever thread calls
// it.
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global operator new for the whole test binary, so container and string growth
// inside the engine is counted too. Size 0 becomes 1 because malloc(0) may return null, which
// would be mistaken for running out of memory.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// Sized deletes must also end in free, since the memory came from malloc.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine::testing {
namespace {

class DebugLabel : public Component {
 public:
  void OnImmediateGui() override { DebugGui::Button({10, 10, 300, 80}, "Use Logs"); }
};

TEST_F(UiTest, SteadyFramesDoNotAllocate) {
  Button& play = MakeButton("Play", {540, 400}, {400, 150});
  play.gameObject().AddComponent<SelectionHighlight>().glowLayers = 2;
  ui.SetSelected(&play.gameObject());
  Widget("Label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, &play.gameObject())
      .AddComponent<Text>("PLAY");
  GameObject& bar = Widget("Progress", {.anchoredPosition = {0, 300}, .sizeDelta = {800, 60}});
  Image& fill = bar.AddComponent<Image>();
  fill.fillMethod = FillMethod::Radial360;
  bar.AddComponent<Slider>().fillImage = &fill;
  world.CreateObject("Debug").AddComponent<DebugLabel>();
  // Toasts are reached through static calls and not through this world, so they are cleared before
  // and after.
  Toasts::Clear();
  Toasts::Show("Logs Enabled", true);

  // Warm-up frames let first-time allocations happen before the baseline is read.
  world.StepFrames(3, 1.0f / 60);
  const long before = gAllocations.load();
  for (int i = 0; i < 30; ++i) {
    // A new amount per frame, 0 to 29/30, keeps the fill changing while allocations are counted.
    fill.SetFillAmount(i / 30.0f);
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_GE(ui.drawList().quads().size(), 6u);
  Toasts::Clear();
}

}  // namespace
}  // namespace engine::testing
