// What the simulated ad networks have on screen, for the game window to draw: banners and MRECs as
// labelled placeholders at their positions, and at most one full-screen ad as a labelled placeholder
// with a close button. The window calls PressClose() when its button is hit; Tick() closes a
// full-screen ad by itself after its duration when auto-close is on (headless runs) and folds the
// expanded part of a collapsible banner. Close callbacks run on the thread that calls Tick or
// PressClose, without the overlay's lock held. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class PlaceholderFormat { Banner, MRec, Interstitial, Rewarded, AppOpen, ConsentForm };
const char* ToString(PlaceholderFormat f);

struct BannerPlaceholder {
  std::uint64_t id = 0;
  std::string network;  // "Mediation" or "Direct"
  PlaceholderFormat format = PlaceholderFormat::Banner;
  std::string unit;      // masked
  std::string position;  // in the network's own terms, e.g. "BottomCenter"
  int anchorX = 0;       // -1 left, 0 centre, 1 right
  int anchorY = -1;      // -1 bottom, 0 centre, 1 top
  int widthDp = 320;     // 0: the full screen width
  int heightDp = 50;
  bool visible = false;
  bool loaded = false;
  bool collapsible = false;
  bool expanded = false;  // a collapsible banner showing its expanded part
  std::string Label() const;
};

struct FullScreenPlaceholder {
  std::uint64_t id = 0;
  std::string network;
  PlaceholderFormat format = PlaceholderFormat::Interstitial;
  std::string unit;  // masked
  double elapsed = 0;
  double duration = 0;
  bool autoClose = true;
  std::string Label() const;
};

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;  // origin bottom-left
};

class AdOverlay {
 public:
  // ---- the simulators ----
  std::uint64_t AddBanner(BannerPlaceholder placeholder, std::function<void()> clicked = nullptr);
  void UpdateBanner(std::uint64_t id, const std::function<void(BannerPlaceholder&)>& change);
  void RemoveBanner(std::uint64_t id);
  // Shows the expanded part of a collapsible banner; `folded` runs once it closes (after `seconds` of
  // Tick time with auto-close, or at PressClose).
  void ExpandBanner(std::uint64_t id, double seconds, std::function<void()> folded);
  // False (and nothing changes) while another full-screen ad is up. `closed` gets the seconds it was up.
  bool ShowFullScreen(FullScreenPlaceholder placeholder, std::function<void(double elapsed)> closed);

  // ---- the game window ----
  std::vector<BannerPlaceholder> Banners() const;
  std::optional<FullScreenPlaceholder> FullScreen() const;
  // Closes the full-screen ad, or else folds an expanded banner. False when there was nothing to close.
  bool PressClose();
  // A tap on a banner placeholder.
  bool ClickBanner(std::uint64_t id);
  // Advances the overlay's clock (seconds, any origin; real time).
  void Tick(double now);
  // How much taller a collapsible banner is while its expanded part shows.
  static constexpr float kExpandedScale = 2.0f;
  // Where a placeholder sits on a screen of the given pixel size.
  static PixelRect Place(const BannerPlaceholder& p, float screenWidth, float screenHeight,
                         float pixelsPerDp);

 private:
  struct BannerRecord {
    BannerPlaceholder p;
    std::function<void()> clicked;
    std::function<void()> folded;
    double foldAfter = 0;
    double expandedFor = 0;
    bool clockStarted = false;
  };
  // A placeholder's time starts at the first Tick after it appeared, so a long gap before it was shown
  // never counts as time on screen.
  struct FullScreenRecord {
    FullScreenPlaceholder p;
    std::function<void(double)> closed;
    bool clockStarted = false;
  };

  mutable std::mutex mutex_;
  std::vector<BannerRecord> banners_;
  std::optional<FullScreenRecord> fullScreen_;
  std::uint64_t nextId_ = 1;
  double lastTick_ = -1;
};

}  // namespace sdk
