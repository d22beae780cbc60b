/*
 * Builds the services' screens in code: the splash with its policy card, the no-internet panel,
 * the two rating popups, the privacy-settings button and the ad test screen. Each Build function
 * creates objects through a local Builder, adds the component that runs the screen and stores
 * references to the pieces in it. Handlers tied to a screen object hold an engine::Ref and test
 * it, so a press after the target has gone does nothing. Later siblings draw over earlier ones, so
 * the order of the calls is also the layering.
 */
#include "services/services_panels.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "ads/ad_constants.h"
#include "ads/rewarded_ad_adapter.h"
#include "ads/test_ads.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "services/age_rating_popup.h"
#include "services/consent_settings.h"
#include "services/fake_rating.h"
#include "services/fake_review_panel.h"
#include "services/multiple_options.h"
#include "services/no_internet_panel.h"
#include "services/privacy_policy_btn.h"
#include "services/splash_popup.h"
#include "ui/ui_art.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::UiRectDef;
using engine::Vec2;
using ui_art::Icon;

namespace services_panels {
namespace {

// The services' palette: the splash's night-sky backdrop, white cards, the game's web red as accent.
constexpr Color kSkyBottom{0.05f, 0.06f, 0.20f, 1};
constexpr Color kSkyTop{0.32f, 0.16f, 0.52f, 1};
constexpr Color kAccent{0.93f, 0.22f, 0.24f, 1};
constexpr Color kGo{0.20f, 0.74f, 0.35f, 1};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kInk{0.12f, 0.13f, 0.22f, 1};
constexpr Color kMuted{0.42f, 0.44f, 0.52f, 1};
constexpr Color kLink{0.16f, 0.45f, 0.90f, 1};
// Also the colour of unlit stars, over which a gold copy is shown.
constexpr Color kTrack{0.86f, 0.87f, 0.91f, 1};
constexpr Color kGold{1.00f, 0.78f, 0.15f, 1};
constexpr Color kDim{0, 0, 0, 0.62f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kCardRadius = 48;

// A rectangle of fixed size: both anchors are the same point, so sizeDelta is the size itself and
// position is the offset of the centre from that anchor. With anchor {0.5, 1}, position {0, -130}
// and size {150, 150}, the centre lies 130 below the parent's top edge and the upper side 55 below
// it.
UiRectDef At(Vec2 anchor, Vec2 position, Vec2 size) {
  return {.anchorMin = anchor,
          .anchorMax = anchor,
          .pivot = {0.5f, 0.5f},
          .anchoredPosition = position,
          .sizeDelta = size};
}

// A rectangle that follows its parent: with the anchors at opposite corners, sizeDelta is the
// difference from the parent's size. An inset of 8 gives -16 on both axes, so a parent of 820 by
// 64 yields 804 by 48.
UiRectDef Fill(float inset = 0) {
  return {.anchorMin = {0, 0},
          .anchorMax = {1, 1},
          .pivot = {0.5f, 0.5f},
          .anchoredPosition = {0, 0},
          .sizeDelta = {-2 * inset, -2 * inset}};
}

// Cuts off the fraction and keeps at least 1, so no sprite is requested with an empty or negative
// side.
int Px(float v) {
  return std::max(1, static_cast<int>(v));
}

// Small helpers that create interface objects in one world. The world owns the results and the
// returned references point into it, so a Builder can be dropped as soon as its screen is built;
// no handler captures it.
class Builder {
 public:
  explicit Builder(engine::World& world) : world_(world) {}

  // The base of the other helpers: the rectangle is added first, then the caller adds whatever
  // draws or reacts.
  GameObject& Node(Transform& parent, const std::string& name, const UiRectDef& def) {
    GameObject& o = world_.CreateObject(name, &parent);
    o.AddComponent<engine::UiRect>(def);
    return o;
  }

  // Pictures ignore presses unless asked, so decoration never steals a tap from the button under
  // it. A null sprite with a clear colour serves as an invisible press area.
  Image& Img(GameObject& o, engine::Sprite sprite, Color colour, bool raycast = false) {
    Image& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = colour;
    image.raycastTarget = raycast;
    return image;
  }

  GameObject& Picture(Transform& parent, const std::string& name, const UiRectDef& def, engine::Sprite sprite,
                      Color colour = kWhite) {
    GameObject& o = Node(parent, name, def);
    Img(o, std::move(sprite), colour);
    return o;
  }

  Text& Label(Transform& parent, const std::string& name, const std::string& text, float size, Color colour,
              const UiRectDef& def, bool bold = true) {
    GameObject& o = Node(parent, name, def);
    Text& t = o.AddComponent<Text>(text);
    t.fontSize = size;
    t.color = colour;
    t.bold = bold;
    t.wrap = true;
    // Text takes no presses; they go to the image behind it, such as a button's face.
    t.raycastTarget = false;
    return t;
  }

  // Everything under it blocks touches to the game and dims it.
  GameObject& Dimmer(Transform& parent) {
    GameObject& o = Node(parent, "Dim", Fill());
    Img(o, nullptr, kDim, true);
    return o;
  }

  // A white card: a soft shadow under it lifts it off the dimmed game. Content goes on the returned
  // object and draws over the face.
  GameObject& Card(Transform& parent, const std::string& name, Vec2 size, Vec2 position = {0, 0}) {
    GameObject& o = Node(parent, name, At({0.5f, 0.5f}, position, size));
    // The shadow is 12 larger than the card, 6 on each side, and sits 14 lower. It therefore ends
    // 8 below the card's upper edge and shows 20 beneath its lower one. The radius grows by the
    // same 6 to keep the corners parallel.
    GameObject& shadow = Node(o.transform(), "Shadow", At({0.5f, 0.5f}, {0, -14}, size + Vec2{12, 12}));
    Img(shadow, ui_art::RoundedRect(Px(size.x + 12), Px(size.y + 12), kCardRadius + 6), {0, 0, 0, 0.28f});
    GameObject& face = Node(o.transform(), "Face", Fill());
    Img(face, ui_art::RoundedRect(Px(size.x), Px(size.y), kCardRadius), kCard, true);
    return o;
  }

  // A big rounded button with a lip and a bold white label, optionally with an icon at its left.
  engine::Button& Btn(Transform& parent, const std::string& name, const UiRectDef& def, Color colour,
                      const std::string& label, std::optional<Icon> icon = std::nullopt) {
    GameObject& o = Node(parent, name, def);
    // Taken as the real size for the sprite, icon and label, so the rectangle must come from At; a
    // stretched one from Fill would give zero or a negative size here.
    const Vec2 size = def.sizeDelta;
    Img(o, ui_art::RoundedRect(Px(size.x), Px(size.y), size.y * 0.45f, true), colour, true);
    engine::Button& b = o.AddComponent<engine::Button>();
    float shift = 0;
    if (icon) {
      // For a button of 640 by 150 the icon is 75 wide and centred at x = -320 + 90 = -230. The
      // label then moves right by 45 and is 640 - 90 - 24 = 526 wide, which ends it 12 inside the
      // right edge. Both are raised by 6, 4% of the height.
      const float iconSize = size.y * 0.5f;
      Picture(o.transform(), "Icon",
              At({0.5f, 0.5f}, {-size.x * 0.5f + size.y * 0.6f, size.y * 0.04f}, {iconSize, iconSize}),
              ui_art::IconSprite(*icon, Px(iconSize)));
      shift = size.y * 0.3f;
    }
    Label(o.transform(), "Label", label, size.y * 0.36f, kWhite,
          At({0.5f, 0.5f}, {shift, size.y * 0.04f}, {size.x - 2 * shift - 24, size.y}));
    return b;
  }

  // Tappable blue text with a thin underline.
  engine::Button& Link(Transform& parent, const std::string& name, const UiRectDef& def,
                       const std::string& text) {
    GameObject& o = Node(parent, name, def);
    // The label takes no presses, so this clear image makes the whole rectangle tappable, not just
    // the letters.
    Img(o, nullptr, Color::Clear(), true);
    engine::Button& b = o.AddComponent<engine::Button>();
    Label(o.transform(), "Label", text, def.sizeDelta.y * 0.6f, kLink, Fill(), false);
    // An estimate, since the text is not measured: 0.32 of the height per byte, capped at the
    // rectangle's width. "Privacy Policy" has 14 bytes, so at height 60 the line is about 269
    // long, well under the 560 available.
    const float width = std::min(def.sizeDelta.x, static_cast<float>(text.size()) * def.sizeDelta.y * 0.32f);
    Picture(o.transform(), "Underline", At({0.5f, 0.5f}, {0, -def.sizeDelta.y * 0.36f}, {width, 3}), nullptr,
            kLink);
    return b;
  }

  void Canvas(GameObject& o, int sortOrder) {
    engine::Canvas& canvas = o.AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
  }

  // Public because BuildSplash creates its canvas object directly, without the rectangle that Node
  // would add.
  engine::World& world_;
};

// Connects a press to a method without arguments. The target is held by reference object, not by
// plain pointer, since the button may outlive it.
template <class C>
void Bind(engine::Button& button, C& target, void (C::*method)()) {
  engine::Ref<C> ref(&target);
  button.onClick.Add([ref, method] {
    if (C* c = ref.get()) (c->*method)();
  });
}

// The policy card's age gate: the band label, a four-step slider with its captions and the confirm
// button, with the AgeRatingPopup on the panel.
void BuildAgeGate(Builder& b, GameObject& panel, Transform& card, SplashPopup& splash,
                  const ServicesFlowConfig& config) {
  b.Label(card, "AgeTitle", config.ageTitle, 46, kInk, At({0.5f, 0.5f}, {0, 130}, {800, 70}));
  Text& ageText = b.Label(card, "AgeText", AgeRatingPopup::LabelFor(""), 56, kAccent,
                          At({0.5f, 0.5f}, {0, -5}, {800, 150}));

  GameObject& sliderObject = b.Node(card, "AgeSlider", At({0.5f, 0.5f}, {0, -150}, {700, 36}));
  b.Img(sliderObject, ui_art::RoundedRect(700, 36, 18), kTrack, true);
  // The track is thinner than a finger: an invisible strip around it, and the knob itself, take the
  // press too, so a quick swipe that starts on the knob or just off the track still drags it.
  GameObject& grip = b.Node(sliderObject.transform(), "Grip", At({0.5f, 0.5f}, {0, 0}, {780, 130}));
  b.Img(grip, nullptr, Color::Clear(), true);
  engine::Slider& slider = sliderObject.AddComponent<engine::Slider>();
  slider.minValue = 0;
  // Four whole steps, 0 to 3: the value serves directly as the index into kCaptions and
  // options.Tick. Another band needs a new maximum, a longer caption loop and a new spacing.
  slider.maxValue = 3;
  slider.wholeNumbers = true;
  // Starts with no width at the track's left end; the slider receives it below as fillRect.
  GameObject& fill =
      b.Node(sliderObject.transform(), "Fill",
             {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f}, .sizeDelta = {0, 0}});
  b.Img(fill, ui_art::RoundedRect(700, 36, 18), kAccent);
  GameObject& handle = b.Node(sliderObject.transform(), "Handle",
                              {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .sizeDelta = {96, 96}});
  b.Img(handle, ui_art::Circle(96), kAccent, true);
  b.Picture(handle.transform(), "Dot", At({0.5f, 0.5f}, {0, 0}, {44, 44}), ui_art::Circle(44), kWhite);
  slider.fillRect = fill.GetComponent<engine::UiRect>();
  slider.handleRect = handle.GetComponent<engine::UiRect>();
  // Sets the first band without raising a change, so its tick has to be lit separately further
  // down.
  slider.SetValueWithoutNotify(0);

  // The band captions are option buttons too: a tap picks that band, and a tick marks the chosen one
  // whichever way it was chosen.
  MultipleOptions& options = panel.AddComponent<MultipleOptions>();
  static const char* const kCaptions[] = {"<13", "13-16", "16-18", "18+"};
  for (int i = 0; i < 4; ++i) {
    // Spreads the captions over the 700-wide track: x is -350, about -117, about 117 and 350 for i
    // = 0 to 3, which puts each one under its slider stop.
    const float x = -350.0f + 700.0f * static_cast<float>(i) / 3.0f;
    GameObject& option =
        b.Node(card, std::string("Band") + kCaptions[i], At({0.5f, 0.5f}, {x, -235}, {160, 90}));
    b.Img(option, nullptr, Color::Clear(), true);
    b.Label(option.transform(), "Caption", kCaptions[i], 32, kMuted, At({0.5f, 1}, {0, -25}, {150, 50}),
            false);
    GameObject& tick =
        b.Picture(option.transform(), "Tick", At({0.5f, 0}, {0, 12}, {22, 22}), ui_art::Circle(22), kAccent);
    tick.SetActive(false);
    // Appended in caption order, because the slider's value is used to look the tick up.
    options.Tick.emplace_back(&tick);
    engine::Ref<engine::Slider> ref(&slider);
    // A tap only moves the slider. The tick follows through onValueChanged, so taps and swipes
    // share one path and cannot disagree.
    option.AddComponent<engine::Button>().onClick.Add([ref, i] {
      if (ref) ref->SetValue(static_cast<float>(i));
    });
  }
  engine::Ref<MultipleOptions> optionsRef(&options);
  slider.onValueChanged.Add([optionsRef](float v) {
    const int i = static_cast<int>(v);
    // The range is tested before the lookup, so a value outside the tick list changes nothing.
    if (optionsRef && i >= 0 && i < static_cast<int>(optionsRef->Tick.size()))
      optionsRef->OnOptionSelected(optionsRef->Tick[static_cast<std::size_t>(i)].get());
  });
  // Lights the first tick by hand, as the silent start value told no listener.
  options.OnOptionSelected(options.Tick.front().get());

  engine::Button& confirm = b.Btn(card, "ConfirmButton", At({0.5f, 0}, {0, 250}, {640, 150}), kGo,
                                  config.ageConfirmLabel, Icon::Check);

  // Added once the slider, label and button exist, because it is given references to all three.
  // The confirm button gets no handler here; the popup reaches it through ageButton.
  AgeRatingPopup& popup = panel.AddComponent<AgeRatingPopup>();
  popup.Splash = &splash;
  popup.sliderValue = &slider;
  popup.AgeText = &ageText;
  popup.ageButton = &confirm;
  options.ageRatingPopup = &popup;
}

}  // namespace

// Puts the splash on a canvas of its own under root and gives the splash component its two panels
// and the bar. Both panels start inactive, so at first only the backdrop, logo and title can be
// seen.
void BuildSplash(GameObject& root, SplashPopup& splash, const ServicesFlowConfig& config) {
  Builder b(root.world());
  GameObject& canvasObject = b.world_.CreateObject("SplashCanvas", &root.transform());
  b.Canvas(canvasObject, kSplashSortOrder);
  Transform& canvas = canvasObject.transform();

  b.Picture(canvas, "Backdrop", Fill(), ui_art::Gradient(4, 256, kSkyBottom, kSkyTop));
  GameObject& logo =
      b.Picture(canvas, "Logo", At({0.5f, 0.5f}, {0, 420}, {380, 380}), ui_art::Circle(380), kAccent);
  b.Picture(logo.transform(), "Inner", At({0.5f, 0.5f}, {0, 0}, {300, 300}), ui_art::Circle(300), kSkyBottom);
  b.Label(logo.transform(), "Initials", "WF", 150, kWhite, Fill());
  // Created before the title and 8 units lower (132 against 140), so the title covers it except
  // for a dark edge underneath.
  b.Label(canvas, "TitleShadow", config.gameTitle, 128, {0.02f, 0.02f, 0.1f, 0.6f},
          At({0.5f, 0.5f}, {0, 132}, {1000, 170}));
  b.Label(canvas, "Title", config.gameTitle, 128, kWhite, At({0.5f, 0.5f}, {0, 140}, {1000, 170}));

  // Loading: label over a rounded bar whose fill follows the load.
  GameObject& loading = b.Node(canvas, "LoadingPanel", Fill());
  loading.SetActive(false);
  b.Label(loading.transform(), "LoadingText", config.loadingLabel, 46, kWhite,
          At({0.5f, 0}, {0, 340}, {800, 80}));
  GameObject& frame = b.Node(loading.transform(), "BarFrame", At({0.5f, 0}, {0, 250}, {820, 64}));
  b.Img(frame, ui_art::RoundedRect(820, 64, 32), {0, 0, 0, 0.45f});
  // The inset of 8 leaves 804 by 48 inside the frame, the size of the sprite made next; its radius
  // of 24 is half the height, which rounds the ends fully.
  GameObject& barObject = b.Node(frame.transform(), "Bar", Fill(8));
  Image& bar = b.Img(barObject, ui_art::RoundedRect(804, 48, 24), kGold);
  // Every launch passes this screen: the privacy policy stays one tap away for a returning player too.
  engine::Button& policyLink =
      b.Link(loading.transform(), "PrivacyPolicyLink", At({0.5f, 0}, {0, 150}, {560, 60}), config.policyLink);
  // The component sits on the link's own object, so the button and its target disappear together.
  Bind(policyLink, policyLink.gameObject().AddComponent<PrivacyPolicyBtn>(), &PrivacyPolicyBtn::VisitWebsite);
  bar.fillMethod = engine::FillMethod::Horizontal;
  bar.fillOrigin = engine::FillOrigin::Left;
  // Empty until something raises the amount through splash.LoadingBar; the fill then grows from
  // the left.
  bar.SetFillAmount(0);

  // The policy panel over everything, waiting for a new player's answer.
  GameObject& policy = b.Node(canvas, "PolicyPanel", Fill());
  policy.SetActive(false);
  b.Dimmer(policy.transform());
  GameObject& card = b.Card(policy.transform(), "Card", {920, 1400});
  Transform& c = card.transform();
  b.Picture(c, "Shield", At({0.5f, 1}, {0, -130}, {150, 150}),
            ui_art::IconBadge(Icon::Shield, 150, kAccent, kWhite));
  b.Label(c, "PolicyTitle", config.policyTitle, 64, kInk, At({0.5f, 1}, {0, -265}, {820, 90}));
  b.Label(c, "PolicyBody", config.policyBody, 38, kMuted, At({0.5f, 1}, {0, -400}, {800, 210}), false);
  engine::Button& link = b.Link(c, "PrivacyLink", At({0.5f, 0}, {0, 110}, {560, 70}), config.policyLink);
  // This link goes through the splash component, unlike the one on the loading screen, which has
  // its own PrivacyPolicyBtn.
  Bind(link, splash, &SplashPopup::VisitWebsite);
  // Just one of the two buttons is built, in the same place on the card. With the age gate there
  // is no accept button, and the answer goes through AgeRatingPopup instead of straight to
  // SplashPopup::Accept.
  if (config.ageGate) {
    BuildAgeGate(b, policy, c, splash, config);
  } else {
    engine::Button& accept =
        b.Btn(c, "AcceptButton", At({0.5f, 0}, {0, 250}, {640, 150}), kGo, config.acceptLabel, Icon::Check);
    Bind(accept, splash, &SplashPopup::Accept);
  }

  splash.PolicyPanel = &policy;
  splash.LoadingPanel = &loading;
  splash.LoadingBar = &bar;
}

// Fills root itself with the canvas, the component and the card. Everything hangs under that one
// object, because the retry handler removes the topmost object of the panel's hierarchy.
void BuildNoInternetPanel(GameObject& root, const ServicesFlowConfig& config) {
  Builder b(root.world());
  b.Canvas(root, kNoInternetSortOrder);
  NoInternetPanel& panel = root.AddComponent<NoInternetPanel>();
  // Set right after the component is added: it reads both flags when it starts, to pause, and
  // again when it is destroyed, to resume.
  panel.PauseTimeScale = config.pauseTimeScale;
  panel.MuteAudioListner = config.muteAudioListener;

  b.Dimmer(root.transform());
  GameObject& card = b.Card(root.transform(), "Card", {880, 940});
  Transform& c = card.transform();
  GameObject& badge =
      b.Picture(c, "Badge", At({0.5f, 1}, {0, -170}, {220, 220}), ui_art::Circle(220), kAccent);
  b.Label(badge.transform(), "Mark", "!", 150, kWhite, Fill());
  b.Label(c, "Title", config.noInternetTitle, 68, kInk, At({0.5f, 1}, {0, -350}, {800, 100}));
  b.Label(c, "Body", config.noInternetBody, 42, kMuted, At({0.5f, 0.5f}, {0, -40}, {760, 180}), false);
  engine::Button& retry =
      b.Btn(c, "RetryButton", At({0.5f, 0}, {0, 150}, {600, 150}), kAccent, config.retryLabel, Icon::Restart);
  Bind(retry, panel, &NoInternetPanel::Panel_RetryBtn);
}

// Builds two cards on one canvas, the stars and the thank-you page, with the second hidden.
// FakeReviewPanel receives both cards, the submit button and the lit stars; the close and OK
// buttons both lead to its ReviewPanel_Hide.
void BuildReviewPanel(GameObject& root, const ServicesFlowConfig& config) {
  Builder b(root.world());
  b.Canvas(root, kRatingSortOrder);
  FakeReviewPanel& panel = root.AddComponent<FakeReviewPanel>();
  b.Dimmer(root.transform());

  // Stars page.
  GameObject& rating = b.Card(root.transform(), "RatingPopup", {900, 980});
  Transform& r = rating.transform();
  engine::Button& close = b.Btn(r, "CloseButton", At({1, 1}, {-70, -70}, {96, 96}), kMuted, "X");
  Bind(close, panel, &FakeReviewPanel::ReviewPanel_Hide);
  b.Label(r, "Title", config.reviewTitle, 64, kInk, At({0.5f, 1}, {0, -190}, {760, 100}));
  b.Label(r, "Body", config.reviewBody, 42, kMuted, At({0.5f, 1}, {0, -300}, {760, 80}), false);
  constexpr float kStar = 140;
  for (int i = 0; i < 5; ++i) {
    // Centres the row on the third star: with a step of 156 the centres are -312, -156, 0, 156 and
    // 312, so the row is 764 wide on a card of 900.
    const float x = (static_cast<float>(i) - 2) * (kStar + 16);
    GameObject& slot = b.Node(r, "Star" + std::to_string(i + 1), At({0.5f, 0.5f}, {x, -30}, {kStar, kStar}));
    b.Img(slot, ui_art::IconSprite(Icon::Star, Px(kStar)), kTrack, true);
    engine::Button& button = slot.AddComponent<engine::Button>();
    engine::Ref<FakeReviewPanel> ref(&panel);
    // Copied into the handler, so each star reports its own number from 1 to 5 rather than the
    // loop's last value.
    const int count = i + 1;
    button.onClick.Add([ref, count] {
      if (ref) ref->Rate(count);
    });
    // The gold copy lies over the grey star and ignores presses, so a lit star can still be tapped
    // to change the rating.
    GameObject& lit =
        b.Picture(slot.transform(), "Lit", Fill(), ui_art::IconSprite(Icon::Star, Px(kStar)), kGold);
    lit.SetActive(false);
    // The order matters: entry 0 is the first star, the one whose button reports 1.
    panel.Stars.emplace_back(&lit);
  }
  engine::Button& submit =
      b.Btn(r, "SubmitButton", At({0.5f, 0}, {0, 150}, {600, 150}), kGo, config.reviewSubmitLabel);

  // Thank-you page.
  GameObject& thanks = b.Card(root.transform(), "ThanksPopup", {900, 820});
  thanks.SetActive(false);
  Transform& t = thanks.transform();
  b.Picture(t, "Check", At({0.5f, 1}, {0, -170}, {200, 200}),
            ui_art::IconBadge(Icon::Check, 200, kGo, kWhite));
  b.Label(t, "Title", config.thanksTitle, 68, kInk, At({0.5f, 1}, {0, -350}, {760, 100}));
  b.Label(t, "Body", config.thanksBody, 42, kMuted, At({0.5f, 0.5f}, {0, -60}, {760, 160}), false);
  engine::Button& ok = b.Btn(t, "OkButton", At({0.5f, 0}, {0, 130}, {520, 140}), kGo, "OK");
  Bind(ok, panel, &FakeReviewPanel::ReviewPanel_Hide);

  panel.RatingPopup = &rating;
  panel.ThanksPopup = &thanks;
  // The submit button has no handler here; the panel gets it by reference.
  panel.SubmitBtn = &submit;
}

// The component sits on the holder and the visible button on a child, so SettingsBtn can be
// switched off without deactivating ConsentSettings along with it.
ConsentSettings& BuildPrivacySettingsButton(Transform& parent, const ServicesFlowConfig& config) {
  Builder b(parent.gameObject().world());
  GameObject& holder = b.Node(parent, "PrivacySettings", At({0.5f, 0.5f}, {0, 0}, {640, 130}));
  ConsentSettings& settings = holder.AddComponent<ConsentSettings>();
  engine::Button& button =
      b.Btn(holder.transform(), "PrivacySettingsButton", At({0.5f, 0.5f}, {0, 0}, {640, 130}), kLink,
            config.privacySettingsLabel, Icon::Shield);
  Bind(button, settings, &ConsentSettings::OpenSettings);
  settings.SettingsBtn = &button.gameObject();
  return settings;
}

// Builds a corner button and the panel that it opens, with one button per ad operation. TestAds
// and the rewarded adapter both work through the given ads link, and each reports to its own
// counter line.
TestAds& BuildAdTestScreen(GameObject& root, AdsManagerLink& ads) {
  Builder b(root.world());
  b.Canvas(root, kTestScreenSortOrder);
  TestAds& test = root.AddComponent<TestAds>(ads);
  Transform& r = root.transform();

  // The corner button first, so that the open panel covers it.
  engine::Button& open = b.Btn(r, "AdsTestButton", At({1, 1}, {-110, -250}, {170, 100}), kMuted, "ADS");
  // Decided once, while building: without logs the corner button stays hidden, and with it the
  // only control here that opens the panel.
  open.gameObject().SetActive(AdConstants::UseLogs());

  GameObject& panel = b.Node(r, "TestPanel", Fill());
  b.Dimmer(panel.transform());
  GameObject& card = b.Card(panel.transform(), "Card", {980, 1560}, {0, 120});
  Transform& c = card.transform();
  b.Label(c, "Title", "Ad test screen", 60, kInk, At({0.5f, 1}, {0, -80}, {900, 90}));
  Text& counter =
      b.Label(c, "RewardCounter", "Reward Count : 0", 38, kMuted, At({0.5f, 1}, {0, -160}, {900, 60}));
  Text& adapterCounter =
      b.Label(c, "AdapterCounter", "Adapter rewards : 0", 38, kMuted, At({0.5f, 1}, {0, -220}, {900, 60}));
  engine::Ref<Text> counterRef(&counter);
  // A single assigned callback rather than a list of listeners; the text arrives ready to show.
  test.onRewardCounterChanged = [counterRef](const std::string& text) {
    if (counterRef) counterRef->SetText(text);
  };

  // One row of the table that drives the loop below; the label is also used as the button's object
  // name.
  struct Entry {
    const char* label;
    void (TestAds::*op)();
  };
  static const Entry kEntries[] = {
      {"Interstitial", &TestAds::ShowInterstitial},
      {"Rewarded", &TestAds::ShowRewarded},
      {"App Open", &TestAds::ShowAppOpen},
      {"Banner Show", &TestAds::BannerShow},
      {"Banner Hide", &TestAds::BannerHide},
      {"Banner Destroy", &TestAds::BannerDestroy},
      {"MREC Show", &TestAds::MrecShow},
      {"MREC Hide", &TestAds::MrecHide},
      {"MREC Destroy", &TestAds::MrecDestroy},
      {"Privacy Policy", &TestAds::ShowPrivacyPolicy},
      {"Reload Scene", &TestAds::ReloadScene},
      {"Review Panel", &TestAds::ShowReviewPanel},
  };
  // Lays the buttons out in two columns, with i / 2 as a whole-number row. Slot 0 is at (-230,
  // -330) and slot 11 at (230, -1080); the two extra buttons take slots 12 and 13 at -1230. An
  // eighth row at -1380 would run into the close button.
  auto slot = [](int i) {
    return At({0.5f, 1}, {i % 2 == 0 ? -230.0f : 230.0f, -330.0f - 150.0f * static_cast<float>(i / 2)},
              {440, 120});
  };
  int i = 0;
  for (const Entry& e : kEntries) {
    engine::Button& button = b.Btn(c, e.label, slot(i++), kLink, e.label);
    // The table's entry names the method, so adding an operation without arguments takes one line
    // in kEntries.
    Bind(button, test, e.op);
  }

  // A rewarded ad wired the way designers put one behind any button.
  engine::Button& adapterButton = b.Btn(c, "RewardedAdapter", slot(i++), kGo, "Adapter Reward");
  RewardedAdAdapter& adapter = adapterButton.gameObject().AddComponent<RewardedAdAdapter>(ads);
  adapter.PlacementName = "TestAds_Adapter";
  // Shared with the handler, which keeps the count alive after this function has returned.
  auto rewards = std::make_shared<int>(0);
  engine::Ref<Text> adapterRef(&adapterCounter);
  adapter.OnRewardComplete.Add([rewards, adapterRef] {
    ++*rewards;
    if (adapterRef) adapterRef->SetText("Adapter rewards : " + std::to_string(*rewards));
  });
  Bind(adapterButton, adapter, &RewardedAdAdapter::CallRewardedAd);

  engine::Button& oldRating = b.Btn(c, "OldRating", slot(i++), kGold, "Old Rating");
  oldRating.onClick.Add([] {
    // Looked up at each press, so the popup may be built after this screen, or not at all.
    if (FakeRating::instance) FakeRating::instance->ShowFakeRatingPanel();
  });

  engine::Ref<GameObject> panelRef(&panel);
  engine::Button& close = b.Btn(c, "CloseButton", At({0.5f, 0}, {0, 110}, {520, 130}), kAccent, "Close");
  close.onClick.Add([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });
  // Hidden only after its contents are in place; the corner button and the close button switch it
  // from then on.
  panel.SetActive(false);

  open.onClick.Add([panelRef] {
    if (panelRef) panelRef->SetActive(true);
  });
  return test;
}

// Builds the popup with the component on root and everything visible except the canvas under
// Popup. Hiding Popup therefore leaves FakeRating itself active, ready to be asked to show it
// again.
FakeRating& BuildFakeRatingPopup(GameObject& root) {
  Builder b(root.world());
  b.Canvas(root, kRatingSortOrder);
  FakeRating& rating = root.AddComponent<FakeRating>();
  GameObject& popup = b.Node(root.transform(), "Popup", Fill());
  b.Dimmer(popup.transform());
  GameObject& card = b.Card(popup.transform(), "Card", {900, 760});
  Transform& c = card.transform();
  b.Label(c, "Title", "Rate us!", 64, kInk, At({0.5f, 1}, {0, -130}, {760, 100}));
  constexpr float kStar = 130;
  engine::Ref<FakeRating> ref(&rating);
  for (int i = 0; i < 5; ++i) {
    // The same centred row with a step of 146: the centres run from -292 to 292.
    const float x = (static_cast<float>(i) - 2) * (kStar + 16);
    GameObject& slot = b.Node(c, "Star" + std::to_string(i + 1), At({0.5f, 0.5f}, {x, 10}, {kStar, kStar}));
    b.Img(slot, ui_art::IconSprite(Icon::Star, Px(kStar)), kTrack, true);
    const int count = i + 1;
    slot.AddComponent<engine::Button>().onClick.Add([ref, count] {
      if (ref) ref->Rate(count);
    });
    GameObject& lit =
        b.Picture(slot.transform(), "Lit", Fill(), ui_art::IconSprite(Icon::Star, Px(kStar)), kGold);
    lit.SetActive(false);
    // Kept in star order, as in the review panel, so the position in the list matches the number
    // passed to Rate.
    rating.stars.emplace_back(&lit);
  }
  engine::Button& submit = b.Btn(c, "Submit", At({0.5f, 0}, {0, 130}, {560, 140}), kGo, "Submit");
  rating.Submit = &submit;
  rating.Popup = &popup;
  popup.SetActive(false);
  return rating;
}

}  // namespace services_panels
