// The stored entries of the game: restoring the sound and music toggles, the exact "TimeMode"
// comparison, and the level's own GameManager and MenuManager wiring of both.
#include "GameRig.h"
#include "game/MenuManager.h"
#include "game/TimerScript.h"

namespace {
struct ToggleCase {
  const char* stored;  // nullptr: no entry
  bool sceneValue;
  bool shownOn;
  const char* storedAfter;
};
const ToggleCase kToggleCases[] = {
    {nullptr, false, true, "true"},  // first run: on, and the restore writes it back
    {"true", false, true, "true"},  {"false", true, false, "false"},
    {"yes", true, true, "yes"},  // any other text leaves the scene value and the entry
    {"yes", false, false, "yes"},   {"True", false, false, "True"},
};
}  // namespace

class StoredSettingsTest : public GameRig {
 protected:
  // A null value writes nothing, so after deleteAll() the key stays absent instead of holding an
  // empty text.
  void store(const std::string& key, const char* value) {
    if (value) settings().setString(key, value);
  }
};

TEST_F(StoredSettingsTest, GameManagerRestoresBothTogglesWhenCreated) {
  // Each row gets a new scene because the toggles are restored as the scene starts. The entries
  // and both isOn values are set before start(), so a difference afterwards comes from the
  // restore.
  for (const ToggleCase& c : kToggleCases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    settings().deleteAll();
    store("chkSounds", c.stored);
    store("chkMusic", c.stored);
    newScene();
    GameManager* g = gameManager();
    g->chkSoundT->isOn = c.sceneValue;
    g->chkMusicT->isOn = c.sceneValue;
    start();
    EXPECT_EQ(g->chkSoundT->isOn, c.shownOn);
    EXPECT_EQ(g->chkMusicT->isOn, c.shownOn);
    EXPECT_EQ(settings().getString("chkSounds"), c.storedAfter);
    EXPECT_EQ(settings().getString("chkMusic"), c.storedAfter);
  }
}

TEST_F(StoredSettingsTest, MenuTogglesRestoreOnTheFirstFrameAndStoreChanges) {
  // The sound entry is "false" over a scene value of true, and the music entry is absent over a
  // scene value of false, so both restores have to flip their toggle to pass.
  settings().setString("chkSounds", "false");
  auto* anim = canvas()->addComponent<Animator>();
  auto* m = scene_->createNode("Menu")->addComponent<MenuManager>();
  m->MenuPanel = anim;
  m->txtGraphics = text("Quality");
  m->chkSoundT = toggle("Sound", true);
  m->chkMusicT = toggle("Music", false);
  start();
  EXPECT_TRUE(m->chkSoundT->isOn) << "restored on the first frame, not at creation";
  frames(1);
  EXPECT_FALSE(m->chkSoundT->isOn);
  EXPECT_TRUE(m->chkMusicT->isOn) << "absent: on";
  EXPECT_EQ(settings().getString("chkMusic"), "true");

  // No frame runs between the change and the check, so the entry must be written within setIsOn()
  // itself.
  m->chkMusicT->setIsOn(false);
  EXPECT_EQ(settings().getString("chkMusic"), "false");
  m->chkSoundT->setIsOn(true);
  EXPECT_EQ(settings().getString("chkSounds"), "true");
}

TEST_F(StoredSettingsTest, OnlyTheExactTimeModeKeepsTheCountdown) {
  // The near misses differ from "TimeMode" by letter case or by one trailing space; a comparison
  // that trimmed the text or ignored case would fail on them.
  const struct {
    const char* mode;
    bool timed;
  } cases[] = {{nullptr, false},
               {"TimeMode", true},
               {"timemode", false},
               {"TimeMode ", false},
               {"FreeMode", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "(absent)");
    settings().deleteAll();
    store("GameMode", c.mode);
    newScene();
    GameManager* g = gameManager();
    Node* n = element("Timer");
    auto* t = n->addComponent<TimerScript>();
    t->txtTimer = n->addComponent<Text>();
    t->_gamemanager = g;
    // Short enough to run out within the three steps below: the timed row ends at "0.00" with the
    // game over panel open, while the other rows leave the text empty.
    t->TimerValue = 0.01f;
    t->TimedMode = true;  // even running from the start, the untimed countdown never acts
    start();
    EXPECT_EQ(n->activeSelf(), c.timed);
    EXPECT_EQ(TimerScript::Instance, t);
    steps(3);
    EXPECT_EQ(g->panelGameOver->activeSelf(), c.timed);
    EXPECT_EQ(t->txtTimer->text, c.timed ? "0.00" : "");
  }
}
