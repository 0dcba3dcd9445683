/*
 * An InterstitialAdvert whose constructor turns showOnStart_ on; the rest is inherited.
 */
#pragma once
#include "services/InterstitialAdvert.h"

class Reklamloading : public InterstitialAdvert {
 public:
  Reklamloading() { showOnStart_ = true; }
  static void describe(TypeInfo<Reklamloading>& t) { describeShared(t); }
};
