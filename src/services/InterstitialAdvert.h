#pragma once
// The interstitial components (Reklamgecisanamenu, ReklamInterstitial, reklamx, Reklamloading):
// one advert requested on the first frame and again each time the player closes one; ReklamAc(true)
// shows it once it has loaded, waiting one frame at a time for as long as that takes.
#include <memory>

#include "platform/ads.h"
#include "platform/registry.h"
#include "platform/scene.h"

class InterstitialAdvert : public Behaviour {
 public:
  // The current advert; the previous one is destroyed before a new one is requested.
  std::unique_ptr<InterstitialAd> reklamObjesi;

  void onStart() override;
  // Also the closed event's handler, which ignores what the event hands it.
  void YeniReklamAl(const InterstitialAd* sender, const AdEventArgs& args);
  void YeniReklamAl() { YeniReklamAl(nullptr, AdEventArgs{}); }
  void ReklamAc(bool goster);

  template <class T>
  static void describeShared(TypeInfo<T>& t) {
    t.property("reklamObjesi", [](T& c) { return Value{c.reklamObjesi != nullptr}; });
    t.property("loaded",
               [](T& c) { return Value{c.reklamObjesi != nullptr && c.reklamObjesi->isLoaded()}; });
    t.method("YeniReklamAl", static_cast<void (InterstitialAdvert::*)()>(&T::YeniReklamAl));
    t.method("ReklamAc", &InterstitialAdvert::ReklamAc);
  }

 protected:
  // Reklamloading asks to show its advert on the first frame too.
  bool showOnStart_ = false;

 private:
  Routine ReklamiGoster();
};
