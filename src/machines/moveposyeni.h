#pragma once
// A second name scenes use for MovePos: the same part, chord and buttons, the same behaviour.
#include "machines/MovePos.h"

// The class name is the scene files' contract: keep its spelling.
class moveposyeni : public MovePos {
 public:
  static void describe(TypeInfo<moveposyeni>& t) { describeAs(t); }
};
