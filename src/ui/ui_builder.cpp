#include "ui/ui_builder.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "game/game_manager.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/ease.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/selection_highlight.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "player/focus_panel.h"
#include "ui/coins_generator.h"
#include "ui/complete_panel.h"
#include "ui/custom_toggle.h"
#include "ui/cut_out_image.h"
#include "ui/fail_panel.h"
#include "ui/game_sounds.h"
#include "ui/move_coins.h"
#include "ui/quit_question.h"
#include "ui/sfx_controller.h"
#include "ui/shop.h"
#include "ui/shop_button.h"
#include "ui/tutorial.h"
#include "ui/ui_art.h"
#include "ui/ui_manager.h"
#include "ui/ui_start_rewards.h"
#include "ui/ui_x_reward_panel.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::UiRectDef;
using engine::Vec2;
using ui_art::Icon;

namespace {

// ---- Small behaviours of the built interface ----

// Keeps a label's opacity in step with an image that is faded (the headshot badge's word).
class AlphaFollower : public engine::Component {
 public:
  engine::Ref<engine::Graphic> source;
  engine::Ref<engine::Graphic> target;

 protected:
  void OnLateUpdate() override {
    if (source && target) target->SetAlpha(source->color.a);
  }
};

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

// Runs an action every time its object is shown (the coin burst of the complete panel).
class OnShown : public engine::Component {
 public:
  std::function<void()> action;

 protected:
  void OnEnable() override {
    if (action) action();
  }
};

// Shows objects together with a leader (or, inverted, only while it is hidden).
class ShowWith : public engine::Component {
 public:
  engine::Ref<GameObject> leader;
  std::vector<engine::Ref<GameObject>> together;
  std::vector<engine::Ref<GameObject>> instead;

 protected:
  void OnLateUpdate() override {
    if (!leader) return;
    const bool shown = leader->activeSelf();
    for (auto& o : together)
      if (o) o->SetActive(shown);
    for (auto& o : instead)
      if (o) o->SetActive(!shown);
  }
};

// A picture of the skin the hero wears now, taken each time it is shown (the shop may have changed
// the skin since the panel was built).
class WornSkinPortrait : public engine::Component {
 public:
  std::vector<engine::Sprite> skinSprites;

