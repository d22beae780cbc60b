/*
 * Plays the mediation network on the desktop, with ads addressed by unit id and not by object.
 * Banners and MRECs share one set of view methods, the three full-screen formats another, and the
 * public calls only pick the kind. State sits in maps guarded by mutex_; a call updates it, writes
 * a journal line and posts the outcome to the worker, which raises the events outside the lock. A
 * full-screen ad goes from loading to ready to showing and must be hidden before its unit loads
 * again, and such loads need InitializeSdk to have finished. Views reload themselves while
 * auto-refresh is on.
 */
#include "platform/sdk/sim/mediation_sim.h"

#include <charconv>
#include <tuple>

#include "platform/sdk/redactor.h"

namespace sdk {
namespace {

using std::chrono::milliseconds;

// The vertical anchor goes by name, the horizontal one by the enumerator's number, so reordering
// MaxAdPosition would move ads sideways. Values 0, 4 and 6 go left, 2, 5 and 8 right, and the rest
// to the middle. A position not listed in the switch counts as bottom.
void Anchor(MaxAdPosition p, BannerPlaceholder& b) {
  const int i = static_cast<int>(p);
  switch (p) {
    case MaxAdPosition::TopLeft:
    case MaxAdPosition::TopCenter:
    case MaxAdPosition::TopRight:
      b.anchorY = 1;
      break;
    case MaxAdPosition::Centered:
    case MaxAdPosition::CenterLeft:
    case MaxAdPosition::CenterRight:
      b.anchorY = 0;
      break;
    default:
      b.anchorY = -1;
      break;
  }
  b.anchorX = (i == 0 || i == 4 || i == 6) ? -1 : (i == 2 || i == 5 || i == 8) ? 1 : 0;
  b.position = ToString(p);
}

// Indexed by the numeric value of Full, as are the two tables below. The order is interstitial,
// rewarded, app open, and a new format needs an entry at the same index in all three. These names
// are the prefixes of journal lines.
const char* FullName(int f) {
  static const char* names[] = {"interstitial", "rewarded", "app_open"};
  return names[f];
}

// The format labels handed to the game in MaxAdInfo, as opposed to the journal names above.
const char* FullFormat(int f) {
  static const char* names[] = {"INTER", "REWARDED", "APPOPEN"};
  return names[f];
}

PlaceholderFormat FullPlaceholder(int f) {
  static const PlaceholderFormat formats[] = {PlaceholderFormat::Interstitial, PlaceholderFormat::Rewarded,
                                              PlaceholderFormat::AppOpen};
  return formats[f];
}

}  // namespace

// The seed is read through env_, so env_ has to be declared before dice_ in the class.
MediationSim::MediationSim(SimEnvironment env)
    : env_(std::move(env)), dice_(env_.control->Read([](const SimConfig& c) { return c.seed; })) {}

MediationSim::~MediationSim() {
  // Tasks capture a bare this, so the worker has to stop before anything else is taken down.
  worker_.Stop();
  std::lock_guard lock(mutex_);
  // The overlay's click handlers hold a bare this as well; removing the banners keeps the overlay
  // from calling into a destroyed simulator.
  for (auto* views : {&banners_, &mrecs_})
    for (auto& [unit, state] : *views) env_.overlay->RemoveBanner(state.overlayId);
}

void MediationSim::Journal(std::string_view event, nlohmann::json fields) const {
  env_.journal->Append("mediation", event, fields);
}

// This and the selectors below map a format to its events, settings and state. Whatever is neither
// interstitial nor rewarded is treated as app open.
MaxAdEvents& MediationSim::Events(Full f) {
  return f == Full::Interstitial ? interstitial : f == Full::Rewarded ? rewarded : appOpen;
}

// Returns a reference into the configuration passed in, so use the result inside the same Read
// callback.
const SimAdFormat& MediationSim::Format(const SimConfig& c, Full f) const {
  return f == Full::Interstitial ? c.maxInterstitial : f == Full::Rewarded ? c.maxRewarded : c.maxAppOpen;
}

std::map<std::string, MediationSim::FullState>& MediationSim::States(Full f) {
  return f == Full::Interstitial ? interstitials_ : f == Full::Rewarded ? rewardeds_ : appOpens_;
}

const std::map<std::string, MediationSim::FullState>& MediationSim::States(Full f) const {
  return f == Full::Interstitial ? interstitials_ : f == Full::Rewarded ? rewardeds_ : appOpens_;
}

// Network name and revenue are those configured at the moment of the call. An event built later
// can therefore differ from an earlier one for the same ad.
MaxAdInfo MediationSim::Info(const std::string& unit, const char* format,
                             const std::string& placement) const {
  return env_.control->Read([&](const SimConfig& c) {
    return MaxAdInfo{unit, format, c.mediationNetworkName, placement, c.mediationRevenue};
  });
}

// ---------------------------------------------------------------- start-up and consent

void MediationSim::SetVerboseLogging(bool enabled) {
  Journal("set_verbose_logging", {{"enabled", enabled}});
}

void MediationSim::SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) {
  Journal("set_test_device_advertising_ids", {{"ids", ids}});
}

