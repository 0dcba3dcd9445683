/*
 * Registers three optional references under their scene names and adds no per-frame work.
 */
#include "machines/HelpedFork.h"

void HelpedFork::describe(TypeInfo<HelpedFork>& t) {
  t.field("forkMesh", &HelpedFork::forkMesh).optional();
  t.field("pos1", &HelpedFork::pos1).optional();
  t.field("pos2", &HelpedFork::pos2).optional();
}

REGISTER_COMPONENT(HelpedFork)
