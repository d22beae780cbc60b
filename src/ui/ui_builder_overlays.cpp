// What lies over the panels: the level and coin counters, the headshot badge and the tutorial focus
// marker.
#include "platform/engine/ui/mask.h"
#include "player/focus_panel.h"
#include "ui/cut_out_image.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/ui_manager.h"

namespace ui_builder_detail {

namespace {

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

}  // namespace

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

}  // namespace ui_builder_detail