void MediationSim::SetHasUserConsent(bool consent) {
  Journal("set_has_user_consent", {{"consent", consent}});
}

// Starts once. Calls made while start-up runs or after it has finished are ignored, without a
// journal line or a second sdkInitialized event.
void MediationSim::InitializeSdk() {
  {
    std::lock_guard lock(mutex_);
    if (initialized_ || initializing_) return;
    initializing_ = true;
  }
  Journal("initialize");
  const auto delay =
      env_.Latency() + milliseconds(env_.control->Read([](const SimConfig& c) { return c.mediationInitMs; }));
  worker_.Post(
      [this] {
        {
          std::lock_guard lock(mutex_);
          // Must precede GetSdkConfiguration, which asks IsInitialized: in the other order the
          // event would report an uninitialised SDK with unknown geography.
          initialized_ = true;
          initializing_ = false;
        }
        MaxSdkConfiguration configuration = GetSdkConfiguration();
        Journal("sdk_initialized",
                {{"consentFlowUserGeography", ToString(configuration.consentFlowUserGeography)}});
        sdkInitialized.Invoke(configuration);
      },
      delay);
}

bool MediationSim::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

MaxSdkConfiguration MediationSim::GetSdkConfiguration() const {
  MaxSdkConfiguration c;
  c.isSuccessfullyInitialized = IsInitialized();
  // The consent flow has run by the time the SDK reports ready; before that the geography is unknown.
  c.consentFlowUserGeography = c.isSuccessfullyInitialized
                                   ? env_.control->Read([](const SimConfig& s) { return s.consentGeography; })
                                   : ConsentGeography::Unknown;
  return c;
}

// Purposes count from 1, so purpose 1 reads purposes[0]. A number out of range and a purpose
// without an answer both give nullopt, which callers must keep apart from false, an explicit
// refusal.
std::optional<bool> MediationSim::GetTcfPurposeConsent(int purpose) const {
  if (purpose < 1 || purpose > SimConfig::kPurposes) return std::nullopt;
  const PurposeAnswer a = env_.control->Read([&](const SimConfig& c) { return c.purposes[purpose - 1]; });
  if (a == PurposeAnswer::None) return std::nullopt;
  return a == PurposeAnswer::Yes;
}

