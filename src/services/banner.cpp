/*
 * Registers the banner component, whose behaviour all comes from BannerAdvert.
 */
#include "services/banner.h"

REGISTER_COMPONENT(banner)
