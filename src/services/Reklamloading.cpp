/*
 * Registers the Reklamloading component, an InterstitialAdvert with one changed default.
 */
#include "services/Reklamloading.h"

REGISTER_COMPONENT(Reklamloading)
