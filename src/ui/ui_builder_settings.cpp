// The settings: the sound and vibration toggles, privacy, rate us and BACK.
#include <string>

#include "game/game_manager.h"
#include "ui/custom_toggle.h"
#include "ui/detail/ui_builder_detail.h"

namespace ui_builder_detail {

namespace {

// Builds a node that carries a Button and a CustomToggle, with two badges stacked in the same
// rectangle. Swapping which badge is enabled is what shows the state, so neither needs to move or
// be redrawn.
GameObject& Toggle(Builder& b, Transform* parent, const std::string& name, const UiRectDef& def, Icon on,
                   Icon off) {
  const UiConfig& c = b.cfg_;
  GameObject& o = b.Node(parent, name, def);
  // Alpha 0 keeps the node's own image unseen; the player sees only the badge above it.
  b.Img(o, nullptr, {1, 1, 1, 0}, true);
  o.AddComponent<engine::Button>();
  // Only the width is used, so the badge is drawn for a square: both callers pass 150 by 150 and
  // get a badge of size 150.
  const int size = static_cast<int>(def.sizeDelta.x);
  GameObject& offImage =
      b.Picture(&o.transform(), "Off", Fill(), ui_art::IconBadge(off, size, c.muted, c.text));
  GameObject& onImage = b.Picture(&o.transform(), "On", Fill(), ui_art::IconBadge(on, size, c.play, c.text));
  CustomToggle& toggle = o.AddComponent<CustomToggle>();
  // The order matters: index 0 is off and index 1 is on, and currentTarget below refers to these
  // positions.
  toggle.targetImages = {offImage.GetComponent<Image>(), onImage.GetComponent<Image>()};
  // Matches the starting currentTarget of 1. Only the Image is disabled; its object stays active.
  offImage.GetComponent<Image>()->SetEnabled(false);
  toggle.currentTarget = 1;
  return o;
}

}  // namespace

// Fills the panel and hands its controls out through ui. Click handlers are added here for
// PRIVACY, RATE US and BACK only; the toggles are passed on without one.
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
  // The title is scaled to fit the header pill: the default size of 112 gives 78.4 here.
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
  // Sits 190 below the privacy button; both are 150 high, which leaves a gap of 40.
  engine::Button& rate =
      b.Btn(ct, "RateButton", At({0.5f, 1}, {0, -830}, {680, 150}), c.reward, "RATE US", Icon::Star);
  b.OnClick(rate, [] {
    if (GameManager* gm = Live()) gm->OpenRateUs();
  });
  ui.rateButton = &rate;

  engine::Button& back =
      b.Btn(p, "BackButton", At({0.5f, 0}, {0, 420}, {520, 170}), c.play, "BACK", Icon::Back);
  // The manager is looked up at the press, not captured while building, so a press with none alive
  // does nothing.
  b.OnClick(back, [] {
    if (GameManager* gm = Live()) gm->BackToMainMenu();
  });
  ui.settingsBackButton = &back;
}

}  // namespace ui_builder_detail
