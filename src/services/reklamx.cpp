/*
 * Registers the reklamx component, whose behaviour all comes from InterstitialAdvert.
 */
#include "services/reklamx.h"

REGISTER_COMPONENT(reklamx)
