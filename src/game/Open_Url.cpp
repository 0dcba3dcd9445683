/*
 * Maps button methods to link keys and opens the address the build settings hold for the key. Each
 * yonlendir method goes through openLink, which does the lookup and handles an empty result, so
 * the addresses stay out of the code.
 */
#include "game/Open_Url.h"

#include "core/Log.h"
#include "platform/app.h"

void Open_Url::openLink(const std::string& keyPath) {
  App& app = App::get();
  const std::string url = app.buildSetting(keyPath);
  if (url.empty()) {
    Log::warning("no link \"" + keyPath + "\" in the build settings");
    return;
  }
  app.openUrl(url);
}

void Open_Url::yonlendir_Rate() { openLink("links.rate"); }
void Open_Url::yonlendir_MoreGame() { openLink("links.more_games"); }
void Open_Url::yonlendir_Promo1() { openLink("links.promo1"); }
void Open_Url::yonlendir_Promo2() { openLink("links.promo2"); }
void Open_Url::yonlendir_Promo3() { openLink("links.promo3"); }
void Open_Url::yonlendir_Promo4() { openLink("links.promo4"); }
void Open_Url::yonlendir_Promo5() { openLink("links.promo5"); }
// Shares its key with yonlendir_Rate, so changing links.rate moves both buttons.
void Open_Url::yonlendir_Promo6() { openLink("links.rate"); }
void Open_Url::yonlendir_Promo7() { openLink("links.promo7"); }

// Each string repeats its method's name; rename a method and its string here has to be considered
// too, as callers by name see only the string.
void Open_Url::describe(TypeInfo<Open_Url>& t) {
  t.method("yonlendir_Rate", &Open_Url::yonlendir_Rate);
  t.method("yonlendir_MoreGame", &Open_Url::yonlendir_MoreGame);
  t.method("yonlendir_Promo1", &Open_Url::yonlendir_Promo1);
  t.method("yonlendir_Promo2", &Open_Url::yonlendir_Promo2);
  t.method("yonlendir_Promo3", &Open_Url::yonlendir_Promo3);
  t.method("yonlendir_Promo4", &Open_Url::yonlendir_Promo4);
  t.method("yonlendir_Promo5", &Open_Url::yonlendir_Promo5);
  t.method("yonlendir_Promo6", &Open_Url::yonlendir_Promo6);
  t.method("yonlendir_Promo7", &Open_Url::yonlendir_Promo7);
}

REGISTER_COMPONENT(Open_Url)
