// A gameplay file, built with the gameplay layer's include rules and flags. As it stands it
// compiles; each wrong-way test adds one include through WRONG_WAY_INCLUDE, which must then be
// the only thing the compiler cannot find.
#include "core/Vec3.h"
#include "crane/HookCrane.h"
#include "platform/physics.h"
#ifdef WRONG_WAY_INCLUDE
#include WRONG_WAY_INCLUDE
#endif

float gameplayFileLength(Vec3 v) { return v.length(); }
