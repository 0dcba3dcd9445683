/*
 * Stands in for an advert provider with objects that only log, and holds the pointer through which
 * the game reaches its advert service. The create methods return real objects, so callers need no
 * null check, and an interstitial never reads as loaded.
 */
#include "engine/services/NullAds.h"

#include "core/Log.h"
#include "platform/app.h"

namespace {
void noOp(const char* what) { Log::info(std::string("adverts off: ") + what + " ignored"); }

class NullBanner : public BannerView {
 public:
  void loadAd(const AdRequest&) override { noOp("banner load"); }
  void show() override { noOp("banner show"); }
  void hide() override { noOp("banner hide"); }
};

class NullInterstitial : public InterstitialAd {
 public:
  void loadAd(const AdRequest&) override { noOp("interstitial load"); }
  bool isLoaded() const override { return false; }
  void show() override { noOp("interstitial show"); }
  void destroy() override { noOp("interstitial destroy"); }
};

// Not owned: whoever installs a service must clear this before destroying it.
Ads* gAds = nullptr;
}  // namespace

std::unique_ptr<BannerView> NullAds::createBanner(const std::string&, AdSize, AdPosition) {
  noOp("banner create");
  return std::make_unique<NullBanner>();
}

std::unique_ptr<InterstitialAd> NullAds::createInterstitial(const std::string&) {
  noOp("interstitial create");
  return std::make_unique<NullInterstitial>();
}

void NullAds::setAdvertsOn(bool on) {
  // Switching off is already the state here, so only switching on is logged.
  if (on) noOp("switching adverts on without a provider");
}

std::string Ads::bannerUnitId() { return App::get().buildSetting("ads.banner"); }
std::string Ads::interstitialUnitId() { return App::get().buildSetting("ads.interstitial"); }

Ads& Ads::get() {
  // Made on the first call and kept, so get has an answer before set and after set(nullptr).
  static NullAds none;
  return gAds ? *gAds : none;
}
void Ads::set(Ads* ads) { gAds = ads; }