void MediationSim::ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> done) {
  Journal("show_consent_form");
  // The answer is shared because two paths can deliver it, the form closing or the direct post at
  // the end, and only one of them runs per call. It reads the error again when it runs, so a
  // setting changed while the form is open decides the result. An empty error gives done an empty
  // optional.
  auto answer = std::make_shared<std::function<void()>>([this, done = std::move(done)] {
    const std::string error = env_.control->Read([](const SimConfig& c) { return c.consentFormError; });
    std::optional<CmpError> result;
    if (!error.empty()) result = CmpError{1, error, "consent platform: " + error};
    Journal("consent_form_closed", {{"error", error}});
    if (done) done(result);
  });
  // With no display time or with an error configured there is no form to show, and the answer is
  // simply posted.
  auto [seconds, autoClose, error] = env_.control->Read([](const SimConfig& c) {
    return std::tuple{c.consentFormSeconds, c.autoClose, c.consentFormError};
  });
  // A form that can be shown stays on screen until the player closes it; the answer follows.
  if (seconds > 0 && error.empty()) {
    FullScreenPlaceholder p;
    p.network = "Mediation";
    p.format = PlaceholderFormat::ConsentForm;
    p.duration = seconds;
    p.autoClose = autoClose;
    std::weak_ptr<MediationSim> self = weak_from_this();
    // The overlay may refuse the form, for instance because something else is up. Control then
    // falls through to the post below, so the caller still gets an answer. On closing, the weak
    // reference skips the answer if the simulator has gone.
    if (env_.overlay->ShowFullScreen(p, [self, answer](double) {
          if (auto sim = self.lock()) sim->worker_.Post([answer] { (*answer)(); }, sim->env_.Latency());
        }))
      return;
  }
  worker_.Post([answer] { (*answer)(); }, env_.Latency());
}

bool MediationSim::IsTablet() const {
  const bool tablet = env_.control->Read([](const SimConfig& c) { return c.tablet; });
  Journal("is_tablet", {{"tablet", tablet}});
  return tablet;
}

void MediationSim::SimulateApplicationState(bool paused) {
  // Raised from the worker like the ad events, so the game meets the state change on the same
  // thread.
  worker_.Post(
      [this, paused] {
        Journal("application_state_changed", {{"paused", paused}});
        applicationStateChanged.Invoke(paused);
      },
      env_.Latency());
}

// ---------------------------------------------------------------- banner and MREC

void MediationSim::CreateView(View v, const std::string& unit, MaxAdPosition position) {
  // An empty unit, or one that already has a view, is ignored without a journal line; the existing
  // view keeps its position.
  if (unit.empty()) return;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    auto& views = Views(v);
    if (views.count(unit)) return;
    // Held under the lock until the overlay id is stored, so another thread never finds a view
    // without its id.
    ViewState& s = views[unit];
    s.position = position;
    BannerPlaceholder p;
    p.network = "Mediation";
    p.format = v == View::Banner ? PlaceholderFormat::Banner : PlaceholderFormat::MRec;
    p.unit = Redactor::Mask(unit);
    // A banner is 50 high with its width left at 0; an MREC is a fixed 300 by 250.
    p.widthDp = v == View::Banner ? 0 : 300;
    p.heightDp = v == View::Banner ? 50 : 250;
    Anchor(position, p);
    // The handler only posts: clicked is raised on the worker, and Info is built there, after the
    // latency.
    s.overlayId = env_.overlay->AddBanner(p, [this, v, unit] {
      worker_.Post(
          [this, v, unit] {
            Events(v).clicked.Invoke(unit, Info(unit, v == View::Banner ? "BANNER" : "MREC"));
          },
          env_.Latency());
    });
    generation = s.generation;
  }
  (void)generation;
  Journal(v == View::Banner ? "create_banner" : "create_mrec",
          {{"unit", unit}, {"position", ToString(position)}});
  // A new view loads its first ad at once, whether or not auto-refresh is on.
  LoadView(v, unit, env_.Latency());
}

// Queues one load and marks the view as loading from this moment, so the whole refresh interval
// counts as loading. Further requests in that time are ignored, which keeps each view to a single
// chain of loads. Unknown units are ignored too.
void MediationSim::LoadView(View v, const std::string& unit, milliseconds delay) {
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end() || it->second.loading) return;
    it->second.loading = true;
    // Remembered so that StopAutoRefresh can void this load by raising the view's number.
    generation = it->second.generation;
  }
  worker_.Post([this, v, unit, generation] { FinishViewLoad(v, unit, generation); }, delay);
}

