// The level-complete panel: the skin progress card, the level reward, the reward dial with its claim
// and decline, and the coins that fly to the counter.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui/coins_generator.h"
#include "ui/complete_panel.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/move_coins.h"
#include "ui/shop.h"
#include "ui/ui_x_reward_panel.h"

namespace ui_builder_detail {

namespace {

// Runs an action every time its object is shown (the coin burst of the complete panel).
class OnShown : public engine::Component {
 public:
  std::function<void()> action;

 protected:
  // The action is assigned after the component is added, so an enable that comes before the
  // assignment finds it empty and does nothing.
  void OnEnable() override {
    if (action) action();
  }
};

// Shows objects together with a leader (or, inverted, only while it is hidden).
class ShowWith : public engine::Component {
 public:
  // The object whose state is copied. While it is empty, both lists are left as they are.
  engine::Ref<GameObject> leader;
  std::vector<engine::Ref<GameObject>> together;
  // Objects that get the opposite state of the leader.
  std::vector<engine::Ref<GameObject>> instead;

 protected:
  // Runs late in the frame to pick up a change made to the leader in the same frame's normal
  // updates. It writes the state every frame, so hiding or showing a listed object from elsewhere
  // does not last. The component must sit on an object that stays active while the leader is
  // hidden, here the card.
  void OnLateUpdate() override {
    if (!leader) return;
    // The leader's own flag, which does not depend on whether its parents are shown.
    const bool shown = leader->activeSelf();
    for (auto& o : together)
      if (o) o->SetActive(shown);
    for (auto& o : instead)
      if (o) o->SetActive(!shown);
  }
};

}  // namespace

// Expects ui.shop and ui.skinSprites to be filled already, since both are handed to CompletePanel
// here. coinTarget may be null.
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
  // Has the same place and size as the skin image made next, so the coloured skin rises over its
  // dark shape.
  GameObject& silhouette = b.Picture(
      ct, "Silhouette", At({0, 0.5f}, {200, 0}, portrait),
      ui_art::SkinPortrait(c.skins.front(), static_cast<int>(portrait.x), static_cast<int>(portrait.y)),
      {0.1f, 0.1f, 0.2f, 0.28f});
  // Made without a sprite, because which skin is next is not known at build time. CompletePanel
  // gets this image and the list of skin sprites.
  GameObject& skinImage = b.Picture(ct, "UnlockSkinImage", At({0, 0.5f}, {200, 0}, portrait), nullptr);
  Image& fill = *skinImage.GetComponent<Image>();
  // The picture is revealed from the bottom upwards: at a fill amount of 0.25 the lowest 85 of its
  // 340 units show, and at 0 none do.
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
  // Star and shadow start hidden, which matches what ShowWith sets for a hidden leader, so the
  // first frame shows no flicker.
  dummy.SetActive(false);
  dummyShadow.SetActive(false);
  ShowWith& swap = card.AddComponent<ShowWith>();
  // While the star is hidden, the silhouette and the skin image show. Once it is activated, its
  // shadow joins it and those two go.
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
  // The pivot is at the bottom centre, so y 614 is the lower edge of the half circle. The height
  // is 700 / 2 + 8 = 358.
  GameObject& dial = b.Node(p, "Dial", At({0.5f, 0}, {0, 614}, {dialWidth, dialWidth / 2 + 8}, {0.5f, 0}));
  const std::array<Color, 4> zones = {c.action, c.play, c.reward, c.danger};
  b.Img(dial, ui_art::DialFace(static_cast<int>(dialWidth), zones.data()), Color::White());
  UI_XRewardPanel& reward = panel.AddComponent<UI_XRewardPanel>();
  // Labels sit at 72% of the dial's radius: 700 * 0.5 * 0.72 = 252.
  const float radius = dialWidth * 0.5f * 0.72f;
  for (int i = 0; i < 4; ++i) {
    // The half circle has four zones of 45 degrees, with centres at 157.5, 112.5, 67.5 and 22.5
    // degrees from left to right. For i = 0 the label lands at x = 252 * cos(157.5) = -233 and y =
    // 6 + 252 * sin(157.5) = 102.
    const float angle = (157.5f - 45.0f * i) * 3.14159265f / 180.0f;
    // The two escaped bytes are the UTF-8 multiplication sign. The digit is i + 2, so the labels
    // run from 2 to 5.
    Text& label = b.Label(&dial.transform(), "Zone" + std::to_string(i + 2),
                          "\xC3\x97" + std::to_string(i + 2), c.labelFontSize * 1.1f, c.text,
                          At({0.5f, 0}, {radius * std::cos(angle), 6 + radius * std::sin(angle)}, {140, 80}));
    // Pushed from left to right, so index i holds the label of multiplier i + 2.
    reward.multiplierTexts.push_back(&label.gameObject());
  }
  // The pivot lies 0.0875 * 320 = 28 units above the needle's lower end and is placed on the hub's
  // centre at y 6. Turning the needle thus swings it around the hub, with a short tail behind it.
  GameObject& needle =
      b.Picture(&dial.transform(), "Arrow", At({0.5f, 0}, {0, 6}, {56, 320}, {0.5f, 0.0875f}),
                ui_art::Needle(56, 320), {1, 1, 1, 1});
  // Made after the needle so that it covers the turning point.
  b.Picture(&dial.transform(), "Hub", At({0.5f, 0}, {0, 6}, {80, 80}), ui_art::Circle(80), c.darkText);

