#pragma once
// Store and promotion link buttons. Each opens one link of the build settings ("links.rate",
// ...); a link left out of the build is logged and nothing opens.
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class Open_Url : public Behaviour {
 public:
  void yonlendir_Rate();
  void yonlendir_MoreGame();
  void yonlendir_Promo1();
  void yonlendir_Promo2();
  void yonlendir_Promo3();
  void yonlendir_Promo4();
  void yonlendir_Promo5();
  void yonlendir_Promo6();  // this game's store page, the rating link
  void yonlendir_Promo7();

  // Opens the build setting at `keyPath`; shared with the end-of-level buttons.
  static void openLink(const std::string& keyPath);

  static void describe(TypeInfo<Open_Url>& t);
};
