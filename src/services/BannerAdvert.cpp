/*
 * Creates one banner and keeps it, so a repeated start changes nothing; hiding or showing before
 * it exists does nothing.
 */
#include "services/BannerAdvert.h"

void BannerAdvert::onStart() {
  if (reklamObjesi) return;
  reklamObjesi = Ads::get().createBanner(Ads::bannerUnitId(), AdSize::banner(), AdPosition::Top);
  reklamObjesi->loadAd(AdRequest::Builder().build());
}

void BannerAdvert::bannerkapat() {
  if (reklamObjesi) reklamObjesi->hide();
}

void BannerAdvert::bannerac() {
  if (reklamObjesi) reklamObjesi->show();
}
