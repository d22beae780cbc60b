// The main menu: the title, PLAY, SKINS, the start-of-game rewards and the settings button.
#include "game/game_manager.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/ui_start_rewards.h"

namespace ui_builder_detail {

namespace {

// A slow breathing scale (the play button invites a tap).
class Pulse : public engine::Component {
 protected:
  // Hiding the button in mid-breath leaves its scale anywhere between 1 and 1.06. The reset makes
  // each run start from 1; without it the swing would shrink, for example to 1.04 up to 1.06.
  void OnEnable() override {
    Transform& t = transform();
    t.SetLocalScale({1, 1, 1});
    engine::KillTweensOf(t);
    engine::TweenScale(t, 1.06f, 0.7f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  }
  // The tween loops without end, so it has to be stopped here or it would go on while the button
  // is hidden.
  void OnDisable() override { engine::KillTweensOf(transform()); }
};

}  // namespace

void BuildMainMenu(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  GameObject& shade = b.Node(p, "Shade", Fill());
  // A picture only 4 wide is enough, because it is stretched over the whole panel.
  b.Img(shade, ui_art::Gradient(4, 256, {0.04f, 0.05f, 0.16f, 0.85f}, {0.04f, 0.05f, 0.16f, 0.0f}),
        Color::White());
  b.ShadowLabel(p, "Title", c.title, c.titleFontSize * 1.15f, c.text, At({0.5f, 1}, {0, -380}, {1040, 180}));
  b.Label(p, "Tagline", "Swing. Grab. Fling!", c.labelFontSize, c.coin, At({0.5f, 1}, {0, -500}, {900, 80}));

  // PLAY and SKINS stand clear of the bottom banner, even of a collapsible one while it is expanded.
  engine::Button& play = b.Btn(p, "PlayButton", At({0.5f, 0}, {0, 660}, {660, 210}), c.play, "PLAY",
                               Icon::Play, c.buttonFontSize * 1.3f);
  play.gameObject().AddComponent<Pulse>();
  // Captures nothing and asks for the manager on the tap, so the menu can be built before a
  // manager exists. A tap without one does nothing.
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
  // Builds one upgrade button and returns its level text. The explicit Text& matters: without it
  // the lambda would return by value, and the pointers taken below could not refer to the text on
  // screen.
  auto upgrade = [&](const char* name, const char* label, Icon icon, float x, Color colour) -> Text& {
    engine::Button& button = b.Btn(&rewards.transform(), name, At({0.5f, 0.5f}, {x, 0}, {420, 170}), colour,
                                   label, icon, c.buttonFontSize * 0.9f);
    GameObject& badge = b.Picture(&button.transform(), "LevelBadge", At({1, 1}, {-24, -18}, {96, 96}),
                                  ui_art::Circle(96), c.danger);
    b.Label(&badge.transform(), "Caption", "LV", c.smallFontSize * 0.7f, c.text,
            At({0.5f, 1}, {0, -26}, {96, 40}));
    return b.Label(&badge.transform(), "Level", "1", c.smallFontSize, c.text,
                   At({0.5f, 0}, {0, 32}, {96, 50}));
  };
  // With x at -220 and 220 and a width of 420, the buttons span -430 to -10 and 10 to 430, which
  // leaves a gap of 20 inside the 900 wide row.
  startRewards.addUnitsText = &upgrade("AddUnitsButton", "UNITS", Icon::Shield, -220, c.action);
  startRewards.earnCoinsText = &upgrade("EarnCoinsButton", "COINS", Icon::Star, 220, c.reward);
  // Finds the buttons by child index, so this relies on the order of the two upgrade calls and on
  // each adding exactly one direct child to the row. Another child put in before them would shift
  // the indices.
  startRewards.AddUnitsBtn = rewards.transform().GetChild(0)->gameObject().GetComponent<engine::Button>();
  startRewards.EarnCoinsBtn = rewards.transform().GetChild(1)->gameObject().GetComponent<engine::Button>();
  ui.startRewards = &startRewards;

  // Same corner, offset and size as the restart button of the gameplay panel.
  engine::Button& settings =
      b.RoundBtn(p, "SettingsButton", At({0, 1}, {110, -110}, {130, 130}), c.muted, Icon::Gear);
  b.OnClick(settings, [] {
    if (GameManager* gm = Live()) gm->OpenSettings();
  });
  ui.settingsButton = &settings;
}

}  // namespace ui_builder_detail
