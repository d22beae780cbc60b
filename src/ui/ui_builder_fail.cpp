// The fail panel: the knocked-out hero in the worn skin, skip by ad and try again.
#include <vector>

#include "game/game_manager.h"
#include "platform/engine/store/prefs.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/fail_panel.h"
#include "ui/shop.h"

namespace ui_builder_detail {

namespace {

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

}  // namespace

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

}  // namespace ui_builder_detail
