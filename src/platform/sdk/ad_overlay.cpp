/*
 * Keeps the simulated ads as records behind one mutex: the simulators add and change them, the
 * window takes copies to draw and reports taps, and time advances through Tick. Closing, folding
 * and clicking take the callback out of its record under the lock and run it after the lock is
 * released, so it can call back into the overlay without deadlocking. Banners and full-screen ads
 * draw their ids from one counter.
 */
#include "platform/sdk/ad_overlay.h"

#include <algorithm>

namespace sdk {

const char* ToString(PlaceholderFormat f) {
  switch (f) {
    case PlaceholderFormat::Banner:
      return "Banner";
    case PlaceholderFormat::MRec:
      return "MREC";
    case PlaceholderFormat::Interstitial:
      return "Interstitial";
    case PlaceholderFormat::Rewarded:
      return "Rewarded";
    case PlaceholderFormat::AppOpen:
      return "App Open";
    case PlaceholderFormat::ConsentForm:
      return "Consent Form";
  }
  // Reached only when f holds a value outside the enumerators.
  return "Ad";
}

std::string BannerPlaceholder::Label() const {
  std::string label = network + " " + (collapsible ? "Collapsible Banner" : ToString(format));
  label += " (" + position + ")";
  if (!loaded) label += " - loading";
  return label;
}

std::string FullScreenPlaceholder::Label() const {
  // Say what the placeholder does: one that closes by itself (the simulators' default) can still be
  // closed early with its X.
  const std::string closing = autoClose ? "closes by itself, or tap X to close now" : "tap X to close";
  if (format == PlaceholderFormat::ConsentForm)
    return network + " " + ToString(format) + "\nYour privacy choices - " + closing;
  return network + " " + ToString(format) + " ad - " + closing;
}

std::uint64_t AdOverlay::AddBanner(BannerPlaceholder placeholder, std::function<void()> clicked) {
  std::lock_guard lock(mutex_);
  // Overwrites any id the caller filled in. The counter starts at 1, so 0 never names a banner.
  placeholder.id = nextId_++;
  banners_.push_back({std::move(placeholder), std::move(clicked), nullptr, 0, 0, false});
  return banners_.back().p.id;
}

// `change` runs with the mutex held, and the mutex is not recursive: it must only edit the
// placeholder and never call the overlay. An unknown id does nothing.
void AdOverlay::UpdateBanner(std::uint64_t id, const std::function<void(BannerPlaceholder&)>& change) {
  std::lock_guard lock(mutex_);
  for (auto& b : banners_)
    if (b.p.id == id) change(b.p);
}

void AdOverlay::RemoveBanner(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(banners_, [id](const BannerRecord& b) { return b.p.id == id; });
}

void AdOverlay::ExpandBanner(std::uint64_t id, double seconds, std::function<void()> folded) {
  std::lock_guard lock(mutex_);
  for (auto& b : banners_) {
    if (b.p.id != id) continue;
    b.p.expanded = true;
    b.folded = std::move(folded);
    b.foldAfter = seconds;
    b.expandedFor = 0;
    b.clockStarted = false;
  }
}

bool AdOverlay::ShowFullScreen(FullScreenPlaceholder placeholder, std::function<void(double)> closed) {
  std::lock_guard lock(mutex_);
  // On refusal `closed` is dropped without being called and no id is used up.
  if (fullScreen_) return false;
  placeholder.id = nextId_++;
  placeholder.elapsed = 0;
  fullScreen_ = FullScreenRecord{std::move(placeholder), std::move(closed), false};
  return true;
}

std::vector<BannerPlaceholder> AdOverlay::Banners() const {
  std::lock_guard lock(mutex_);
  std::vector<BannerPlaceholder> out;
  out.reserve(banners_.size());
  for (auto& b : banners_) out.push_back(b.p);
  return out;
}

std::optional<FullScreenPlaceholder> AdOverlay::FullScreen() const {
  std::lock_guard lock(mutex_);
  if (!fullScreen_) return std::nullopt;
  return fullScreen_->p;
}

bool AdOverlay::PressClose() {
  std::function<void(double)> closed;
  std::function<void()> folded;
  double elapsed = 0;
  {
    std::lock_guard lock(mutex_);
    if (fullScreen_) {
      closed = std::move(fullScreen_->closed);
      elapsed = fullScreen_->p.elapsed;
      // Emptied before the callback runs, so `closed` can show the next full-screen ad without
      // being refused.
      fullScreen_.reset();
    } else {
      for (auto& b : banners_) {
        if (!b.p.expanded) continue;
        b.p.expanded = false;
        folded = std::move(b.folded);
        b.folded = nullptr;
        // One press folds at most one banner, the earliest added that is expanded.
        break;
      }
      if (!folded) return false;
    }
  }
  if (closed) closed(elapsed);
  if (folded) folded();
  return true;
}

// Looks the banner up again by id, since the window works from copies that may be out of date. The
// callback is copied, not moved, because the banner stays and can be tapped again.
bool AdOverlay::ClickBanner(std::uint64_t id) {
  std::function<void()> clicked;
  {
    std::lock_guard lock(mutex_);
    for (auto& b : banners_)
      if (b.p.id == id && b.p.visible && b.p.loaded) clicked = b.clicked;
  }
  if (!clicked) return false;
  clicked();
  return true;
}

void AdOverlay::Tick(double now) {
  std::function<void(double)> closed;
  double elapsed = 0;
  std::vector<std::function<void()>> folded;
  {
    std::lock_guard lock(mutex_);
    // The first Tick has no earlier time to measure from and counts as 0; a clock that steps
    // backwards also counts as 0.
    const double dt = lastTick_ < 0 ? 0 : std::max(0.0, now - lastTick_);
    lastTick_ = now;
    if (fullScreen_) {
      // With a duration of 5, an ad shown between ticks at 10 and 12 starts its clock at 12 with
      // elapsed 0, and a tick at 17 closes it with 5.
      if (fullScreen_->clockStarted) fullScreen_->p.elapsed += dt;
      fullScreen_->clockStarted = true;
      if (fullScreen_->p.autoClose && fullScreen_->p.elapsed >= fullScreen_->p.duration) {
        closed = std::move(fullScreen_->closed);
        elapsed = fullScreen_->p.elapsed;
        fullScreen_.reset();
      }
    }
    for (auto& b : banners_) {
      if (!b.p.expanded) continue;
      if (b.clockStarted) b.expandedFor += dt;
      b.clockStarted = true;
      if (b.expandedFor >= b.foldAfter) {
        b.p.expanded = false;
        if (b.folded) folded.push_back(std::move(b.folded));
        b.folded = nullptr;
      }
    }
  }
  if (closed) closed(elapsed);
  for (auto& f : folded) f();
}

PixelRect AdOverlay::Place(const BannerPlaceholder& p, float screenWidth, float screenHeight,
                           float pixelsPerDp) {
  PixelRect r;
  // At 2 pixels per dp on a 1080 x 1920 screen, a 320 x 50 banner is 640 x 100, or 640 x 200
  // expanded. Centred it gets x = 220; anchored to the top, unexpanded, y = 1820.
  r.width = p.widthDp <= 0 ? screenWidth : std::min(screenWidth, p.widthDp * pixelsPerDp);
  // Expanded, a collapsible banner doubles its height: over the lower edge of the game, short of
  // the buttons a menu keeps above a banner's strip.
  r.height = std::min(screenHeight, p.heightDp * pixelsPerDp * (p.expanded ? kExpandedScale : 1.0f));
  r.x = p.anchorX < 0 ? 0 : p.anchorX > 0 ? screenWidth - r.width : (screenWidth - r.width) * 0.5f;
  r.y = p.anchorY < 0 ? 0 : p.anchorY > 0 ? screenHeight - r.height : (screenHeight - r.height) * 0.5f;
  return r;
}

}  // namespace sdk
