// The ads manager's banner and MREC: one banner on screen from either network (the mediation one
// preferred, the direct one standing in, or the direct collapsible one alone), the mediation MREC, and
// hiding and resuming both around full-screen moments.
#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_manager.h"
#include "platform/engine/log/log.h"

AdmobAdPosition AdsManager::ToAdmobPosition(MaxAdPosition pos) {
  switch (pos) {
    case MaxAdPosition::TopLeft:
      return AdmobAdPosition::TopLeft;
    case MaxAdPosition::TopCenter:
      return AdmobAdPosition::Top;
    case MaxAdPosition::TopRight:
      return AdmobAdPosition::TopRight;
    case MaxAdPosition::Centered:
    case MaxAdPosition::CenterLeft:
    case MaxAdPosition::CenterRight:
      return AdmobAdPosition::Center;
    case MaxAdPosition::BottomLeft:
      return AdmobAdPosition::BottomLeft;
    case MaxAdPosition::BottomCenter:
      return AdmobAdPosition::Bottom;
    case MaxAdPosition::BottomRight:
      return AdmobAdPosition::BottomRight;
  }
  return AdmobAdPosition::Center;
}

AdmobAdPosition AdsManager::AdmobBannerPos() const {
  return ToAdmobPosition(BannerPos);
}

AdmobAdPosition AdsManager::AdmobMrecPos() const {
  return ToAdmobPosition(MrecPos);
}

void AdsManager::ShowBanner() {
  engine::Log::Error("Max banner");
  bannerStatus_ = true;
  if (UseAdmobCollapsible && Admob) {
    // The run's one collapsible banner comes from the direct network, alone on screen: a mediation
    // banner put up while the direct network was not ready yet gives way to it.
    if (Admob->initialized()) {
      if (Applovin) Applovin->HideBanner();
      Admob->ShowBanner();
      return;
    }
    // Not ready yet: the direct network only records the wish, and a loaded mediation banner stands in
    // until a later request finds the direct network ready.
    Admob->ShowBanner();
    if (Applovin && Applovin->bannerCreated && Applovin->bannerLoaded) Applovin->ShowBanner();
    return;
  }
  if (Applovin) {
    if (Applovin->bannerCreated && Applovin->bannerLoaded) {
      Applovin->ShowBanner();
      engine::Log::Error("show Max banner");
      return;
    }
    if (!Applovin->bannerCreated && Applovin->initialized()) Applovin->InitializeBannerAds();
  }
  // The direct banner stands in until a mediation banner loads.
  if (Admob) Admob->ShowBanner();
  engine::Log::Error("show Max banner");
}

void AdsManager::MaxBannerLoaded() {
  if (IsLoadingCollapsible()) return;
  if (Admob) Admob->HideBanner();
  if (!Applovin) return;
  if (bannerStatus_)
    Applovin->ShowBanner();
  else
    Applovin->HideBanner();
}

void AdsManager::MaxBannerFailed() {
  if (IsLoadingCollapsible()) return;
  if (Applovin) Applovin->HideBanner();
  if (!Admob) return;
  if (bannerStatus_)
    Admob->ShowBanner();
  else
    Admob->HideBanner();
}

void AdsManager::HideBanner() {
  bannerStatus_ = false;
  if (Applovin) Applovin->HideBanner();
  if (Admob) Admob->HideBanner();
}

void AdsManager::DestroyBanner() {
  bannerStatus_ = false;
  if (Applovin) Applovin->DestroyBanner();
  if (Admob) Admob->DestroyBanner();
}

void AdsManager::RepositionBanner(MaxAdPosition pos) {
  if (pos == BannerPos) return;
  BannerPos = pos;
  if (Applovin) Applovin->UpdateBannerPosition(pos);
  if (Admob) Admob->SetPosition(ToAdmobPosition(pos));
}

void AdsManager::ShowMREC() {
  if (!Applovin) return;
  Applovin->MrecStatus = true;
  if (Applovin->mrecCreated) {
    // Not loaded yet: the adapter shows it when it loads.
    if (Applovin->mrecLoaded) Applovin->ShowMrec();
    return;
  }
  if (Applovin->initialized()) Applovin->InitializeMrecAds();
}

void AdsManager::HideMREC() {
  if (Applovin) Applovin->HideMrec();
}

void AdsManager::DestroyMREC() {
  if (Applovin) Applovin->DestroyMrec();
}

void AdsManager::RepositionMREC(MaxAdPosition pos) {
  if (pos == MrecPos) return;
  MrecPos = pos;
  if (Applovin) Applovin->UpdateMrecPosition(pos);
}

void AdsManager::HideAllBanners() {
  BannerWasActive = bannerStatus_;
  MrecWasActive = Applovin && Applovin->MrecStatus;
  HideBanner();
  HideMREC();
}

void AdsManager::ResumeAllBanners() {
  if (BannerWasActive) ShowBanner();
  if (MrecWasActive) ShowMREC();
}
