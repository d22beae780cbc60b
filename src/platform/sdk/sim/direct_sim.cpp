/*
 * Plays the direct ad network on the desktop: a call is journaled, its outcome comes from the
 * configuration and a seeded dice, and the answer is posted to one worker thread. DirectSim owns
 * the shared Core, while the ads it hands out hold it weakly, so an ad that outlives the simulator
 * stops journaling and raising events. Full-screen loads go through LoadFull and fail until
 * Initialize has finished; banner loads carry a generation number that lets a newer load or
 * Destroy cancel older ones. The overlay draws the placeholders and reports clicks and closing.
 * Handlers run on the worker with no ad or core lock held.
 */
#include "platform/sdk/sim/direct_sim.h"

#include <algorithm>
#include <tuple>

#include "platform/sdk/redactor.h"

namespace sdk {

using std::chrono::milliseconds;

// State shared by the simulator and its ads. The mutex guards the two start-up flags and the
// request configuration; the journal, overlay and control are used without it.
struct DirectSim::Core {
  explicit Core(SimEnvironment e)
      : env(std::move(e)), dice(env.control->Read([](const SimConfig& c) { return c.seed; })) {}

  void Journal(std::string_view event, const nlohmann::json& fields = nullptr) const {
    env.journal->Append("direct", event, fields);
  }
  nlohmann::json Extras(const AdRequest& request) const {
    // Starts as an explicit object so that a request without extras is journaled as an empty
    // object and not as null.
    nlohmann::json extras = nlohmann::json::object();
    for (auto& [k, v] : request.extras) extras[k] = v;
    return extras;
  }
  // Read again for each payment, so a changed revenue setting shows in the next paid event without
  // a new load.
  AdValue Value() const {
    return env.control->Read([](const SimConfig& c) {
      return AdValue{c.directRevenueMicros, c.directCurrency, 1};
    });
  }

  // Must stay ahead of dice: members are built in declaration order, and the seed for dice is read
  // through env.control.
  SimEnvironment env;
  SimDice dice;
  mutable std::mutex mutex;
  bool initialized = false;
  bool initializing = false;
  RequestConfiguration configuration;
  // Last member: joined first on destruction, while everything its tasks touch is still alive.
  SimWorker worker{"direct-sim"};
};

namespace {

// Turns a position into overlay anchors: x runs from -1 (left) to 1 (right), y from -1 (bottom) to
// 1 (top). BottomLeft, for example, gives -1, -1, and Center gives 0, 0. Used both when the view
// is attached and when it is moved.
void Anchor(AdmobAdPosition p, BannerPlaceholder& b) {
  switch (p) {
    case AdmobAdPosition::Top:
      b.anchorX = 0, b.anchorY = 1;
      break;
    case AdmobAdPosition::Bottom:
      b.anchorX = 0, b.anchorY = -1;
      break;
    case AdmobAdPosition::TopLeft:
      b.anchorX = -1, b.anchorY = 1;
      break;
    case AdmobAdPosition::TopRight:
      b.anchorX = 1, b.anchorY = 1;
      break;
    case AdmobAdPosition::BottomLeft:
      b.anchorX = -1, b.anchorY = -1;
      break;
    case AdmobAdPosition::BottomRight:
      b.anchorX = 1, b.anchorY = -1;
      break;
    case AdmobAdPosition::Center:
      b.anchorX = 0, b.anchorY = 0;
      break;
  }
  b.position = ToString(p);
}

// A banner whose lifetime is shared with its queued tasks: Post keeps the view alive until the
// task has run, while overlay handlers hold it weakly. mutex_ guards the load and visibility state
// and is released before events fire, because it is not recursive and a handler may call back into
// the view.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  SimBannerView(std::weak_ptr<DirectSim::Core> core, std::string unit, AdSize size, AdmobAdPosition position)
      : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}
  ~SimBannerView() override { RemoveFromOverlay(); }