 protected:
  void OnEnable() override {
    Image* image = gameObject().GetComponent<Image>();
    if (!image || skinSprites.empty()) return;
    const int worn = engine::Prefs::GetInt(kCurrentSkinKey, 0);
    image->sprite = skinSprites[worn >= 0 && worn < static_cast<int>(skinSprites.size()) ? worn : 0];
  }
};

// A slow breathing scale (the play button invites a tap).
class Pulse : public engine::Component {
 protected:
  void OnEnable() override {
    Transform& t = transform();
    t.SetLocalScale({1, 1, 1});
    engine::KillTweensOf(t);
    engine::TweenScale(t, 1.06f, 0.7f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  }
  void OnDisable() override { engine::KillTweensOf(transform()); }
};

// ---- Layout helpers ----

UiRectDef At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  return {.anchorMin = anchor,
          .anchorMax = anchor,
          .pivot = pivot,
          .anchoredPosition = position,
          .sizeDelta = size};
}

UiRectDef Fill(float left = 0, float bottom = 0, float right = 0, float top = 0) {
  return {.anchorMin = {0, 0},
          .anchorMax = {1, 1},
          .pivot = {0.5f, 0.5f},
          .anchoredPosition = {0, 0},
          .sizeDelta = {-(left + right), -(bottom + top)}};
}

GameManager* Live() {
  return GameManager::instance.get();
}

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

void BuildTopBar(Builder& b, GameObject& root, GameUi& ui, UIManager& manager, Transform*& coinTarget) {
  const UiConfig& c = b.cfg_;
  GameObject& bar = b.Node(&root.transform(), "TopBar", Fill());
  GameObject& level = b.Pill(&bar.transform(), "LevelPill", At({0.5f, 1}, {0, -110}, {360, 104}),
                             {0.05f, 0.06f, 0.18f, 0.55f});
  manager.levelText = &b.Label(&level.transform(), "LevelText", "LEVEL 1", c.labelFontSize, c.text, Fill());

  GameObject& coins = b.Pill(&bar.transform(), "CoinPill", At({1, 1}, {-190, -110}, {300, 104}),
                             {0.05f, 0.06f, 0.18f, 0.55f});
  GameObject& coinIcon =
      b.Picture(&coins.transform(), "CoinIcon", At({0, 0.5f}, {52, 0}, {92, 92}), ui_art::Coin(92));
  manager.resourceText = &b.Label(&coins.transform(), "CoinText", "50", c.labelFontSize, c.text,
                                  At({0.5f, 0.5f}, {34, 0}, {190, 100}));
  coinTarget = &coinIcon.transform();
  (void)ui;
}

void BuildMainMenu(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  GameObject& shade = b.Node(p, "Shade", Fill());
  b.Img(shade, ui_art::Gradient(4, 256, {0.04f, 0.05f, 0.16f, 0.85f}, {0.04f, 0.05f, 0.16f, 0.0f}),
        Color::White());
  b.ShadowLabel(p, "Title", c.title, c.titleFontSize * 1.15f, c.text, At({0.5f, 1}, {0, -380}, {1040, 180}));
  b.Label(p, "Tagline", "Swing. Grab. Fling!", c.labelFontSize, c.coin, At({0.5f, 1}, {0, -500}, {900, 80}));

  // PLAY and SKINS stand clear of the bottom banner, even of a collapsible one while it is expanded.
  engine::Button& play = b.Btn(p, "PlayButton", At({0.5f, 0}, {0, 660}, {660, 210}), c.play, "PLAY",
                               Icon::Play, c.buttonFontSize * 1.3f);
  play.gameObject().AddComponent<Pulse>();
  b.OnClick(play, [] {
    if (GameManager* gm = Live()) gm->StartGame();
  });
  ui.startButton = &play.gameObject();

  engine::Button& shop =
      b.Btn(p, "ShopButton", At({0.5f, 0}, {0, 430}, {460, 160}), c.action, "SKINS", Icon::Bag);
  b.OnClick(shop, [] {
    if (GameManager* gm = Live()) gm->OpenShop();
  });
  ui.shopButton = &shop;

  // The start-of-game rewards: two upgrade buttons, each with its persisted level on a badge.
  GameObject& rewards = b.Node(p, "StartRewards", At({0.5f, 0}, {0, 880}, {900, 190}));
  UI_StartRewards& startRewards = rewards.AddComponent<UI_StartRewards>();
  auto upgrade = [&](const char* name, const char* label, Icon icon, float x, Color colour) -> Text& {
    engine::Button& button = b.Btn(&rewards.transform(), name, At({0.5f, 0.5f}, {x, 0}, {420, 170}), colour,
                                   label, icon, c.buttonFontSize * 0.9f);
    GameObject& badge = b.Picture(&button.transform(), "LevelBadge", At({1, 1}, {-24, -18}, {96, 96}),
                                  ui_art::Circle(96), c.danger);
    b.Label(&badge.transform(), "Caption", "LV", c.smallFontSize * 0.7f, c.text, At({0.5f, 1}, {0, -26}, {96, 40}));
    return b.Label(&badge.transform(), "Level", "1", c.smallFontSize, c.text, At({0.5f, 0}, {0, 32}, {96, 50}));
  };
  startRewards.addUnitsText = &upgrade("AddUnitsButton", "UNITS", Icon::Shield, -220, c.action);
  startRewards.earnCoinsText = &upgrade("EarnCoinsButton", "COINS", Icon::Star, 220, c.reward);
  startRewards.AddUnitsBtn = rewards.transform().GetChild(0)->gameObject().GetComponent<engine::Button>();
  startRewards.EarnCoinsBtn = rewards.transform().GetChild(1)->gameObject().GetComponent<engine::Button>();
  ui.startRewards = &startRewards;

  engine::Button& settings =
      b.RoundBtn(p, "SettingsButton", At({0, 1}, {110, -110}, {130, 130}), c.muted, Icon::Gear);
  b.OnClick(settings, [] {
    if (GameManager* gm = Live()) gm->OpenSettings();
  });
  ui.settingsButton = &settings;
}

void BuildGameplay(Builder& b, GameObject& panel, GameUi& ui, UIManager& manager) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();

  engine::Button& restart = b.RoundBtn(p, "RestartButton", At({0, 1}, {110, -110}, {130, 130}),
                                       {0.05f, 0.06f, 0.18f, 0.6f}, Icon::Restart);
  b.OnClick(restart, [] {
    if (GameManager* gm = Live()) gm->Restart();
  });
  manager.RestartBtn = &restart.gameObject();
  ui.restartButton = &restart;

  // The lightning power-up: shown by the game flow from the third level on.
  engine::Button& power =
      b.Btn(p, "PowerUpButton", At({1, 0.5f}, {-130, -120}, {200, 200}), c.reward, "", Icon::Lightning);
  GameObject& adBadge = b.Picture(&power.transform(), "AdBadge", At({1, 1}, {-14, -14}, {76, 76}),
                                  ui_art::IconBadge(Icon::Video, 76, c.danger, c.text));
  (void)adBadge;
  b.Label(&power.transform(), "Caption", "POWER", c.smallFontSize, c.text,
          At({0.5f, 0}, {0, -34}, {260, 60}));
  GameObject* powerObject = &power.gameObject();
  engine::Ref<GameObject> powerRef(powerObject);
  b.OnClick(power, [powerRef] {
    if (GameManager* gm = Live(); gm && powerRef) gm->PowerUpByAd(powerRef.get());
  });
  power.gameObject().SetActive(false);
  ui.powerUpButton = powerObject;

