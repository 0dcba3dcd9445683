/*
 * Detects the win, has it judged and records it, and holds the actions for the menu buttons. A win
 * comes either from the "win" object entering the volume or from the panel being shown by
 * something else; both paths meet in won(), which won_ limits to one run per scene. record() is
 * separate because Execute calls it again.
 */
#include "game/win.h"

#include <string>

#include "game/Open_Url.h"
#include "game/StoredSettings.h"
#include "platform/app.h"
#include "platform/levels.h"
#include "platform/settings.h"

namespace {
const std::string kLevelSelect = "Level Select";
}

// A counted zone shows the success panel on its own: its showing is the win.
void win::onFrame() {
  // Asked each frame because whoever shows the panel does not notify this component. Without a
  // panel there is no win to see.
  if (Node* panel = levelbasarili.get(); !won_ && panel && panel->activeSelf()) won();
}

void win::onTriggerEnter(Collider& other) {
  if (!other.compareTag("win")) return;
  if (Node* panel = levelbasarili.get()) {
    panel->setActive(true);
    if (!won_) won();
  }
}

void win::won() {
  won_ = true;
  // Must come before record(), which reads starsCount. With no judge the value set in the scene
  // stands.
  if (StarJudge* j = judge.get()) starsCount = j->judge();
  record();
}

void win::record() {
  Levels& levels = Levels::get();
  const std::string level = levels.currentLevelName();
  // With starsCount 2 this sets star_1 and star_2 and leaves star_3 as it was, so a weaker replay
  // takes no star away. With 0 no star is written.
  for (int n = 1; n <= starsCount; ++n)
    levels.setBoolProperty(level, "star_" + std::to_string(n), true);
  if (completeLevel) levels.setCompleted(level);
}

void win::Execute() {
  // Recorded before the load, while the current level is still the one just played.
  record();
  Levels::get().loadLevel(kLevelSelect);
}

void win::levelatla() {
  Levels& levels = Levels::get();
  // Marks the level completed whatever completeLevel says, and writes no stars.
  levels.setCompleted(levels.currentLevelName());
  levels.loadLevel(kLevelSelect);
}

void win::tekrargame() { App::get().reloadScene(); }
void win::levelsec() { App::get().loadScene(std::string("Level Selects")); }
void win::home() { App::get().loadScene(std::string("Giris")); }
void win::girisbir() { App::get().loadScene(std::string("1")); }
void win::serbest() { App::get().loadScene(std::string("serbest")); }
void win::yuksek() { App::get().setQualityLevel(3, true); }
void win::orta() { App::get().setQualityLevel(2, true); }
void win::dusuk() { App::get().setQualityLevel(0, true); }
void win::sayacsil() { Settings::get().deleteKey(stored::kCounter); }
void win::rateus() { Open_Url::openLink("links.rate"); }
void win::moreoyun() { Open_Url::openLink("links.more_games"); }
void win::ciks() { App::get().quit(); }

void win::describe(TypeInfo<win>& t) {
  t.field("completeLevel", &win::completeLevel);
  t.field("starsCount", &win::starsCount);
  t.field("levelbasarili", &win::levelbasarili).optional();
  t.field("judge", &win::judge).optional();
  t.method("Execute", &win::Execute);
  t.method("levelatla", &win::levelatla);
  t.method("tekrargame", &win::tekrargame);
  t.method("levelsec", &win::levelsec);
  t.method("home", &win::home);
  t.method("girisbir", &win::girisbir);
  t.method("serbest", &win::serbest);
  t.method("yuksek", &win::yuksek);
  t.method("orta", &win::orta);
  t.method("dusuk", &win::dusuk);
  t.method("sayacsil", &win::sayacsil);
  t.method("rateus", &win::rateus);
  t.method("moreoyun", &win::moreoyun);
  t.method("ciks", &win::ciks);
}

REGISTER_COMPONENT(win)
