/*
 * Hands both ends to the shared piston step once a frame and keeps no angles itself.
 */
#include "machines/KinematicP.h"

#include "machines/JointSteps.h"

void KinematicP::onAfterFrame() { joints::pistonPair(Stan_1.get(), Stan_2.get()); }

void KinematicP::describe(TypeInfo<KinematicP>& t) {
  t.field("Stan_1", &KinematicP::Stan_1).optional();
  t.field("Stan_2", &KinematicP::Stan_2).optional();
}

REGISTER_COMPONENT(KinematicP)
