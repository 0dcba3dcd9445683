/*
 * An InterstitialAdvert under its own type, described by the shared fields alone.
 */
#pragma once
#include "services/InterstitialAdvert.h"

class ReklamInterstitial : public InterstitialAdvert {
 public:
  static void describe(TypeInfo<ReklamInterstitial>& t) { describeShared(t); }
};
