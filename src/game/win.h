#pragma once
// The goal volume of a level and the buttons of its end-of-level menus: the object tagged "win"
// arriving opens the success panel, whose Execute records the stars and completion in the level
// progress profile and returns to level selection.
//
// The result is recorded already when the level is won (the success panel shows, whoever showed
// it), so leaving by Retry, Home or R keeps it; Execute records the same again, which changes
// nothing: properties and completion are only ever set.
#include "game/StarJudge.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class win : public Behaviour {
 public:
  bool completeLevel = false;  // recording marks the current level completed
  int starsCount = 0;          // stars recorded for the current level
  Ref<Node> levelbasarili;     // the success panel; may be left out on menus without one
  Ref<StarJudge> judge;        // when set, judges starsCount at the win; may be left out

  void onFrame() override;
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

 private:
  void won();
  void record();

  bool won_ = false;
};