  // Separate from construction: the overlay's click handler needs a weak reference to the view.
  void Attach() {
    auto c = core_.lock();
    if (!c) return;
    const AdSize size = size_;
    const AdmobAdPosition position = position_;
    BannerPlaceholder p;
    p.network = "Direct";
    // The overlay gets the masked unit; the journal calls are given the unit as it was passed in.
    p.unit = Redactor::Mask(unit_);
    p.widthDp = size.width;
    p.heightDp = size.height;
    // The network shows a banner view as soon as it holds an ad, unless it was hidden.
    p.visible = true;
    Anchor(position, p);
    std::weak_ptr<SimBannerView> weak = weak_from_this();
    // A click may arrive after the last owner has let go of the view, hence the weak reference.
    // The raw pointer inside the posted task is valid because Post captures a shared reference
    // next to it.
    overlayId_ = c->env.overlay->AddBanner(p, [weak] {
      if (auto view = weak.lock()) view->Post([v = view.get()] { v->clicked.Invoke(); });
    });
    visible_ = true;
  }

  void LoadAd(const AdRequest& request) override {
    auto c = core_.lock();
    if (!c) return;
    std::uint64_t generation;
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      request_ = request;
      // A new number makes any load or refresh still queued for the previous request stale;
      // FinishLoad compares it and drops out. Without it two refresh chains would run side by
      // side.
      generation = ++generation_;
      // Set again for each LoadAd, so a collapsible ad expands once per request and not on its
      // refreshes.
      firstLoadOfRequest_ = true;
    }
    c->Journal("banner_load", {{"unit", unit_}, {"extras", c->Extras(request)}});
    ScheduleLoad(generation, c->env.Latency());
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  void Destroy() override {
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      destroyed_ = true;
      // Stales the queued loads. This is also what ends a refresh chain: each queued refresh keeps
      // the view alive, so letting go of the pointer alone does not stop it.
      ++generation_;
    }
    RemoveFromOverlay();
    if (auto c = core_.lock()) c->Journal("banner_destroy", {{"unit", unit_}});
  }
  void SetPosition(AdmobAdPosition position) override {
    auto c = core_.lock();
    if (!c || isDestroyed()) return;
    // Moves the placeholder only; the loaded ad, its visibility and the refresh chain stay as they
    // are.
    c->env.overlay->UpdateBanner(overlayId_, [position](BannerPlaceholder& p) { Anchor(position, p); });
    c->Journal("banner_set_position", {{"unit", unit_}, {"position", ToString(position)}});
  }
  bool IsCollapsible() const override {
    std::lock_guard lock(mutex_);
    return collapsible_;
  }
  const std::string& adUnitId() const override { return unit_; }

 private:
  bool isDestroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
  }
  void RemoveFromOverlay() {
    if (auto c = core_.lock()) c->env.overlay->RemoveBanner(overlayId_);
  }
  // Queues f on the worker and keeps the view alive until it has run, so f may capture this. A
  // negative delay, the default, stands for the configured latency; zero is a real delay and is
  // passed on. Once the core is gone nothing is queued.
  template <class F>
  void Post(F f, milliseconds delay = milliseconds(-1)) {
    auto c = core_.lock();
    if (!c) return;
    if (delay.count() < 0) delay = c->env.Latency();
    c->worker.Post([self = shared_from_this(), f = std::move(f)] { f(); }, delay);
  }
  void SetVisible(bool visible) {
    auto c = core_.lock();
    if (!c) return;
    bool pay = false;
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      visible_ = visible;
      // An ad that was filled while hidden is paid when it is first shown. Load while hidden, then
      // Show, Hide, Show: the first Show pays and clears the flag, the second pays nothing until
      // another hidden refill sets it again.
      if (visible && loaded_ && impressionDue_) pay = true, impressionDue_ = false;
    }
    c->env.overlay->UpdateBanner(overlayId_, [visible](BannerPlaceholder& p) { p.visible = visible; });
    c->Journal(visible ? "banner_show" : "banner_hide", {{"unit", unit_}});
    // Show may be called from any thread, so the payment goes through the worker to keep paid
    // events on that thread.
    if (pay) Post([this] { Pay(); });
  }
  void ScheduleLoad(std::uint64_t generation, milliseconds delay) {
    Post([this, generation] { FinishLoad(generation); }, delay);
  }
  // Raises paid directly, so it must be called on the worker: FinishLoad is already there, and
  // SetVisible posts it.
  void Pay() {
    auto c = core_.lock();
    if (!c) return;
    const AdValue value = c->Value();
    c->Journal("banner_paid",
               {{"unit", unit_}, {"valueMicros", value.valueMicros}, {"currency", value.currencyCode}});
    paid.Invoke(value);
  }
  // Runs on the worker.
  void FinishLoad(std::uint64_t generation) {
    auto c = core_.lock();
    if (!c) return;
    auto [fill, collapsibleFill, refresh, expandSeconds] = c->env.control->Read([](const SimConfig& s) {
      return std::tuple{s.admobBanner.fill, s.collapsible, s.directBannerRefreshSeconds,
                        s.collapsibleSeconds};
    });
    // The roll comes before the stale check, so a superseded load rolls the dice too. Moving it
    // below the check would change which later loads fill for a given seed.
    const bool filled = c->dice.Roll(fill);
    bool pay = false, expand = false, collapsible = false;
    {
      std::lock_guard lock(mutex_);
      // Destroyed, or overtaken by a newer LoadAd: no event is raised and no refresh is scheduled,
      // so this chain ends here.
      if (destroyed_ || generation != generation_) return;
      if (filled) {
        const bool asked = request_.extras.count("collapsible") > 0;
        // Needs both sides: the request must carry the collapsible extra, whatever its value, and
        // the configuration must supply such ads.
        collapsible_ = asked && collapsibleFill;
        expand = collapsible_ && firstLoadOfRequest_;
        // Cleared on a fill only. If the first load finds no ad and the refresh does, that refresh
        // still expands.
        firstLoadOfRequest_ = false;
        collapsible = collapsible_;
        loaded_ = true;
        // Either the impression counts now or it is owed until SetVisible(true); the two are
        // exclusive, so one fill is never paid twice.
        impressionDue_ = !visible_;
        pay = visible_;
      }
    }
    if (filled) {
      c->env.overlay->UpdateBanner(overlayId_, [&](BannerPlaceholder& p) {
        p.loaded = true;
        p.collapsible = collapsible;
      });
      if (expand) {
        std::weak_ptr<SimBannerView> weak = weak_from_this();
        // The fold is reported later through the worker. That thread is still busy with this task,
        // so fullScreenContentClosed cannot overtake the fullScreenContentOpened raised below.
        c->env.overlay->ExpandBanner(overlayId_, expandSeconds, [weak] {
          if (auto view = weak.lock())
            view->Post([v = view.get()] {
              if (auto core = v->core_.lock()) core->Journal("banner_collapsed", {{"unit", v->unit_}});
              v->fullScreenContentClosed.Invoke();
            });
        });
      }
      c->Journal("banner_loaded", {{"unit", unit_}, {"collapsible", collapsible}});
      // Handlers see a fixed order within this one task: loaded, then opened if the ad expands,
      // then paid if the view is visible.
      loaded.Invoke();
      if (expand) fullScreenContentOpened.Invoke();
      if (pay) Pay();
    } else {
      // A failed refresh leaves loaded_ and the placeholder untouched, so an ad that was already
      // on screen stays there.
      c->Journal("banner_load_failed", {{"unit", unit_}});
      loadFailed.Invoke(AdError{3, "No fill"});
    }
    // Runs after a failure as well, so an empty answer is retried at the normal interval. The
    // generation is passed on unchanged, which keeps the chain valid until LoadAd or Destroy
    // raises it. Zero or less turns refresh off.
    if (refresh > 0) ScheduleLoad(generation, SecondsAsDelay(refresh));
  }

  std::weak_ptr<DirectSim::Core> core_;
  std::string unit_;
  AdSize size_;
  AdmobAdPosition position_;
  std::uint64_t overlayId_ = 0;
  mutable std::mutex mutex_;
  AdRequest request_;
  std::uint64_t generation_ = 0;
  bool firstLoadOfRequest_ = false;
  bool destroyed_ = false;
  bool loaded_ = false;
  bool visible_ = false;
  // True while a filled ad waits for its first showing; SetVisible turns it into one paid event.
  bool impressionDue_ = false;
  bool collapsible_ = false;
};

