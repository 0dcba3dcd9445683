#pragma once
// A repeating ticker: writes "Timer is done" to the diagnostic log every time more than
// `waitTime` seconds have gathered (the surplus is dropped).
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class counters : public Behaviour {
 public:
  float waitTime = 1;  // s between two lines
  float timer = 0;     // s gathered since the last line

  void onFrame() override;

  static void describe(TypeInfo<counters>& t);
};
