#pragma once
// A counted delivery zone: every tagged cargo entering it adds one to the level's shared delivery
// counter ("sayi"); reaching the quota ends the level by showing a level-complete object.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class kargosistem : public Behaviour {
 public:
  int kargosayisi = 0;  // the level quota
  int sayi = 0;         // this zone's copy of the shared counter
  Ref<Node> finish;     // shown at the quota
  Ref<Node> gorev;      // shown at the quota reached by a "gorevli" delivery

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

  static void describe(TypeInfo<kargosistem>& t);
};
