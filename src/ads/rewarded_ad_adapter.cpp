#include "ads/rewarded_ad_adapter.h"

#include "ads/ads_links.h"
#include "platform/engine/core/object.h"

void RewardedAdAdapter::CallRewardedAd() {
  if (!AdsManagerLink::ShowRewarded) return;
  // The reward may arrive after this button's scene is gone.
  engine::Ref<RewardedAdAdapter> self(this);
  AdsManagerLink::ShowRewarded(
      [self] {
        if (RewardedAdAdapter* adapter = self.get()) adapter->OnRewardComplete.Invoke();
      },
      PlacementName);
}
