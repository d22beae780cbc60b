// Internal to the interface builder: the layout helpers, the Builder that makes widgets in the house
// look, the behaviours more than one panel uses, and one builder function per panel. Only the
// src/ui/ui_builder*.cpp files include this.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/tween/ease.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "ui/ui_art.h"
#include "ui/ui_builder.h"
#include "ui/ui_config.h"

class GameManager;
class UIManager;

namespace ui_builder_detail {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::UiRectDef;
using engine::Vec2;
using ui_art::Icon;

// A celebration burst: pops in with a spin whenever it is shown, and hides itself again after a while
// (never, with hideAfter <= 0).
class Celebration : public engine::Component {
 public:
  float hideAfter = 1.6f;

 protected:
  void OnEnable() override {
    Transform& t = transform();
    t.SetLocalScale({0, 0, 0});
    engine::KillTweensOf(t);
    engine::TweenScale(t, 1.0f, 0.45f).SetEase(engine::Ease::OutBack);
    engine::TweenLocalRotation(t, {0, 0, 45}, 1.6f, engine::RotateMode::FastBeyond360).SetRelative();
    if (hideAfter > 0) {
      engine::Ref<Celebration> self(this);
      Invoke("Hide", hideAfter, [self] {
        if (self) self->gameObject().SetActive(false);
      });
    }
  }
};

// ---- Layout helpers ----

inline UiRectDef At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  return {.anchorMin = anchor,
          .anchorMax = anchor,
          .pivot = pivot,
          .anchoredPosition = position,
          .sizeDelta = size};
}

inline UiRectDef Fill(float left = 0, float bottom = 0, float right = 0, float top = 0) {
  return {.anchorMin = {0, 0},
          .anchorMax = {1, 1},
          .pivot = {0.5f, 0.5f},
          .anchoredPosition = {0, 0},
          .sizeDelta = {-(left + right), -(bottom + top)}};
}

// The game manager that lives when a button is tapped (the scene reloads under the interface).
GameManager* Live();

class Builder {
 public:
  Builder(engine::World& world, const UiConfig& config) : world_(world), cfg_(config) {}

  GameObject& Node(Transform* parent, const std::string& name, const UiRectDef& def) {
    GameObject& o = world_.CreateObject(name, parent);
    o.AddComponent<engine::UiRect>(def);
    return o;
  }

  Image& Img(GameObject& o, engine::Sprite sprite, Color colour, bool raycast = false) {
    Image& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = colour;
    image.raycastTarget = raycast;
    return image;
  }

  GameObject& Picture(Transform* parent, const std::string& name, const UiRectDef& def, engine::Sprite sprite,
                      Color colour = Color::White()) {
    GameObject& o = Node(parent, name, def);
    Img(o, std::move(sprite), colour);
    return o;
  }

  Text& Label(Transform* parent, const std::string& name, const std::string& text, float size, Color colour,
              const UiRectDef& def, bool bold = true,
              engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    GameObject& o = Node(parent, name, def);
    Text& t = o.AddComponent<Text>(text);
    t.fontSize = size;
    t.color = colour;
    t.bold = bold;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
  }

  // A label with a soft dark drop shadow under it (titles over the 3D scene).
  Text& ShadowLabel(Transform* parent, const std::string& name, const std::string& text, float size,
                    Color colour, const UiRectDef& def) {
    UiRectDef shadow = def;
    shadow.anchoredPosition += Vec2(0, -size * 0.07f);
    Label(parent, name + "Shadow", text, size, {0.05f, 0.05f, 0.15f, 0.55f}, shadow);
    return Label(parent, name, text, size, colour, def);
  }

  // A big rounded button with a lip, an optional icon at the left and a bold label.
  engine::Button& Btn(Transform* parent, const std::string& name, const UiRectDef& def, Color colour,
                      const std::string& label, std::optional<Icon> icon = std::nullopt, float fontSize = 0) {
    GameObject& o = Node(parent, name, def);
    const Vec2 size = def.sizeDelta;
    Img(o,
        ui_art::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y),
                            std::min(cfg_.cornerRadius * 1.6f, size.y * 0.5f), true),
        colour, true);
    engine::Button& b = o.AddComponent<engine::Button>();
    if (fontSize <= 0) fontSize = cfg_.buttonFontSize;
    const float iconSize = size.y * 0.5f;
    float textShift = 0;
    if (icon) {
      const float x = label.empty() ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
      Picture(&o.transform(), "Icon", At({0.5f, 0.5f}, {x, size.y * 0.04f}, {iconSize, iconSize}),
              ui_art::IconSprite(*icon, static_cast<int>(iconSize)));
      textShift = label.empty() ? 0.0f : size.y * 0.25f;
    }
    if (!label.empty())
      Label(&o.transform(), "Label", label, fontSize, cfg_.text,
            At({0.5f, 0.5f}, {textShift, size.y * 0.04f}, {size.x - textShift * 2 - 20, size.y}));
    return b;
  }

  // A round button showing only an icon on a coloured disc.
  engine::Button& RoundBtn(Transform* parent, const std::string& name, const UiRectDef& def, Color colour,
                           Icon icon) {
    GameObject& o = Node(parent, name, def);
    const int size = static_cast<int>(def.sizeDelta.x);
    Img(o, ui_art::IconBadge(icon, size, colour, cfg_.text), Color::White(), true);
    return o.AddComponent<engine::Button>();
  }

  // A pill with a label on it (counters, ribbons, hints).
  GameObject& Pill(Transform* parent, const std::string& name, const UiRectDef& def, Color colour) {
    GameObject& o = Node(parent, name, def);
    Img(o,
        ui_art::RoundedRect(static_cast<int>(def.sizeDelta.x), static_cast<int>(def.sizeDelta.y),
                            def.sizeDelta.y * 0.5f),
        colour);
    return o;
  }

  GameObject& Backdrop(Transform* parent, Color bottom, Color top) {
    GameObject& o = Node(parent, "Backdrop", Fill());
    Img(o, ui_art::Gradient(4, 256, bottom, top), Color::White(), true);
    return o;
  }

  GameObject& PanelRoot(Transform* parent, const std::string& name) {
    GameObject& o = world_.CreateObject(name, parent);
    o.SetActive(false);
    o.AddComponent<engine::UiRect>(Fill());
    return o;
  }

  void OnClick(engine::Button& b, std::function<void()> fn) { b.onClick.Add(std::move(fn)); }

  engine::World& world_;
  const UiConfig& cfg_;
};

// ---- One builder per panel (ui_builder_<panel>.cpp), called by BuildGameUi in this order ----

void BuildMainMenu(Builder& b, GameObject& panel, GameUi& ui);
void BuildGameplay(Builder& b, GameObject& panel, GameUi& ui, UIManager& manager);
void BuildShop(Builder& b, GameObject& panel, GameUi& ui);
void BuildSettings(Builder& b, GameObject& panel, GameUi& ui);
void BuildFail(Builder& b, GameObject& panel, GameUi& ui);
// Over the panels: the headshot badge and the tutorial focus marker; the coin and level counters.
void BuildOverlays(Builder& b, GameObject& root, GameObject& gameplay, GameUi& ui, UIManager& manager);
void BuildTopBar(Builder& b, GameObject& root, GameUi& ui, UIManager& manager, Transform*& coinTarget);
void BuildComplete(Builder& b, GameObject& panel, GameUi& ui, Transform* coinTarget);
void BuildQuitQuestion(Builder& b, GameObject& root, GameUi& ui);

}  // namespace ui_builder_detail