// Runs on the worker and settles one load: state first, under the lock, then the events, then the
// next refresh. The dice is rolled before the stale check, so a voided load rolls as well.
void MediationSim::FinishViewLoad(View v, const std::string& unit, std::uint64_t generation) {
  const bool filled = dice_.Roll(env_.control->Read([&](const SimConfig& c) { return Format(c, v).fill; }));
  bool pay = false;
  int refresh = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    // The view was destroyed, or refresh was stopped while the load was queued. The loading flag
    // is left alone, since it may already belong to a newer load.
    if (it == Views(v).end() || it->second.generation != generation) return;
    ViewState& s = it->second;
    s.loading = false;
    // A failed refresh empties the view, placeholder included, unlike the direct network's banner,
    // which keeps its old ad.
    s.loaded = filled;
    s.impressionDue = filled;
    // A visible view is paid at once; a hidden one keeps the impression due until SetViewVisible
    // shows it.
    if (filled && s.visible) {
      pay = true;
      s.impressionDue = false;
    }
    env_.overlay->UpdateBanner(s.overlayId, [filled](BannerPlaceholder& p) { p.loaded = filled; });
    // Taken while the lock is held, for use after the events. The interval is the one in force
    // now, so a changed setting applies from the next load on.
    if (s.autoRefresh) refresh = s.refreshSeconds;
  }
  const char* format = v == View::Banner ? "BANNER" : "MREC";
  const char* name = v == View::Banner ? "banner" : "mrec";
  Journal(std::string(name) + (filled ? "_loaded" : "_load_failed"), {{"unit", unit}});
  if (filled)
    Events(v).loaded.Invoke(unit, Info(unit, format));
  else
    Events(v).loadFailed.Invoke(unit, MaxErrorInfo{204, "No Fill"});
  if (pay) PayView(v, unit);
  // A failed load is retried at the same interval. LoadView looks the unit up again, so a view
  // destroyed by one of the handlers above is not reloaded.
  if (refresh > 0) LoadView(v, unit, SecondsAsDelay(refresh));
}

// Raises the event directly and so has to run on the worker. The journal and the event use the
// same info, so their revenue agrees.
void MediationSim::PayView(View v, const std::string& unit) {
  const MaxAdInfo info = Info(unit, v == View::Banner ? "BANNER" : "MREC");
  Journal(v == View::Banner ? "banner_revenue_paid" : "mrec_revenue_paid",
          {{"unit", unit}, {"revenue", info.revenue}});
  Events(v).revenuePaid.Invoke(unit, info);
}

void MediationSim::SetViewExtra(View v, const std::string& unit, const std::string& key,
                                const std::string& value) {
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end()) return;
    // The one key with an effect here; others are only journaled.
    if (key == "ad_refresh_seconds") {
      int seconds = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // Text that is not a number, a value too large for int, zero and negatives all leave the
      // interval as it was. Parsing stops at the first other character, so "15s" sets 15. A load
      // already queued keeps its old delay.
      if (r.ec == std::errc() && seconds > 0) it->second.refreshSeconds = seconds;
    }
  }
  Journal(v == View::Banner ? "set_banner_extra_parameter" : "set_mrec_extra_parameter",
          {{"unit", unit}, {"key", key}, {"value", value}});
}

// Switches the reload chain of one view. Asking for the state it is already in does nothing and
// leaves no journal line.
void MediationSim::SetAutoRefresh(View v, const std::string& unit, bool on) {
  bool loadNow = false;
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end()) return;
    ViewState& s = it->second;
    if (s.autoRefresh == on) return;
    s.autoRefresh = on;
    // Stopping voids the queued load, the very first one included, and clears the flag so that a
    // later start can queue a new one.
    if (!on) ++s.generation, s.loading = false;
    // If a load is still under way when refresh is turned on, none is added: that load sees
    // autoRefresh when it finishes and continues the chain.
    loadNow = on && !s.loading;
  }
  Journal(std::string(on ? "start_" : "stop_") + (v == View::Banner ? "banner" : "mrec") + "_auto_refresh",
          {{"unit", unit}});
  // Turning refresh back on schedules the next load one interval later, as a running view would.
  if (loadNow) {
    int seconds = 10;
    {
      std::lock_guard lock(mutex_);
      // Looked up again because the lock was released for the journal line and the view may have
      // been destroyed since.
      auto it = Views(v).find(unit);
      if (it == Views(v).end()) return;
      seconds = it->second.refreshSeconds;
    }
    LoadView(v, unit, SecondsAsDelay(seconds));
  }
}

