// Where the game finds the outside services. The application installs one set at start-up (the desktop
// simulators here, the real bridges on a phone); tests install their own. Install and read on the main
// thread; the services themselves may be used as their headers say.
#pragma once

#include <memory>

#include "platform/sdk/analytics.h"
#include "platform/sdk/direct_ads.h"
#include "platform/sdk/mediation_ads.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/store_review.h"

namespace sdk {

struct ServiceSet {
  std::shared_ptr<MediationAds> mediation;
  std::shared_ptr<DirectAds> direct;
  std::shared_ptr<FirebaseApp> firebase;
  std::shared_ptr<FirebaseAnalytics> firebaseAnalytics;
  std::shared_ptr<AppMetrica> appMetrica;
  std::shared_ptr<Adjust> adjust;
  std::shared_ptr<RemoteConfig> remoteConfig;
  std::shared_ptr<ReviewClient> review;
};

class Services {
 public:
  static void Install(ServiceSet set);
  // Back to none installed: every accessor returns null.
  static void Reset();
  static const ServiceSet& Get();

  // Null when no such service is installed; callers skip the call then.
  static MediationAds* Mediation() { return Get().mediation.get(); }
  static DirectAds* Direct() { return Get().direct.get(); }
  static FirebaseApp* Firebase() { return Get().firebase.get(); }
  static FirebaseAnalytics* Analytics() { return Get().firebaseAnalytics.get(); }
  static AppMetrica* Metrica() { return Get().appMetrica.get(); }
  static Adjust* AdjustSdk() { return Get().adjust.get(); }
  static RemoteConfig* Remote() { return Get().remoteConfig.get(); }
  // The review client the game creates for each review preparation.
  static std::shared_ptr<ReviewClient> CreateReviewClient() { return Get().review; }
};

}  // namespace sdk
