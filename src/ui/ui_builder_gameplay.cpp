// The gameplay overlay: restart, the power-up, the tutorial hints and the victory banner.
#include <string>

#include "game/game_manager.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/tutorial.h"
#include "ui/ui_manager.h"

namespace ui_builder_detail {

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
  const char* hints[] = {"TAP AN ENEMY TO SHOOT A WEB", "HOLD AN ENEMY, DRAG TO GRAB", "LET GO TO FLING!"};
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

}  // namespace ui_builder_detail