void MediationSim::SetViewVisible(View v, const std::string& unit, bool visible) {
  bool pay = false;
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end()) return;
    ViewState& s = it->second;
    s.visible = visible;
    env_.overlay->UpdateBanner(s.overlayId, [visible](BannerPlaceholder& p) { p.visible = visible; });
    // Pays an ad that was filled while hidden, once. Showing the view again pays nothing until a
    // later fill makes an impression due.
    if (visible && s.loaded && s.impressionDue) {
      s.impressionDue = false;
      pay = true;
    }
  }
  Journal(std::string(visible ? "show_" : "hide_") + (v == View::Banner ? "banner" : "mrec"),
          {{"unit", unit}});
  // The caller may be on any thread, so the payment is posted; FinishViewLoad calls PayView
  // directly because it is already on the worker.
  if (pay) worker_.Post([this, v, unit] { PayView(v, unit); }, env_.Latency());
}

void MediationSim::DestroyView(View v, const std::string& unit) {
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end()) return;
    // Before the erase, since the overlay id is kept only in the entry.
    env_.overlay->RemoveBanner(it->second.overlayId);
    Views(v).erase(it);
  }
  Journal(v == View::Banner ? "destroy_banner" : "destroy_mrec", {{"unit", unit}});
}

void MediationSim::MoveView(View v, const std::string& unit, MaxAdPosition position) {
  {
    std::lock_guard lock(mutex_);
    auto it = Views(v).find(unit);
    if (it == Views(v).end()) return;
    // Stored and drawn under one lock, so two moves at the same time cannot leave the state and
    // the placeholder disagreeing.
    it->second.position = position;
    env_.overlay->UpdateBanner(it->second.overlayId,
                               [position](BannerPlaceholder& p) { Anchor(position, p); });
  }
  Journal(v == View::Banner ? "update_banner_position" : "update_mrec_position",
          {{"unit", unit}, {"position", ToString(position)}});
}

void MediationSim::CreateBanner(const std::string& unit, MaxAdPosition position) {
  CreateView(View::Banner, unit, position);
}
void MediationSim::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                           const std::string& value) {
  SetViewExtra(View::Banner, unit, key, value);
}
void MediationSim::SetBannerBackgroundColor(const std::string& unit, Rgba color) {
  // Journaled only; the placeholder does not take on the color.
  Journal("set_banner_background_color", {{"unit", unit}, {"rgba", {color.r, color.g, color.b, color.a}}});
}
void MediationSim::StartBannerAutoRefresh(const std::string& unit) {
  SetAutoRefresh(View::Banner, unit, true);
}
void MediationSim::StopBannerAutoRefresh(const std::string& unit) {
  SetAutoRefresh(View::Banner, unit, false);
}
void MediationSim::ShowBanner(const std::string& unit) {
  SetViewVisible(View::Banner, unit, true);
}
void MediationSim::HideBanner(const std::string& unit) {
  SetViewVisible(View::Banner, unit, false);
}
void MediationSim::DestroyBanner(const std::string& unit) {
  DestroyView(View::Banner, unit);
}
void MediationSim::UpdateBannerPosition(const std::string& unit, MaxAdPosition position) {
  MoveView(View::Banner, unit, position);
}

void MediationSim::CreateMRec(const std::string& unit, MaxAdPosition position) {
  CreateView(View::MRec, unit, position);
}
void MediationSim::SetMRecExtraParameter(const std::string& unit, const std::string& key,
                                         const std::string& value) {
  SetViewExtra(View::MRec, unit, key, value);
}
void MediationSim::StartMRecAutoRefresh(const std::string& unit) {
  SetAutoRefresh(View::MRec, unit, true);
}
void MediationSim::StopMRecAutoRefresh(const std::string& unit) {
  SetAutoRefresh(View::MRec, unit, false);
}
void MediationSim::ShowMRec(const std::string& unit) {
  SetViewVisible(View::MRec, unit, true);
}
void MediationSim::HideMRec(const std::string& unit) {
  SetViewVisible(View::MRec, unit, false);
}
void MediationSim::DestroyMRec(const std::string& unit) {
  DestroyView(View::MRec, unit);
}
void MediationSim::UpdateMRecPosition(const std::string& unit, MaxAdPosition position) {
  MoveView(View::MRec, unit, position);
}

