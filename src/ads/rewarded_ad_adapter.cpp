#include "ads/rewarded_ad_adapter.h"

#include "platform/engine/core/object.h"

void RewardedAdAdapter::CallRewardedAd() {
  // The reward may arrive after this button's scene is gone.
  engine::Ref<RewardedAdAdapter> self(this);
  ads_.ShowRewarded(
      [self] {
        if (RewardedAdAdapter* adapter = self.get()) adapter->OnRewardComplete.Invoke();
      },
      PlacementName);
}
