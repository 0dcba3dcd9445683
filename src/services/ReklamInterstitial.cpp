/*
 * Registers the ReklamInterstitial component, whose behaviour all comes from InterstitialAdvert.
 */
#include "services/ReklamInterstitial.h"

REGISTER_COMPONENT(ReklamInterstitial)