enum class FullKind { Interstitial, Rewarded, AppOpen };

const char* Name(FullKind k) {
  return k == FullKind::Interstitial ? "interstitial" : k == FullKind::Rewarded ? "rewarded" : "app_open";
}

// A full-screen ad that can be shown once. Base supplies the events and the public interface, and
// the derived classes only choose what Show passes to Present. Keep the object until it has
// closed: the overlay refers to it weakly, and without it neither the reward nor the closed event
// is raised.
template <class Base>
class SimFullScreen : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
 public:
  SimFullScreen(std::weak_ptr<DirectSim::Core> core, std::string unit, FullKind kind)
      : core_(std::move(core)), unit_(std::move(unit)), kind_(kind) {}

  bool CanShowAd() const override {
    std::lock_guard lock(mutex_);
    return !shown_ && !destroyed_;
  }
  void Destroy() override {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
  }
  const std::string& adUnitId() const override { return unit_; }

 protected:
  // Shows the ad and posts its events. An empty earned means the format gives no reward. Each
  // refusal, be it a used ad, a simulated failure or a busy overlay, ends in
  // fullScreenContentFailed on the worker and not in a return value.
  void Present(std::function<void(const Reward&)> earned) {
    auto c = core_.lock();
    if (!c) return;
    bool canShow;
    {
      std::lock_guard lock(mutex_);
      canShow = !shown_ && !destroyed_;
      // Set whatever happens next, so a failed display uses the ad up too and CanShowAd stays
      // false afterwards. Testing and setting under one lock lets only one of two simultaneous
      // calls through.
      shown_ = true;
    }
    c->Journal(std::string("show_") + Name(kind_), {{"unit", unit_}});
    // The this-> is required: the base class depends on the template parameter, so the plain name
    // would not be looked up there.
    auto self = this->shared_from_this();
    // Captures by reference, which is fine for calls made before Present returns. The task it
    // posts holds its own copies of self and message.
    auto fail = [&](std::string message) {
      c->worker.Post(
          [self, message] {
            if (auto core = self->core_.lock())
              core->Journal(std::string(Name(self->kind_)) + "_failed_to_show",
                            {{"unit", self->unit_}, {"message", message}});
            self->fullScreenContentFailed.Invoke(AdError{1, message});
          },
          c->env.Latency());
    };
    if (!canShow) return fail("The ad was already shown or destroyed");
    // One read gives a consistent set of values. The reward threshold is fixed here, at show time,
    // so changing it while the ad is up has no effect on this ad.
    auto [displayFails, seconds, autoClose, rewardAfter] = c->env.control->Read([&](const SimConfig& s) {
      const SimAdFormat& f = kind_ == FullKind::Interstitial ? s.admobInterstitial
                             : kind_ == FullKind::Rewarded   ? s.admobRewarded
                                                             : s.admobAppOpen;
      return std::tuple{c->dice.Roll(f.displayFail), s.fullscreenSeconds, s.autoClose, s.rewardSeconds};
    });
    if (displayFails) return fail("Simulated display failure");
    FullScreenPlaceholder p;
    p.network = "Direct";
    p.format = kind_ == FullKind::Interstitial ? PlaceholderFormat::Interstitial
               : kind_ == FullKind::Rewarded   ? PlaceholderFormat::Rewarded
                                               : PlaceholderFormat::AppOpen;
    p.unit = Redactor::Mask(unit_);
    p.duration = seconds;
    p.autoClose = autoClose;
    std::weak_ptr<SimFullScreen> weak = self;
    // A plain copy: lambdas may not capture structured bindings on every compiler we build with.
    const double rewardAt = rewardAfter;
    const bool up = c->env.overlay->ShowFullScreen(p, [weak, earned, rewardAt](double elapsed) {
      auto ad = weak.lock();
      if (!ad) return;
      auto core = ad->core_.lock();
      if (!core) return;
      core->worker.Post(
          [ad, earned, elapsed, rewardAt] {
            auto core = ad->core_.lock();
            // The reward comes before the closed event. With a threshold of 5 seconds, closing at
            // 4.9 raises closed alone, and closing at 5 raises the reward and then closed.
            if (earned && elapsed >= rewardAt) {
              if (core) core->Journal("rewarded_earned", {{"unit", ad->unit_}});
              earned(Reward{"coins", 1});
            }
            if (core) core->Journal(std::string(Name(ad->kind_)) + "_closed", {{"unit", ad->unit_}});
            ad->fullScreenContentClosed.Invoke();
          },
          core->env.Latency());
    });
    if (!up) return fail("Another full-screen ad is showing");
    const AdValue value = c->Value();
    // Opened and paid share one task, so no other worker task can run between them.
    c->worker.Post(
        [self, value] {
          if (auto core = self->core_.lock()) {
            core->Journal(std::string(Name(self->kind_)) + "_opened", {{"unit", self->unit_}});
            core->Journal(std::string(Name(self->kind_)) + "_paid", {{"unit", self->unit_},
                                                                     {"valueMicros", value.valueMicros},
                                                                     {"currency", value.currencyCode}});
          }
          self->fullScreenContentOpened.Invoke();
          self->paid.Invoke(value);
        },
        c->env.Latency());
  }

  std::weak_ptr<DirectSim::Core> core_;
  std::string unit_;
  FullKind kind_;
  mutable std::mutex mutex_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  // No reward handler, so the close task skips the reward step however long the ad was up.
  void Show() override { Present(nullptr); }
};

