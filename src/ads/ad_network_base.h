// The common base of the two ad network adapters. `isInitialized` turns true once the network's SDK
// reports that it is ready; it is written on the main thread only.
#pragma once

#include "platform/engine/core/component.h"

class AdNetworkBase : public engine::Component {
 public:
  virtual void Initialize() = 0;
  virtual bool HasInterstitial(bool doRequest) = 0;
  virtual bool HasRewarded(bool doRequest) = 0;

  bool initialized() const { return isInitialized; }

 protected:
  bool isInitialized = false;
};
