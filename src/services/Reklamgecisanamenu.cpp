/*
 * Registers the Reklamgecisanamenu component, whose behaviour all comes from InterstitialAdvert.
 */
#include "services/Reklamgecisanamenu.h"

REGISTER_COMPONENT(Reklamgecisanamenu)