class SimRewarded final : public SimFullScreen<RewardedAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void(const Reward&)> earned) override {
    // Without a handler the reward has nowhere to go, but the ad still shows.
    Present(earned ? std::move(earned) : [](const Reward&) {});
  }
};

class SimAppOpen final : public SimFullScreen<AppOpenAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { Present(nullptr); }
};

// Common load path of the three full-screen formats. The format argument is a pointer to a
// SimConfig member, so the fill rate is read when the task runs and not when the load is called.
// Each load makes a new ad object, and several loads of one unit may be under way together.
template <class Ad, class SimAd>
void LoadFull(const std::shared_ptr<DirectSim::Core>& core, FullKind kind,
              const SimAdFormat SimConfig::*format, const std::string& unit, const AdRequest& request,
              LoadCallback<Ad> done) {
  core->Journal(std::string("load_") + Name(kind), {{"unit", unit}, {"extras", core->Extras(request)}});
  std::weak_ptr<DirectSim::Core> weak = core;
  // The task uses a bare pointer because the destructor stops the worker while the core still
  // exists. A shared pointer here would have the core's own queue keep the core alive. The weak
  // one is only for the ad that gets created.
  DirectSim::Core* c = core.get();
  c->worker.Post(
      [c, weak, kind, format, unit, done = std::move(done)] {
        bool initialized;
        {
          std::lock_guard lock(c->mutex);
          // Checked when the task runs, so a load requested before start-up has finished succeeds
          // if start-up completes first.
          initialized = c->initialized;
        }
        const double fill = c->env.control->Read([&](const SimConfig& s) { return (s.*format).fill; });
        // The conditions are tried in order, so the dice is not rolled for an uninitialised
        // network or an empty unit. An empty unit on a running network is reported as no fill.
        if (!initialized || unit.empty() || !c->dice.Roll(fill)) {
          c->Journal(std::string(Name(kind)) + "_load_failed", {{"unit", unit}});
          if (done)
            done(nullptr,
                 AdError{initialized ? 3 : 0, initialized ? "No fill" : "The network is not initialized"});
          return;
        }
        c->Journal(std::string(Name(kind)) + "_loaded", {{"unit", unit}});
        if (done) done(std::make_shared<SimAd>(weak, unit, kind), std::nullopt);
      },
      c->env.Latency());
}

}  // namespace

