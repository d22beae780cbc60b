// Draws what the simulated ad networks have on screen: banners and the MREC as labelled placeholders at
// their positions, and a full-screen ad as a labelled card with a close button. Lives on a surviving
// object above every other canvas; taps on it reach the simulators.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/button.h"

namespace engine {
class GameObject;
class Text;
class UiRect;
}  // namespace engine
namespace sdk {
class AdOverlay;
}

namespace app {

class AdOverlayView : public engine::Component {
 public:
  std::shared_ptr<sdk::AdOverlay> overlay;

  // Builds the view on a new surviving object.
  static AdOverlayView& Create(engine::World& world, std::shared_ptr<sdk::AdOverlay> overlay);
  // The full-screen placeholder's close button (inactive while no placeholder is up).
  engine::Button* closeButton() const { return closeButton_.get(); }
  // The collapse tab of the banner slot now showing an expanded collapsible banner, or null.
  engine::Button* collapseButton() const;

 protected:
  void OnLateUpdate() override;

 private:
  struct Slot {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::UiRect> rect;
    engine::Ref<engine::Text> label;
    // The tab on the expanded part of a collapsible banner that folds it.
    engine::Ref<engine::GameObject> collapse;
    engine::Ref<engine::UiRect> collapseRect;
    std::uint64_t id = 0;
  };
  std::vector<Slot> banners_;
  engine::Ref<engine::GameObject> fullScreen_;
  engine::Ref<engine::Text> fullLabel_;
  engine::Ref<engine::Text> fullTimer_;
  engine::Ref<engine::Button> closeButton_;
};

}  // namespace app
