/*
 * Keeps one interstitial in stock: closing an advert runs the request again, which replaces it and
 * hooks the new one the same way, while showing is left to a routine that polls for loading.
 */
#include "services/InterstitialAdvert.h"

#include "core/Log.h"

void InterstitialAdvert::onStart() {
  YeniReklamAl();
  if (showOnStart_) ReklamAc(true);
}

void InterstitialAdvert::YeniReklamAl(const InterstitialAd*, const AdEventArgs&) {
  if (reklamObjesi) reklamObjesi->destroy();
  reklamObjesi = Ads::get().createInterstitial(Ads::interstitialUnitId());
  // The service may raise the event after this component is gone with its scene.
  reklamObjesi->addClosedHandler([self = Ref<InterstitialAdvert>(this)](
                                     const InterstitialAd* sender, const AdEventArgs& args) {
    if (InterstitialAdvert* me = self.get()) me->YeniReklamAl(sender, args);
  });
  reklamObjesi->loadAd(AdRequest::Builder().build());
}

void InterstitialAdvert::ReklamAc(bool goster) {
  if (!goster) return;
  Log::info("Çalıştı");
  startAnotherRoutine("ReklamiGoster", ReklamiGoster());
}

Routine InterstitialAdvert::ReklamiGoster() {
  while (true) {
    // Looks at the member afresh each frame, so an advert replaced during the wait is picked up;
    // one request shows one advert.
    if (reklamObjesi && reklamObjesi->isLoaded()) {
      reklamObjesi->show();
      co_return;
    }
    co_await WaitFrame{};
  }
}