  // Tutorial hints, shown one after another by the tutorial enemies.
  Tutorial& tutorial = panel.AddComponent<Tutorial>();
  const char* hints[] = {"TAP AN ENEMY TO SHOOT A WEB", "HOLD AN ENEMY, DRAG TO GRAB",
                         "LET GO TO FLING!"};
  for (int i = 0; i < 3; ++i) {
    GameObject& hint = b.Pill(p, "Hint" + std::to_string(i), At({0.5f, 0}, {0, 420}, {960, 140}),
                              {0.05f, 0.06f, 0.18f, 0.7f});
    b.Label(&hint.transform(), "Text", hints[i], c.labelFontSize * 0.9f, c.text, Fill(30, 0, 30, 0));
    hint.SetActive(false);
    tutorial.tutorialObjects.push_back(&hint);
  }
  ui.tutorial = &tutorial;

  // The victory banner of a won level (normal variant), until the complete panel replaces this panel.
  GameObject& victory = b.Node(p, "Victory", At({0.5f, 0.62f}, {0, 0}, {900, 420}));
  GameObject& burst = b.Picture(&victory.transform(), "Burst", At({0.5f, 0.5f}, {0, 0}, {520, 520}),
                                ui_art::Sparkle(256), {1.0f, 0.9f, 0.4f, 0.55f});
  burst.AddComponent<Celebration>().hideAfter = 0;
  GameObject& ribbon = b.Pill(&victory.transform(), "Ribbon", At({0.5f, 0.5f}, {0, 0}, {820, 190}), c.reward);
  b.ShadowLabel(&ribbon.transform(), "Text", "VICTORY!", c.titleFontSize, c.text, Fill());
  victory.SetActive(false);
  ui.victoryImage = &victory;
}