DirectSim::DirectSim(SimEnvironment env) : core_(std::make_shared<Core>(std::move(env))) {}

// Stop the worker first: a task of it may hold the core, and must not be the one to destroy it.
DirectSim::~DirectSim() {
  core_->worker.Stop();
}

void DirectSim::SetiOSAppPauseOnBackground(bool pause) {
  core_->Journal("set_ios_app_pause_on_background", {{"pause", pause}});
}

void DirectSim::SetRequestConfiguration(const RequestConfiguration& configuration) {
  {
    std::lock_guard lock(core_->mutex);
    // The whole configuration is kept for requestConfiguration, while the journal line carries the
    // age tag alone.
    core_->configuration = configuration;
  }
  const char* tag = configuration.tagForUnderAgeOfConsent == TagForUnderAgeOfConsent::Yes  ? "yes"
                    : configuration.tagForUnderAgeOfConsent == TagForUnderAgeOfConsent::No ? "no"
                                                                                           : "unspecified";
  core_->Journal("set_request_configuration", {{"tagForUnderAgeOfConsent", tag}});
}

void DirectSim::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  // The simulator always answers on its worker: that is what the game asks for, and the only way the
  // game's own hand-over to the main thread gets exercised.
  core_->Journal("set_raise_ad_events_on_main_thread", {{"onMainThread", onMainThread}});
}

