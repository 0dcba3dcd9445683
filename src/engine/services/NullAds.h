#pragma once
// The advertising service where none is configured or the player switched adverts off: nothing
// is requested or drawn, every call a line in the log.
#include "platform/ads.h"

class NullAds : public Ads {
 public:
  std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  bool advertsOn() const override { return false; }
  void setAdvertsOn(bool on) override;
};