void BuildComplete(Builder& b, GameObject& panel, GameUi& ui, Transform* coinTarget) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  b.Backdrop(p, {0.03f, 0.05f, 0.18f, 0.92f}, {0.10f, 0.16f, 0.42f, 0.80f});
  b.ShadowLabel(p, "Title", "LEVEL COMPLETE!", c.titleFontSize * 0.9f, c.coin,
                At({0.5f, 1}, {0, -290}, {1040, 150}));

  // ---- Skin progress card ----
  GameObject& card = b.Node(p, "ProgressCard", At({0.5f, 1}, {0, -600}, {880, 420}));
  b.Img(card, ui_art::RoundedRect(880, 420, c.cornerRadius), c.card);
  Transform* ct = &card.transform();
  const Vec2 portrait{300, 340};
  GameObject& silhouette = b.Picture(
      ct, "Silhouette", At({0, 0.5f}, {200, 0}, portrait),
      ui_art::SkinPortrait(c.skins.front(), static_cast<int>(portrait.x), static_cast<int>(portrait.y)),
      {0.1f, 0.1f, 0.2f, 0.28f});
  GameObject& skinImage = b.Picture(ct, "UnlockSkinImage", At({0, 0.5f}, {200, 0}, portrait), nullptr);
  Image& fill = *skinImage.GetComponent<Image>();
  fill.fillMethod = engine::FillMethod::Vertical;
  fill.fillOrigin = engine::FillOrigin::Bottom;
  fill.SetFillAmount(0);
  // With every skin owned a star fills up instead, over its own shadow.
  GameObject& dummyShadow = b.Picture(ct, "DummyShadow", At({0, 0.5f}, {200, 0}, {300, 300}),
                                      ui_art::IconSprite(Icon::Star, 300), {0.1f, 0.1f, 0.2f, 0.15f});
  GameObject& dummy = b.Node(ct, "UnlockDummyImage", At({0, 0.5f}, {200, 0}, {300, 300}));
  Image& dummyFill = b.Img(dummy, ui_art::IconSprite(Icon::Star, 300), c.coin);
  dummyFill.fillMethod = engine::FillMethod::Vertical;
  dummyFill.fillOrigin = engine::FillOrigin::Bottom;
  dummy.SetActive(false);
  dummyShadow.SetActive(false);
  ShowWith& swap = card.AddComponent<ShowWith>();
  swap.leader = &dummy;
  swap.together = {&dummyShadow};
  swap.instead = {&silhouette, &skinImage};

  b.Label(ct, "Caption", "NEW SKIN", c.labelFontSize, c.darkText, At({1, 0.5f}, {-250, 110}, {440, 80}));
  Text& percent =
      b.Label(ct, "Percentage", "0%", c.titleFontSize, c.action, At({1, 0.5f}, {-250, -20}, {440, 140}));
  GameObject& unlockedTitle = b.Pill(ct, "SkinUnlockedTitle", At({1, 0.5f}, {-250, -140}, {420, 90}), c.play);
  b.Label(&unlockedTitle.transform(), "Text", "UNLOCKED!", c.labelFontSize * 0.9f, c.text, Fill());
  unlockedTitle.SetActive(false);
  GameObject& sparkle = b.Picture(ct, "SkinUnlockedParticle", At({0, 0.5f}, {200, 0}, {440, 440}),
                                  ui_art::Sparkle(256), {1.0f, 0.95f, 0.5f, 0.8f});
  sparkle.AddComponent<Celebration>().hideAfter = 0;
  sparkle.SetActive(false);

  CompletePanel& progress = panel.AddComponent<CompletePanel>();
  progress.shop = ui.shop;
  progress.skinSprites = ui.skinSprites;
  progress.unlockSkinImage = &fill;
  progress.unlockDummyImage = &dummyFill;
  progress.percentageText = &percent;
  progress.skinUnlockedTitle = &unlockedTitle;
  progress.skinUnlockedParticle = &sparkle;
  ui.completePanel = &progress;

  // ---- Level reward ----
  GameObject& earn = b.Node(p, "Earn", At({0.5f, 0}, {0, 1070}, {380, 110}));
  b.Picture(&earn.transform(), "Coin", At({0, 0.5f}, {55, 0}, {100, 100}), ui_art::Coin(100));
  Text& earnText = b.Label(&earn.transform(), "EarnMoneyText", "+" + std::to_string(c.rewardAmount),
                           c.titleFontSize * 0.85f, c.coin, At({0.5f, 0.5f}, {55, 0}, {270, 110}), true,
                           engine::TextAnchor::MiddleLeft);

  // ---- The dial: four zones, x2 at the far left to x5 at the far right, the needle on its hub ----
  const float dialWidth = 700;
  GameObject& dial = b.Node(p, "Dial", At({0.5f, 0}, {0, 614}, {dialWidth, dialWidth / 2 + 8}, {0.5f, 0}));
  const std::array<Color, 4> zones = {c.action, c.play, c.reward, c.danger};
  b.Img(dial, ui_art::DialFace(static_cast<int>(dialWidth), zones.data()), Color::White());
  UI_XRewardPanel& reward = panel.AddComponent<UI_XRewardPanel>();
  const float radius = dialWidth * 0.5f * 0.72f;
  for (int i = 0; i < 4; ++i) {
    const float angle = (157.5f - 45.0f * i) * 3.14159265f / 180.0f;
    Text& label = b.Label(&dial.transform(), "Zone" + std::to_string(i + 2),
                          "\xC3\x97" + std::to_string(i + 2), c.labelFontSize * 1.1f, c.text,
                          At({0.5f, 0}, {radius * std::cos(angle), 6 + radius * std::sin(angle)}, {140, 80}));
    reward.multiplierTexts.push_back(&label.gameObject());
  }
  GameObject& needle =
      b.Picture(&dial.transform(), "Arrow", At({0.5f, 0}, {0, 6}, {56, 320}, {0.5f, 0.0875f}),
                ui_art::Needle(56, 320), {1, 1, 1, 1});
  b.Picture(&dial.transform(), "Hub", At({0.5f, 0}, {0, 6}, {80, 80}), ui_art::Circle(80), c.darkText);

  engine::Button& claim =
      b.Btn(p, "RewardBtn", At({0.5f, 0}, {0, 460}, {740, 190}), c.reward, "", std::nullopt);
  b.Picture(&claim.transform(), "Ad", At({0, 0.5f}, {90, 8}, {96, 96}), ui_art::IconSprite(Icon::Video, 96));
  b.Label(&claim.transform(), "Claim", "CLAIM", c.buttonFontSize, c.text,
          At({0.5f, 0.5f}, {-60, 8}, {260, 160}));
  Text& claimText = b.Label(&claim.transform(), "RewardClaimText", "100", c.buttonFontSize, c.text,
                            At({0.5f, 0.5f}, {140, 8}, {190, 160}), true, engine::TextAnchor::MiddleRight);
  b.Picture(&claim.transform(), "Coin", At({1, 0.5f}, {-80, 8}, {84, 84}), ui_art::Coin(84));

  GameObject& decline = b.Node(p, "NoThanks", At({0.5f, 0}, {0, 270}, {460, 110}));
  b.Img(decline, ui_art::RoundedRect(460, 110, 55), {1, 1, 1, 0.0f}, true);
  engine::Button& declineButton = decline.AddComponent<engine::Button>();
  b.Label(&decline.transform(), "Text", "No, thanks", c.labelFontSize, {1, 1, 1, 0.75f}, Fill(), false);

  reward.EarnMoneyText = &earnText;
  reward.RewardBtn = &claim;
  reward.NoThanks = &declineButton;
  reward.Arrow = &needle;
  reward.multiplyer = c.startMultiplier;
  reward.RewardClaimText = &claimText;
  reward.rewardAmount = c.rewardAmount;
  ui.rewardPanel = &reward;

  // ---- Flying coins from the claim button to the counter ----
  GameObject& generator = b.Node(p, "CoinsGenerator", At({0.5f, 0}, {0, 1070}, {10, 10}));
  CoinsGenerator& coins = generator.AddComponent<CoinsGenerator>();
  coins.endingPosition = coinTarget ? &coinTarget->gameObject() : nullptr;
  coins.InitDelay = c.coinInitDelay;
  coins.randomDifference = c.coinSpread;
  coins.waitInGenerate = c.coinInterval;
  coins.totalNumOfCoins = c.coinsPerBurst;
  coins.poolingArray.resize(static_cast<std::size_t>(c.coinPoolSize));
  const float coinSize = c.coinSize, speed = c.coinSpeed, delay = c.coinDelay;
  coins.coinsPrefab = {
      .name = "Coin", .tag = "Untagged", .build = [coinSize, speed, delay](GameObject& root) {
        root.AddComponent<engine::UiRect>(At({0.5f, 0.5f}, {0, 0}, {coinSize, coinSize}));
        Image& image = root.AddComponent<Image>();
        image.sprite = ui_art::Coin(static_cast<int>(coinSize));
        image.raycastTarget = false;
        MoveCoins& mover = root.AddComponent<MoveCoins>();
        mover.speed = speed;
        mover.Delay = delay;
        mover.behavior = [](float t) { return engine::EaseValue(engine::Ease::InBack, t); };
      }};
  engine::Ref<CoinsGenerator> coinsRef(&coins);
  panel.AddComponent<OnShown>().action = [coinsRef] {
    if (coinsRef) coinsRef->Generate(-1);
  };
  ui.coinsGenerator = &coins;
}

