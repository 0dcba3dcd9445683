#pragma once
// A one-shot counted delivery zone: its first "Cargo" delivery counts and removes its trigger
// volume, so it takes no further body; "kargo2" deliveries count without closing it.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class kargosistem1 : public Behaviour {
 public:
  int kargosayisi = 0;    // the level quota
  int sayi = 0;           // this zone's copy of the shared counter
  Ref<Node> finish;       // shown at the quota
  Ref<Node> arackontrol;  // vehicle controls, hidden at a "Cargo" quota
  Ref<Node> vinckontrol;  // crane controls, hidden at a "Cargo" quota

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

  static void describe(TypeInfo<kargosistem1>& t);

 private:
  bool closed_ = false;  // the trigger volume is removed
};
