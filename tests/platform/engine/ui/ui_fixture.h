// A world with the interface system, one portrait canvas and helpers to add widgets and tap them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
 protected:
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  GameObject& canvasObject = world.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();

  UiTest() { ui.SetScreenSize(1080, 1920); }

  GameObject& Widget(const char* name, const UiRectDef& def, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent ? &parent->transform() : &canvasObject.transform());
    o.AddComponent<UiRect>(def);
    return o;
  }
  // A button with an image background, centred at `center` (reference units from the bottom-left).
  Button& MakeButton(const char* name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = Widget(
        name, {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .anchoredPosition = center, .sizeDelta = size},
        parent);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }
  DrawList2D Build() {
    DrawList2D list;
    ui.Build(list, ui.screenWidth(), ui.screenHeight());
    return list;
  }
  void Tap(Vec2 p, int id = 0) {
    ui.PointerDown(id, p);
    ui.PointerUp(id, p);
  }
};

// Counts clicks of a button.
inline std::shared_ptr<int> CountClicks(Button& b) {
  auto n = std::make_shared<int>(0);
  b.onClick.Add([n] { ++*n; });
  return n;
}

}  // namespace engine::testing