void BuildFail(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  b.Backdrop(p, {0.12f, 0.02f, 0.06f, 0.92f}, {0.30f, 0.06f, 0.12f, 0.75f});
  GameObject& ribbon = b.Pill(p, "Ribbon", At({0.5f, 1}, {0, -420}, {900, 180}), c.danger);
  b.ShadowLabel(&ribbon.transform(), "Title", "LEVEL FAILED", c.titleFontSize * 0.85f, c.text, Fill());
  b.Label(p, "Hint", "Don't give up!", c.labelFontSize, {1, 1, 1, 0.8f}, At({0.5f, 1}, {0, -580}, {900, 80}),
          false);
  b.Picture(p, "Glow", At({0.5f, 0.5f}, {0, 150}, {420, 420}), ui_art::Circle(256), {1, 1, 1, 0.08f});
  GameObject& knockedOut = b.Picture(p, "KnockedOut", At({0.5f, 0.5f}, {0, 150}, {300, 350}),
                                     ui.skinSprites.front(), {0.55f, 0.5f, 0.6f, 0.9f});
  knockedOut.AddComponent<WornSkinPortrait>().skinSprites = ui.skinSprites;
  ui.failPortrait = knockedOut.GetComponent<Image>();

  engine::Button& skip =
      b.Btn(p, "SkipLevelButton", At({0.5f, 0}, {0, 700}, {740, 190}), c.reward, "SKIP LEVEL", Icon::Video);
  FailPanel& fail = panel.AddComponent<FailPanel>();
  fail.skipLevelButton = &skip.gameObject();
  engine::Ref<FailPanel> failRef(&fail);
  b.OnClick(skip, [failRef] {
    if (failRef) failRef->OnReward();
  });
  ui.failPanel = &fail;
  ui.skipLevelButton = &skip;

  engine::Button& again =
      b.Btn(p, "TryAgainButton", At({0.5f, 0}, {0, 460}, {640, 180}), c.play, "TRY AGAIN", Icon::Restart);
  b.OnClick(again, [] {
    if (GameManager* gm = Live()) gm->RestartGame();
  });
  ui.tryAgainButton = &again;
}

GameObject& Toggle(Builder& b, Transform* parent, const std::string& name, const UiRectDef& def, Icon on,
                   Icon off) {
  const UiConfig& c = b.cfg_;
  GameObject& o = b.Node(parent, name, def);
  b.Img(o, nullptr, {1, 1, 1, 0}, true);
  o.AddComponent<engine::Button>();
  const int size = static_cast<int>(def.sizeDelta.x);
  GameObject& offImage =
      b.Picture(&o.transform(), "Off", Fill(), ui_art::IconBadge(off, size, c.muted, c.text));
  GameObject& onImage = b.Picture(&o.transform(), "On", Fill(), ui_art::IconBadge(on, size, c.play, c.text));
  CustomToggle& toggle = o.AddComponent<CustomToggle>();
  toggle.targetImages = {offImage.GetComponent<Image>(), onImage.GetComponent<Image>()};
  offImage.GetComponent<Image>()->SetEnabled(false);
  toggle.currentTarget = 1;
  return o;
}

