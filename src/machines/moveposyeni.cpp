/*
 * Registers moveposyeni as a component; its behaviour is inherited from MovePos.
 */
#include "machines/moveposyeni.h"

REGISTER_COMPONENT(moveposyeni)