  // Gets no label or icon of its own, because the video icon, word, amount and coin are placed one
  // by one below. That keeps the amount a separate text that can change alone.
  engine::Button& claim =
      b.Btn(p, "RewardBtn", At({0.5f, 0}, {0, 460}, {740, 190}), c.reward, "", std::nullopt);
  b.Picture(&claim.transform(), "Ad", At({0, 0.5f}, {90, 8}, {96, 96}), ui_art::IconSprite(Icon::Video, 96));
  b.Label(&claim.transform(), "Claim", "CLAIM", c.buttonFontSize, c.text,
          At({0.5f, 0.5f}, {-60, 8}, {260, 160}));
  Text& claimText = b.Label(&claim.transform(), "RewardClaimText", "100", c.buttonFontSize, c.text,
                            At({0.5f, 0.5f}, {140, 8}, {190, 160}), true, engine::TextAnchor::MiddleRight);
  b.Picture(&claim.transform(), "Coin", At({1, 0.5f}, {-80, 8}, {84, 84}), ui_art::Coin(84));

  GameObject& decline = b.Node(p, "NoThanks", At({0.5f, 0}, {0, 270}, {460, 110}));
  // Fully transparent, but it takes taps, which gives the bare words a touch area of 460 x 110.
  b.Img(decline, ui_art::RoundedRect(460, 110, 55), {1, 1, 1, 0.0f}, true);
  engine::Button& declineButton = decline.AddComponent<engine::Button>();
  b.Label(&decline.transform(), "Text", "No, thanks", c.labelFontSize, {1, 1, 1, 0.75f}, Fill(), false);

  reward.EarnMoneyText = &earnText;
  reward.RewardBtn = &claim;
  reward.NoThanks = &declineButton;
  reward.Arrow = &needle;
  reward.multiplyer = c.startMultiplier;
  reward.RewardClaimText = &claimText;
  // The same config value as in the "+" label above, so the shown and the paid base amount agree.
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
  // Only makes empty slots. The size must not be negative, as the cast would turn it into a huge
  // number.
  coins.poolingArray.resize(static_cast<std::size_t>(c.coinPoolSize));
  // Copied into locals so that the build function captures plain values. It may run long after
  // this function has returned, when a reference to the config could dangle.
  const float coinSize = c.coinSize, speed = c.coinSpeed, delay = c.coinDelay;
  coins.coinsPrefab = {
      .name = "Coin", .tag = "Untagged", .build = [coinSize, speed, delay](GameObject& root) {
        root.AddComponent<engine::UiRect>(At({0.5f, 0.5f}, {0, 0}, {coinSize, coinSize}));
        Image& image = root.AddComponent<Image>();
        image.sprite = ui_art::Coin(static_cast<int>(coinSize));
        // Flying coins pass over the buttons and must not catch their taps.
        image.raycastTarget = false;
        MoveCoins& mover = root.AddComponent<MoveCoins>();
        mover.speed = speed;
        mover.Delay = delay;
        // InBack first pulls away from the target and then speeds up: at t = 0.5 the usual curve
        // gives about -0.09, and it reaches 1 at the end.
        mover.behavior = [](float t) { return engine::EaseValue(engine::Ease::InBack, t); };
      }};
  // The action holds a Ref, not a bare pointer, and tests it, so showing the panel after the
  // generator is gone does nothing.
  engine::Ref<CoinsGenerator> coinsRef(&coins);
  panel.AddComponent<OnShown>().action = [coinsRef] {
    if (coinsRef) coinsRef->Generate(-1);
  };
  ui.coinsGenerator = &coins;
}

}  // namespace ui_builder_detail