void BuildSettings(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  b.Backdrop(p, {0.03f, 0.05f, 0.18f, 0.9f}, {0.08f, 0.12f, 0.35f, 0.8f});
  // Card and BACK stand above the bottom banner's reach, a collapsible one's expanded part included,
  // with room between them for the privacy settings that the consent area adds.
  GameObject& card = b.Node(p, "Card", At({0.5f, 0.5f}, {0, 200}, {880, 970}));
  b.Img(card, ui_art::RoundedRect(880, 970, c.cornerRadius), c.card);
  Transform* ct = &card.transform();
  GameObject& header = b.Pill(ct, "Header", At({0.5f, 1}, {0, 0}, {640, 150}), c.action);
  b.ShadowLabel(&header.transform(), "Title", "SETTINGS", c.titleFontSize * 0.7f, c.text, Fill());

  b.Label(ct, "SoundLabel", "SOUND", c.labelFontSize, c.darkText, At({0, 1}, {250, -250}, {360, 100}), true,
          engine::TextAnchor::MiddleLeft);
  ui.sfxToggle =
      &Toggle(b, ct, "SoundToggle", At({1, 1}, {-170, -250}, {150, 150}), Icon::SoundOn, Icon::SoundOff);
  b.Label(ct, "VibrationLabel", "VIBRATION", c.labelFontSize, c.darkText, At({0, 1}, {250, -440}, {360, 100}),
          true, engine::TextAnchor::MiddleLeft);
  ui.vibrateToggle = &Toggle(b, ct, "VibrationToggle", At({1, 1}, {-170, -440}, {150, 150}), Icon::VibrateOn,
                             Icon::VibrateOff);

  engine::Button& privacy =
      b.Btn(ct, "PrivacyButton", At({0.5f, 1}, {0, -640}, {680, 150}), c.action, "PRIVACY", Icon::Shield);
  b.OnClick(privacy, [] {
    if (GameManager* gm = Live()) gm->OpenPrivacyPolicy();
  });
  ui.privacyButton = &privacy;
  engine::Button& rate =
      b.Btn(ct, "RateButton", At({0.5f, 1}, {0, -830}, {680, 150}), c.reward, "RATE US", Icon::Star);
  b.OnClick(rate, [] {
    if (GameManager* gm = Live()) gm->OpenRateUs();
  });
  ui.rateButton = &rate;

  engine::Button& back =
      b.Btn(p, "BackButton", At({0.5f, 0}, {0, 420}, {520, 170}), c.play, "BACK", Icon::Back);
  b.OnClick(back, [] {
    if (GameManager* gm = Live()) gm->BackToMainMenu();
  });
  ui.settingsBackButton = &back;
}

// Over the main menu: a dimmed screen with the question and its two answers.
void BuildQuitQuestion(Builder& b, GameObject& root, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  GameObject& holder = b.Node(&root.transform(), "QuitQuestion", Fill());
  QuitQuestion& question = holder.AddComponent<QuitQuestion>();
  GameObject& panel = b.PanelRoot(&holder.transform(), "QuitPanel");
  question.panel = &panel;
  Transform* p = &panel.transform();
  b.Img(b.Node(p, "Dim", Fill()), ui_art::RoundedRect(4, 4, 0), {0, 0, 0, 0.6f}, true);
  GameObject& card = b.Node(p, "Card", At({0.5f, 0.5f}, {0, 0}, {860, 520}));
  b.Img(card, ui_art::RoundedRect(860, 520, c.cornerRadius), c.card, true);
  Transform* ct = &card.transform();
  b.Label(ct, "Question", "Quit the game?", c.titleFontSize * 0.6f, c.darkText,
          At({0.5f, 1}, {0, -150}, {800, 160}), true);
  engine::Button& quit = b.Btn(ct, "QuitButton", At({0.5f, 0}, {-200, 130}, {340, 150}), c.muted, "QUIT");
  b.OnClick(quit, [q = engine::Ref<QuitQuestion>(&question)] {
    if (q) q->Quit();
  });
  engine::Button& stay = b.Btn(ct, "StayButton", At({0.5f, 0}, {200, 130}, {340, 150}), c.play, "STAY");
  b.OnClick(stay, [q = engine::Ref<QuitQuestion>(&question)] {
    if (q) q->Stay();
  });
  ui.quitQuestion = &question;
}

