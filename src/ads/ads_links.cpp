#include "ads/ads_links.h"

void AdsManagerLink::Clear() {
  ShowRewarded = nullptr;
  ShowInterstitial = nullptr;
  ShowAppOpen = nullptr;
  SetAppOpenAutoShow = nullptr;
  ShowBanner = HideBanner = DestroyBanner = ShowMREC = nullptr;
  HideMrec = DestroyMrec = nullptr;
  VisitPrivacyPolicy = nullptr;
  ShowFakeReviewPanel = nullptr;
  UseAdmobAppopen = nullptr;
}

void AdsServicesLink::Clear() {
  GetRemoteValueString = nullptr;
  ReportCustomEvent = nullptr;
  ShowToast = nullptr;
  TouchCount = nullptr;
}
