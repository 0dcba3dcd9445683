/*
 * Registers the bannerx component, whose behaviour all comes from BannerAdvert.
 */
#include "services/bannerx.h"

REGISTER_COMPONENT(bannerx)