void BuildShop(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  b.Backdrop(p, {0.04f, 0.06f, 0.20f, 0.95f}, {0.14f, 0.22f, 0.55f, 0.85f});
  b.ShadowLabel(p, "Title", "SKINS", c.titleFontSize, c.text, At({0.5f, 1}, {0, -250}, {900, 150}));

  b.Picture(p, "Spotlight", At({0.5f, 1}, {0, -625}, {520, 520}), ui_art::Circle(300), {1, 1, 1, 0.12f});
  GameObject& hand = b.Picture(p, "ShowHand", At({0.5f, 1}, {0, -625}, {400, 460}), ui.skinSprites.front());
  hand.GetComponent<Image>()->preserveAspect = true;

  Shop& shop = panel.AddComponent<Shop>();
  shop.showHand = hand.GetComponent<Image>();
  shop.skinSprites = ui.skinSprites;
  shop.skinPrices = c.skinPrices;

  const int count = static_cast<int>(ui.skinSprites.size());
  const int columns = 3;
  const Vec2 tileSize{300, 340};
  const float gap = 30;
  engine::Ref<Shop> shopRef(&shop);
  for (int i = 0; i < count; ++i) {
    const int row = i / columns, col = i % columns;
    // Above the back button, which keeps clear of the banner along the bottom edge.
    const Vec2 pos{(col - 1) * (tileSize.x + gap), 890 - row * (tileSize.y + gap)};
    GameObject& tile = b.Node(p, "Tile" + std::to_string(i), At({0.5f, 0}, pos, tileSize));
    b.Img(tile, ui_art::RoundedRect(300, 340, c.cornerRadius), c.card, true);
    engine::Button& select = tile.AddComponent<engine::Button>();
    engine::SelectionHighlight& glow = tile.AddComponent<engine::SelectionHighlight>();
    glow.color = c.coin;
    glow.thickness = 10;
    glow.glowLayers = 2;
    b.Picture(&tile.transform(), "Portrait", At({0.5f, 1}, {0, -130}, {200, 230}), ui.skinSprites[i]);

    GameObject& coinsBtn = b.Pill(&tile.transform(), "CoinsBtn", At({0.5f, 0}, {0, 52}, {250, 84}), c.play);
    coinsBtn.GetComponent<Image>()->raycastTarget = true;
    b.Picture(&coinsBtn.transform(), "Coin", At({0, 0.5f}, {40, 0}, {62, 62}), ui_art::Coin(62));
    b.Label(&coinsBtn.transform(), "Price", std::to_string(c.skinPrices[i]), c.smallFontSize * 1.1f, c.text,
            At({0.5f, 0.5f}, {24, 0}, {170, 80}));
    engine::Button& buy = coinsBtn.AddComponent<engine::Button>();
    coinsBtn.SetActive(false);

    GameObject& adBtn = b.Pill(&tile.transform(), "RewardedBtn", At({0.5f, 0}, {0, 52}, {250, 84}), c.reward);
    adBtn.GetComponent<Image>()->raycastTarget = true;
    b.Picture(&adBtn.transform(), "Ad", At({0, 0.5f}, {44, 0}, {62, 62}),
              ui_art::IconSprite(Icon::Video, 62));
    b.Label(&adBtn.transform(), "Text", "FREE", c.smallFontSize * 1.1f, c.text,
            At({0.5f, 0.5f}, {24, 0}, {170, 80}));
    engine::Button& watch = adBtn.AddComponent<engine::Button>();
    adBtn.SetActive(false);

    ShopButton& offers = tile.AddComponent<ShopButton>();
    offers.coinsBtn = &coinsBtn;
    offers.rewardedBtn = &adBtn;
    shop.shopButtons.push_back(&offers);

    b.OnClick(select, [shopRef, i] {
      if (shopRef) shopRef->SelectSkin(i);
    });
    b.OnClick(buy, [shopRef, i] {
      if (shopRef) shopRef->OnUnlockByCoins(i);
    });
    b.OnClick(watch, [shopRef, i] {
      if (shopRef) shopRef->OnUnlockByRewardedAd(i);
    });
  }

  GameObject& particle = b.Picture(p, "UnlockParticle", At({0.5f, 1}, {0, -640}, {700, 700}),
                                   ui_art::Sparkle(256), {1.0f, 0.95f, 0.5f, 0.85f});
  particle.AddComponent<Celebration>();
  particle.SetActive(false);
  shop.unlockParticle = &particle;

  engine::Button& back =
      b.Btn(p, "BackButton", At({0.5f, 0}, {0, 255}, {520, 160}), c.play, "BACK", Icon::Back);
  b.OnClick(back, [] {
    if (GameManager* gm = Live()) gm->BackToMainMenu();
  });
  ui.shopBackButton = &back;
  ui.shop = &shop;
}

void BuildOverlays(Builder& b, GameObject& root, GameObject& gameplay, GameUi& ui, UIManager& manager) {
  const UiConfig& c = b.cfg_;
  Transform* r = &root.transform();

  // The headshot badge: its first child is the image that fades; the word follows its opacity.
  GameObject& badge = b.Node(r, "HeadshotNotification", At({0.5f, 0.7f}, {0, 0}, {620, 170}));
  GameObject& plate = b.Node(&badge.transform(), "Plate", Fill());
  Image& plateImage = b.Img(plate, ui_art::RoundedRect(620, 170, 85, true), c.danger);
  Text& word = b.Label(&plate.transform(), "Text", "HEADSHOT!", c.titleFontSize * 0.75f, c.text, Fill());
  AlphaFollower& follow = plate.AddComponent<AlphaFollower>();
  follow.source = &plateImage;
  follow.target = &word;
  badge.transform().SetLocalScale({0, 0, 0});
  badge.SetActive(false);
  manager.headshotNotification = &badge;

  // The tutorial focus marker: a spotlight hole in a dim overlay, a frame around it and a title. It is
  // part of play: the menu and the end panels never show it, though a tutorial level's markers are on
  // from the moment the level is set up.
  GameObject& focus = b.Node(&gameplay.transform(), "FocusPanel", At({0.5f, 0.5f}, {0, 0}, {10, 10}));
  FocusPanel& marker = focus.AddComponent<FocusPanel>();
  GameObject& bar = b.Node(&focus.transform(), "FocusBar", At({0.5f, 0.5f}, {0, 0}, {220, 220}));
  b.Img(bar, ui_art::RoundedRect(128, 128, 40), Color::White());
  bar.AddComponent<engine::Mask>();
  GameObject& dim = b.Node(&bar.transform(), "Dim", Fill());
  CutOutImage& cut = dim.AddComponent<CutOutImage>();
  cut.coverScreen = true;
  cut.color = {0, 0, 0, 0.55f};
  cut.raycastTarget = false;
  b.Picture(&bar.transform(), "Frame", Fill(-8, -8, -8, -8), ui_art::RoundedOutline(160, 160, 48, 8), c.coin);
  Text& title =
      b.Label(&bar.transform(), "Title", "", c.labelFontSize, c.text, At({0.5f, 1}, {0, 70}, {800, 90}));
  marker.Title = &title;
  marker.FocusBar = bar.GetComponent<engine::UiRect>();
  focus.SetActive(false);
  manager.focusPanel = &focus;
  ui.focusPanel = &marker;
}

}  // namespace

