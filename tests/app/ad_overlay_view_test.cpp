// The game window's view of the simulated ads: an expanded collapsible banner carries the collapse tab
// of a real one, and a tap on it folds the banner.
#include "app/ad_overlay_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/world.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/sdk/ad_overlay.h"

namespace {

TEST(AdOverlayView, AnExpandedCollapsibleBannerFoldsAtATapOnItsCollapseTab) {
  engine::World world;
  engine::UiSystem& ui = world.AddSystem<engine::UiSystem>(world);
  ui.SetScreenSize(engine::Screen::width(), engine::Screen::height());
  auto overlay = std::make_shared<sdk::AdOverlay>();
  app::AdOverlayView& view = app::AdOverlayView::Create(world, overlay);

  sdk::BannerPlaceholder banner;
  banner.network = "Direct";
  banner.position = "Bottom";
  banner.widthDp = 0;
  banner.heightDp = 61;
  banner.visible = banner.loaded = banner.collapsible = true;
  const std::uint64_t id = overlay->AddBanner(banner);
  world.Step(1.0f / 60);
  EXPECT_EQ(view.collapseButton(), nullptr) << "a folded banner has no tab";

  bool folded = false;
  overlay->ExpandBanner(id, 60, [&] { folded = true; });
  world.Step(1.0f / 60);
  engine::Button* tab = view.collapseButton();
  ASSERT_NE(tab, nullptr);
  // The tab stands on the banner's top edge, where the game's side of the screen begins.
  const engine::ScreenRect tabRect = tab->gameObject().GetComponent<engine::UiRect>()->screenRect();
  const engine::ScreenRect bannerRect =
      tab->transform().parent()->gameObject().GetComponent<engine::UiRect>()->screenRect();
  EXPECT_NEAR(tabRect.min.y, bannerRect.max.y, 1.0f);

  const engine::Vec2 at = tabRect.center();
  ui.PointerDown(0, at);
  ui.PointerUp(0, at);
  world.Step(1.0f / 60);
  EXPECT_TRUE(folded);
  EXPECT_FALSE(overlay->Banners()[0].expanded);
  EXPECT_TRUE(overlay->Banners()[0].visible) << "folded, the strip stays";
  EXPECT_EQ(view.collapseButton(), nullptr);
}

}  // namespace