// ---------------------------------------------------------------- full-screen formats

void MediationSim::LoadFull(Full f, const std::string& unit) {
  // First half of a full-screen load, on the caller's thread: it claims the unit and queues the
  // answer. An empty unit is ignored without an event.
  if (unit.empty()) return;
  const int fi = static_cast<int>(f);
  bool initialized;
  {
    std::lock_guard lock(mutex_);
    // Fixed at call time: a load requested before the SDK is ready fails even if start-up finishes
    // before the answer is due. The direct network checks in its task instead.
    initialized = initialized_;
    FullState& s = States(f)[unit];
    // A load while one is under way or an ad is waiting changes nothing, as on the real network.
    if (initialized && (s.loading || s.ready || s.showing)) return;
    // Left unset before initialisation, because that path ends in an error without touching the
    // state, and a flag left behind would block later loads.
    if (initialized) s.loading = true;
  }
  Journal(std::string("load_") + FullName(fi), {{"unit", unit}});
  worker_.Post(
      [this, f, fi, unit, initialized] {
        if (!initialized) {
          Journal(std::string(FullName(fi)) + "_load_failed",
                  {{"unit", unit}, {"reason", "not initialized"}});
          Events(f).loadFailed.Invoke(unit, MaxErrorInfo{-1, "SDK not initialized"});
          return;
        }
        const bool filled =
            dice_.Roll(env_.control->Read([&](const SimConfig& c) { return Format(c, f).fill; }));
        {
          std::lock_guard lock(mutex_);
          FullState& s = States(f)[unit];
          // Both flags change under one lock, and before the event, so a handler of loaded finds
          // the ad ready and can show it straight away.
          s.loading = false;
          s.ready = filled;
        }
        Journal(std::string(FullName(fi)) + (filled ? "_loaded" : "_load_failed"), {{"unit", unit}});
        if (filled)
          Events(f).loaded.Invoke(unit, Info(unit, FullFormat(fi)));
        else
          Events(f).loadFailed.Invoke(unit, MaxErrorInfo{204, "No Fill"});
      },
      env_.Latency());
}

// An unknown unit is simply not ready; the lookup adds no entry.
bool MediationSim::IsReady(Full f, const std::string& unit) const {
  std::lock_guard lock(mutex_);
  auto it = States(f).find(unit);
  return it != States(f).end() && it->second.ready && !it->second.showing;
}

// Shows a loaded ad, or posts displayFailed. The outcome is never returned to the caller, so the
// game has to listen for the events.
void MediationSim::ShowFull(Full f, const std::string& unit, const std::string& placement) {
  const int fi = static_cast<int>(f);
  bool ready;
  {
    std::lock_guard lock(mutex_);
    FullState& s = States(f)[unit];
    ready = s.ready && !s.showing;
    // Taken under the lock, so two calls cannot show the same ad. It is not given back if the
    // display fails; the unit then needs a new load.
    if (ready) s.ready = false;
  }
  Journal(std::string("show_") + FullName(fi), {{"unit", unit}, {"placement", placement}});
  // Built once, so displayed, revenuePaid and displayFailed carry the same revenue and placement
  // even if the settings change in between.
  const MaxAdInfo info = Info(unit, FullFormat(fi), placement);
  auto failDisplay = [this, f, fi, unit, info](int code, std::string message) {
    worker_.Post(
        [this, f, fi, unit, info, code, message] {
          Journal(std::string(FullName(fi)) + "_display_failed", {{"unit", unit}, {"message", message}});
          Events(f).displayFailed.Invoke(unit, MaxErrorInfo{code, message}, info);
        },
        env_.Latency());
  };
  if (!ready) return failDisplay(-24, "Ad not ready");
  auto [displayFails, seconds, autoClose] = env_.control->Read([&](const SimConfig& c) {
    // The roll sits inside the read because Format refers into the configuration.
    return std::tuple{dice_.Roll(Format(c, f).displayFail), c.fullscreenSeconds, c.autoClose};
  });
  if (displayFails) return failDisplay(-23, "Simulated display failure");
  FullScreenPlaceholder p;
  p.network = "Mediation";
  p.format = FullPlaceholder(fi);
  p.unit = Redactor::Mask(unit);
  p.duration = seconds;
  p.autoClose = autoClose;
  std::weak_ptr<MediationSim> self = weak_from_this();
  // The close report may come long after this call, hence the weak reference and the copies of
  // unit and placement.
  const bool shown = env_.overlay->ShowFullScreen(p, [self, f, unit, placement](double elapsed) {
    if (auto sim = self.lock()) sim->CloseFull(f, unit, placement, elapsed);
  });
  if (!shown) return failDisplay(-23, "Another full-screen ad is showing");
  {
    std::lock_guard lock(mutex_);
    // Only after the overlay has accepted the ad. The failures above leave the flag alone, so the
    // unit can be loaded again at once.
    States(f)[unit].showing = true;
  }
  // One task for both events, so displayed always comes right before revenuePaid.
  worker_.Post(
      [this, f, fi, unit, info] {
        Journal(std::string(FullName(fi)) + "_displayed", {{"unit", unit}});
        Events(f).displayed.Invoke(unit, info);
        Journal(std::string(FullName(fi)) + "_revenue_paid", {{"unit", unit}, {"revenue", info.revenue}});
        Events(f).revenuePaid.Invoke(unit, info);
      },
      env_.Latency());
}