GameUi BuildGameUi(engine::World& world, const UiConfig& config) {
  Builder b(world, config);
  GameUi ui;
  for (const SkinLook& skin : config.skins) ui.skinSprites.push_back(ui_art::SkinPortrait(skin, 240, 280));
  if (ui.skinSprites.empty())
    ui.skinSprites.push_back(ui_art::SkinPortrait(UiConfig{}.skins.front(), 240, 280));

  GameObject& root = world.CreateObject("GameUI");
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = config.referenceResolution;
  canvas.matchWidthOrHeight = config.matchWidthOrHeight;
  canvas.sortOrder = 10;
  UIManager& manager = root.AddComponent<UIManager>();
  ui.root = &root;
  ui.uiManager = &manager;

  // The hit flash lies under the panels: it tints play, and the end-of-level panels cover it.
  GameObject& hit = b.Node(&root.transform(), "HitPanel", Fill());
  b.Img(hit, ui_art::Vignette(270, 480, config.hitFlash), {1, 1, 1, 0});
  hit.SetActive(false);
  manager.hitPanel = &hit;

  GameObject& panels = b.Node(&root.transform(), "Panels", Fill());
  GameObject& mainMenu = b.PanelRoot(&panels.transform(), "MainMenu");
  GameObject& gameplay = b.PanelRoot(&panels.transform(), "Gameplay");
  GameObject& complete = b.PanelRoot(&panels.transform(), "Complete");
  GameObject& fail = b.PanelRoot(&panels.transform(), "Fail");
  GameObject& settings = b.PanelRoot(&panels.transform(), "Settings");
  GameObject& shop = b.PanelRoot(&panels.transform(), "Shop");

  Transform* coinTarget = nullptr;
  BuildMainMenu(b, mainMenu, ui);
  BuildGameplay(b, gameplay, ui, manager);
  BuildShop(b, shop, ui);  // before the complete panel, which unlocks skins through the shop
  BuildSettings(b, settings, ui);
  ui.settingsPanel = &settings;
  BuildFail(b, fail, ui);
  BuildOverlays(b, root, gameplay, ui, manager);
  BuildTopBar(b, root, ui, manager, coinTarget);
  BuildComplete(b, complete, ui, coinTarget);
  BuildQuitQuestion(b, root, ui);

  manager.gamePanels = {{Panel::MainMenu, &mainMenu}, {Panel::Gameplay, &gameplay},
                        {Panel::Complete, &complete}, {Panel::Fail, &fail},
                        {Panel::Settings, &settings}, {Panel::Shop, &shop}};
  manager.currentPanel = {};
  return ui;
}

engine::Ref<SFXController> BuildSoundController(engine::World& world, const UiConfig& config,
                                                const GameUi* ui) {
  GameObject& o = world.CreateObject("SoundManager");
  o.SetActive(false);
  engine::AudioSource& effects = o.AddComponent<engine::AudioSource>();
  effects.SetVolume(config.effectsVolume);
  engine::AudioSource& music = o.AddComponent<engine::AudioSource>();
  music.SetLoop(true);
  music.SetVolume(config.backgroundVolume);
  SFXController& sound = o.AddComponent<SFXController>();
  sound.sounds = game_sounds::BuildSoundTable();
  sound.sfxSource = &effects;
  sound.bgSource = &music;
  if (ui) {
    sound.sfxOnOffBtn = ui->sfxToggle;
    sound.vibrateOnOffBtn = ui->vibrateToggle;
  }
  o.SetActive(true);
  return &sound;
}

void ConnectGameManager(GameManager& gameManager, const GameUi& ui, SFXController* sound) {
  gameManager.uiManager = ui.uiManager;
  gameManager.shopManager = ui.shop;
  if (sound) gameManager.soundManager = sound;
  gameManager.powerUp = ui.powerUpButton;
  gameManager._startButton = ui.startButton;
  gameManager.victoryImg = ui.victoryImage;
  gameManager.focusPanel = ui.focusPanel;
  if (ui.shop) ui.shop->gameManager = &gameManager;
  if (ui.failPanel) ui.failPanel->gameManager = &gameManager;
  if (ui.rewardPanel) ui.rewardPanel->gameManager = &gameManager;
}
