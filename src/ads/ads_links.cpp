/*
 * Function-local statics build each shared do-nothing link on first use.
 */
#include "ads/ads_links.h"

AdsManagerLink& AdsManagerLink::None() {
  static NullAdsManagerLink none;
  return none;
}

AdsServicesLink& AdsServicesLink::None() {
  static NullAdsServicesLink none;
  return none;
}