void DirectSim::Initialize(std::function<void()> done) {
  {
    std::lock_guard lock(core_->mutex);
    // Stays set after start-up has finished, so only the first call does anything: a repeated one
    // adds no journal line, and its callback is dropped.
    if (core_->initializing) return;
    core_->initializing = true;
  }
  core_->Journal("initialize");
  Core* c = core_.get();
  // Start-up takes the configured initialisation time on top of the ordinary latency.
  const auto delay = c->env.Latency() +
                     milliseconds(c->env.control->Read([](const SimConfig& s) { return s.directInitMs; }));
  c->worker.Post(
      [c, done = std::move(done)] {
        {
          // Set before done is called, so loads started from the callback find the network ready.
          std::lock_guard lock(c->mutex);
          c->initialized = true;
        }
        c->Journal("initialized");
        if (done) done();
      },
      delay);
}

int DirectSim::ScreenWidthDp() const {
  return 411;
}

// Height is 15 percent of the width in whole numbers, held between 50 and 90. The simulated width
// of 411 gives 6165 / 100 = 61; 320 gives 48 and is raised to 50; 800 gives 120 and is cut to 90.
// Widths under 32, zero and negative ones included, count as 32.
AdSize DirectSim::CurrentOrientationAnchoredAdaptiveBannerAdSize(int widthDp) const {
  widthDp = std::max(32, widthDp);
  return AdSize{widthDp, std::clamp(widthDp * 15 / 100, 50, 90)};
}

std::shared_ptr<BannerView> DirectSim::CreateBannerView(const std::string& unit, AdSize size,
                                                        AdmobAdPosition position) {
  core_->Journal(
      "create_banner_view",
      {{"unit", unit}, {"width", size.width}, {"height", size.height}, {"position", ToString(position)}});
  auto view = std::make_shared<SimBannerView>(core_, unit, size, position);
  // Only after make_shared: inside the constructor weak_from_this would still be empty, and clicks
  // would never reach the view.
  view->Attach();
  return view;
}

void DirectSim::LoadInterstitial(const std::string& unit, const AdRequest& request,
                                 LoadCallback<InterstitialAd> done) {
  LoadFull<InterstitialAd, SimInterstitial>(core_, FullKind::Interstitial, &SimConfig::admobInterstitial,
                                            unit, request, std::move(done));
}

void DirectSim::LoadRewarded(const std::string& unit, const AdRequest& request,
                             LoadCallback<RewardedAd> done) {
  LoadFull<RewardedAd, SimRewarded>(core_, FullKind::Rewarded, &SimConfig::admobRewarded, unit, request,
                                    std::move(done));
}

void DirectSim::LoadAppOpen(const std::string& unit, const AdRequest& request, LoadCallback<AppOpenAd> done) {
  LoadFull<AppOpenAd, SimAppOpen>(core_, FullKind::AppOpen, &SimConfig::admobAppOpen, unit, request,
                                  std::move(done));
}

bool DirectSim::isInitialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initialized;
}

RequestConfiguration DirectSim::requestConfiguration() const {
  std::lock_guard lock(core_->mutex);
  return core_->configuration;
}

void DirectSim::WaitIdle(std::chrono::milliseconds horizon) {
  core_->worker.WaitIdle(horizon);
}
std::thread::id DirectSim::workerThread() const {
  return core_->worker.threadId();
}

}  // namespace sdk
