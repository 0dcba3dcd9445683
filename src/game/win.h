#pragma once
// The goal volume of a level and the buttons of its end-of-level menus: the object tagged "win"
// arriving opens the success panel, whose Execute records the stars and completion in the level
// progress profile and returns to level selection.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

class win : public Behaviour {
 public:
  bool completeLevel = false;  // recording marks the current level completed
  int starsCount = 0;          // stars recorded for the current level
  Ref<Node> levelbasarili;     // the success panel; may be left out on menus without one

  void onTriggerEnter(Collider& other) override;

  void Execute();
  void levelatla();
  void tekrargame();
  void levelsec();
  void home();
  void girisbir();
  void serbest();
  void yuksek();
  void orta();
  void dusuk();
  void sayacsil();
  void rateus();
  void moreoyun();
  void ciks();

  static void describe(TypeInfo<win>& t);
};
