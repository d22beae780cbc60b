/*
 * Draws placeholder banners and a full-screen ad from the state that an sdk::AdOverlay reports.
 * Create builds the whole object tree once with the ads hidden, and OnLateUpdate then copies the
 * overlay's state into it each frame without creating anything. Taps travel the other way: a
 * banner passes its id to ClickBanner, while the collapse tab and the close button both call
 * PressClose. The id in each slot joins the two paths, with 0 marking a slot that shows no banner.
 */
#include "app/ad_overlay_view.h"

#include <cstdio>

#include "platform/engine/core/world.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/sdk/ad_overlay.h"

namespace app {
namespace {

using namespace engine;

// Width of the layout space: positions and sizes here are in these units, not in device pixels.
constexpr float kReferenceWidth = 1080;
// A 1080-pixel-wide phone has about 2.6 pixels per density-independent pixel.
constexpr float kPixelsPerDp = 2.625f;
constexpr int kBannerSlots = 4;

GameObject& Rect(World& world, const char* name, Transform& parent, const UiRectDef& def) {
  GameObject& o = world.CreateObject(name, &parent);
  o.AddComponent<UiRect>(def);
  return o;
}

Text& Label(World& world, Transform& parent, const char* text, float size, Color color) {
  GameObject& o =
      Rect(world, "Label", parent, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  Text& t = o.AddComponent<Text>(text);
  t.fontSize = size;
  t.bold = true;
  t.color = color;
  t.wrap = true;
  // Lets a tap pass through the text to the button that the label covers.
  t.raycastTarget = false;
  return t;
}

}  // namespace

AdOverlayView& AdOverlayView::Create(World& world, std::shared_ptr<sdk::AdOverlay> overlay) {
  GameObject& root = world.CreateObject("AdOverlay");
  world.DontDestroyOnLoad(root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortOrder = 1000;
  // Scaling follows the width alone, which matches the scale OnLateUpdate derives from the screen
  // width.
  canvas.matchWidthOrHeight = 0;
  AdOverlayView& view = root.AddComponent<AdOverlayView>();
  view.overlay = std::move(overlay);

  for (int i = 0; i < kBannerSlots; ++i) {
    // Anchor and pivot at the bottom left make anchoredPosition the offset of the banner's
    // lower-left corner from the screen's, as OnLateUpdate expects. The 10 by 10 size is replaced
    // before the slot is first shown.
    GameObject& b = Rect(world, "BannerPlaceholder", root.transform(),
                         {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {10, 10}});
    Image& img = b.AddComponent<Image>();
    img.color = Color{0.12f, 0.12f, 0.14f, 0.92f};
    Button& button = b.AddComponent<Button>();
    Slot slot;
    slot.object = Ref<GameObject>(b);
    slot.rect = Ref<UiRect>(b.GetComponent<UiRect>());
    slot.label = Ref<Text>(Label(world, b.transform(), "Ad", 30, Color{1, 0.85f, 0.3f, 1}));
    // The position this slot takes when it is pushed at the end of the pass. The click handler
    // looks the slot up by it, so it reads the id of whichever banner the slot shows at the time
    // of the tap.
    const std::size_t index = view.banners_.size();
    button.onClick.Add([&view, index] {
      if (view.overlay && view.banners_[index].id) view.overlay->ClickBanner(view.banners_[index].id);
    });
    // A real collapsible banner carries a chevron tab on its expanded part: one tap folds it back to the
    // plain strip, so the game under it is reachable again at once.
    GameObject& tab = Rect(world, "Collapse", b.transform(),
                           {.anchorMin = {1, 1},
                            .anchorMax = {1, 1},
                            .pivot = {1, 0},
                            .anchoredPosition = {-24, 0},
                            .sizeDelta = {150, 92}});
    tab.AddComponent<Image>().color = Color{0.12f, 0.12f, 0.14f, 0.97f};
    Label(world, tab.transform(), "v", 64, Color::White());
    tab.AddComponent<Button>().onClick.Add([&view] {
      if (view.overlay) view.overlay->PressClose();
    });
    tab.SetActive(false);
    slot.collapse = Ref<GameObject>(tab);
    slot.collapseRect = Ref<UiRect>(tab.GetComponent<UiRect>());
    b.SetActive(false);
    view.banners_.push_back(slot);
  }

  GameObject& full = Rect(world, "FullScreenAd", root.transform(),
                          {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  full.AddComponent<Image>().color = Color{0.05f, 0.06f, 0.10f, 0.97f};
  GameObject& card = Rect(world, "Card", full.transform(), {.sizeDelta = {860, 900}});
  card.AddComponent<Image>().color = Color{0.22f, 0.36f, 0.75f, 1};
  view.fullLabel_ = Ref<Text>(Label(world, card.transform(), "Advertisement", 54, Color::White()));
  GameObject& timer = Rect(
      world, "Timer", full.transform(),
      {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .anchoredPosition = {0, 260}, .sizeDelta = {700, 90}});
  view.fullTimer_ = Ref<Text>(timer.AddComponent<Text>(""));
  view.fullTimer_->fontSize = 40;
  view.fullTimer_->color = Color{0.85f, 0.85f, 0.9f, 1};
  GameObject& close = Rect(world, "Close", full.transform(),
                           {.anchorMin = {1, 1},
                            .anchorMax = {1, 1},
                            .pivot = {1, 1},
                            .anchoredPosition = {-40, -120},
                            .sizeDelta = {140, 140}});
  close.AddComponent<Image>().color = Color{0.95f, 0.95f, 0.95f, 1};
  Label(world, close.transform(), "X", 72, Color{0.1f, 0.1f, 0.1f, 1});
  Button& closeButton = close.AddComponent<Button>();
  closeButton.onClick.Add([&view] {
    if (view.overlay) view.overlay->PressClose();
  });
  view.closeButton_ = Ref<Button>(closeButton);
  // Stays hidden until the overlay reports a full-screen ad.
  full.SetActive(false);
  view.fullScreen_ = Ref<GameObject>(full);
  return view;
}

// Gives the tab of the first slot showing an expanded banner, or null when there is none. The
// hierarchy check matters because hiding a banner leaves its tab's own active flag unchanged.
engine::Button* AdOverlayView::collapseButton() const {
  for (const Slot& slot : banners_)
    if (slot.id && slot.collapse && slot.collapse->activeInHierarchy())
      return slot.collapse->GetComponent<Button>();
  return nullptr;
}

void AdOverlayView::OnLateUpdate() {
  if (!overlay) return;
  const float scale = static_cast<float>(Screen::width()) / kReferenceWidth;
  // Screen height in layout units: 540 by 1200 pixels gives scale 0.5 and height 2400. The fixed
  // 1920 avoids a division by zero when the width is 0.
  const float refHeight = scale > 0 ? static_cast<float>(Screen::height()) / scale : 1920;

  std::vector<sdk::BannerPlaceholder> banners = overlay->Banners();
  // Slots fill from the front, so a banner may move to another slot when an earlier one
  // disappears. That is why the id, place and text are all written again each frame.
  std::size_t used = 0;
  for (const sdk::BannerPlaceholder& b : banners) {
    // Hidden banners take no slot, and visible ones beyond the last slot are not drawn.
    if (!b.visible || used >= banners_.size()) continue;
    Slot& slot = banners_[used++];
    slot.id = b.id;
    sdk::PixelRect r = sdk::AdOverlay::Place(b, kReferenceWidth, refHeight, kPixelsPerDp);
    slot.rect->anchoredPosition = {r.x, r.y};
    slot.rect->sizeDelta = {r.width, r.height};
    slot.label->SetText(b.Label());
    slot.object->SetActive(true);
    // The tab stands on the edge that faces the game: above a bottom banner, below a top one.
    const bool top = b.anchorY > 0;
    // Anchor and pivot take opposite ends so that the tab sits outside the banner. For a bottom
    // banner, anchor y 1 and pivot y 0 put the tab's lower edge on the banner's top edge; a top
    // banner reverses both.
    slot.collapseRect->anchorMin = slot.collapseRect->anchorMax = {1, top ? 0.0f : 1.0f};
    slot.collapseRect->pivot = {1, top ? 1.0f : 0.0f};
    slot.collapse->SetActive(b.expanded);
  }
  // Clearing the id as well as hiding the object keeps ClickBanner and collapseButton from using a
  // banner that is gone.
  for (std::size_t i = used; i < banners_.size(); ++i) {
    banners_[i].id = 0;
    banners_[i].object->SetActive(false);
  }

  std::optional<sdk::FullScreenPlaceholder> full = overlay->FullScreen();
  fullScreen_->SetActive(full.has_value());
  if (full) {
    fullLabel_->SetText(full->Label());
    char buf[96];
    // The remaining time is held at 0 once elapsed passes duration, and is rounded to whole
    // seconds: duration 5 and elapsed 1.6 leave 3.4, shown as 3.
    std::snprintf(buf, sizeof buf, "closes in %.0f s", std::max(0.0, full->duration - full->elapsed));
    fullTimer_->SetText(full->autoClose ? buf : "tap X to close");
  }
}

}  // namespace app