// Called by the overlay when the ad goes away, with the seconds it was up. The reward threshold is
// read here, at closing, whereas the direct network fixes it when the ad is shown.
void MediationSim::CloseFull(Full f, const std::string& unit, const std::string& placement, double elapsed) {
  const int fi = static_cast<int>(f);
  const double rewardAfter = env_.control->Read([](const SimConfig& c) { return c.rewardSeconds; });
  const MaxAdInfo info = Info(unit, FullFormat(fi), placement);
  worker_.Post(
      [this, f, fi, unit, info, elapsed, rewardAfter] {
        // With a threshold of 5 seconds, a rewarded ad closed after 3 raises hidden alone; after 5
        // it raises the reward first. The unit still counts as showing in the reward handler, so a
        // load started there is ignored.
        if (f == Full::Rewarded && elapsed >= rewardAfter) {
          Journal("rewarded_reward_received", {{"unit", unit}});
          rewarded.rewardReceived.Invoke(unit, MaxReward{"coins", 1}, info);
        }
        {
          std::lock_guard lock(mutex_);
          // Cleared before hidden is raised, because that is where a game may load the next ad,
          // and a unit still showing would ignore the call.
          States(f)[unit].showing = false;
        }
        Journal(std::string(FullName(fi)) + "_hidden", {{"unit", unit}});
        Events(f).hidden.Invoke(unit, info);
      },
      env_.Latency());
}

void MediationSim::LoadInterstitial(const std::string& unit) {
  LoadFull(Full::Interstitial, unit);
}
bool MediationSim::IsInterstitialReady(const std::string& unit) const {
  return IsReady(Full::Interstitial, unit);
}
// The last argument is accepted but has no effect, here and in ShowRewardedAd; the placement
// travels with the ad info.
void MediationSim::ShowInterstitial(const std::string& unit, const std::string& placement,
                                    const std::string&) {
  ShowFull(Full::Interstitial, unit, placement);
}
void MediationSim::LoadRewardedAd(const std::string& unit) {
  LoadFull(Full::Rewarded, unit);
}
bool MediationSim::IsRewardedAdReady(const std::string& unit) const {
  return IsReady(Full::Rewarded, unit);
}
void MediationSim::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string&) {
  ShowFull(Full::Rewarded, unit, placement);
}
void MediationSim::LoadAppOpenAd(const std::string& unit) {
  LoadFull(Full::AppOpen, unit);
}
bool MediationSim::IsAppOpenAdReady(const std::string& unit) const {
  return IsReady(Full::AppOpen, unit);
}
void MediationSim::ShowAppOpenAd(const std::string& unit, const std::string& placement) {
  ShowFull(Full::AppOpen, unit, placement);
}

}  // namespace sdk
