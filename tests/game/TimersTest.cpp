// The two countdowns: the timed mode's TimerScript ("n2" text, steps, clamp to zero, game over)
// and the whole-second timer with its finish menu; and the number format behind "n2".
#include "GameRig.h"
#include "game/NumberFormat.h"
#include "game/TimerScript.h"
#include "game/timer.h"

// Rounding comes before grouping and before the sign: 999.999 becomes 1000.00 and so gains a
// separator, and -0.001 becomes 0.00 and loses its minus.
TEST(NumberFormatTest, TwoDecimalsWithTheDigitGroupingOfTheFormat) {
  const struct {
    double value;
    const char* format;
    const char* shown;
  } cases[] = {
      {7.5, "en", "7.50"},         {1234.5, "en", "1,234.50"}, {1234567.891, "en", "1,234,567.89"},
      {999.999, "en", "1,000.00"}, {0, "en", "0.00"},          {-1234.5, "en", "-1,234.50"},
      {-0.001, "en", "0.00"},      {1234.5, "de", "1.234,50"}, {1234.5, "fr", "1 234,50"},
      {1234.5, "ch", "1'234.50"},  {7.25, "xx", "7.25"},       {123.0, "de", "123,00"},
  };
  for (auto& c : cases)
    EXPECT_EQ(NumberFormat::named(c.format).fixed(c.value, 2), c.shown)
        << c.value << " " << c.format;
}

class TimersTest : public GameRig {
 protected:
  // Call it before start(): the stored mode decides whether the timer's node stays active. With
  // running false the value is shown but not counted down.
  TimerScript* countdown(float value, bool running) {
    settings().setString("GameMode", "TimeMode");
    game = gameManager();
    auto* t = scene_->createNode("Timer")->addComponent<TimerScript>();
    t->txtTimer = text("TimerText");
    t->_gamemanager = game;
    t->TimerValue = value;
    t->TimedMode = running;
    return t;
  }
  GameManager* game = nullptr;
};

TEST_F(TimersTest, TheTextShowsTheValueBeforeTheFramesStep) {
  TimerScript* t = countdown(7.5f, true);
  start();
  frames(1, 0.25f);
  // A frame writes the text first and subtracts its time afterwards, so the text lags one frame:
  // it reads 7.50 while the value is already 7.5 - 0.25 = 7.25.
  EXPECT_EQ(t->txtTimer->text, "7.50");
  EXPECT_FLOAT_EQ(t->TimerValue, 7.25f);
  frames(1, 0.25f);
  EXPECT_EQ(t->txtTimer->text, "7.25");

  // The entry changes after the timer has started and the next frames follow it, so the format
  // must not be fixed at start.
  settings().setString("NumberFormat", "de");
  t->TimerValue = 1234.5f;
  t->TimedMode = false;  // waiting: shown, not counted
  frames(3, 0.25f);
  EXPECT_EQ(t->txtTimer->text, "1.234,50");
  EXPECT_FLOAT_EQ(t->TimerValue, 1234.5f);
}

TEST_F(TimersTest, ReachingZeroClampsAndEndsTheGameOnEveryFrame) {
  TimerScript* t = countdown(0.3f, true);
  start();
  // 0.3 - 0.25 leaves 0.05, so the game goes on. The second frame would give -0.2, which is
  // clamped to exactly 0 and ends the game.
  frames(1, 0.25f);
  EXPECT_FALSE(game->panelGameOver->activeSelf());
  frames(1, 0.25f);
  EXPECT_EQ(t->TimerValue, 0);
  EXPECT_TRUE(game->panelGameOver->activeSelf());
  EXPECT_EQ(game_->timeScale(), 0);
  // Closing the panel by hand makes the repeat visible: the time scale is already 0, yet the next
  // frame finds the value at zero and opens the panel again.
  game->panelGameOver->setActive(false);
  frames(1, 0.25f);
  EXPECT_EQ(t->txtTimer->text, "0.00");
  EXPECT_TRUE(game->panelGameOver->activeSelf()) << "game over again while it stays at zero";
}

TEST_F(TimersTest, WholeSecondTimerOpensItsFinishMenuAtZeroAndCountsOn) {
  auto* t = scene_->createNode("Countdown")->addComponent<timer>();
  t->countdown = text("Countdown");
  t->finishmenu = element("Finish");
  t->finishmenu->setActive(false);
  t->kontroller = element("Controls");
  start();
  game_->setTimeScale(0.5f);  // its first frame sets normal speed
  frames(1, 0.1f);
  EXPECT_EQ(game_->timeScale(), 1);
  EXPECT_EQ(t->countdown->text, "60");
  // Together with the frame above these make ten frames of 0.1 s, one second. The count drops
  // after that frame has written its text, so the text follows one frame later.
  frames(9, 0.1f);
  EXPECT_EQ(t->timeLeft, 59) << "one second after the start";
  frames(1, 0.1f);
  EXPECT_EQ(t->countdown->text, "59");

  // Frozen game time holds the seconds.
  game_->setTimeScale(0);
  frames(30, 0.1f);
  EXPECT_EQ(t->timeLeft, 59);
  game_->setTimeScale(1);

  t->timeLeft = 1;
  // A second is ten of these frames. The bound of 11 ends the loop even if the count never falls,
  // and the assertion below then stops the test.
  for (int i = 0; i < 11 && t->timeLeft > 0; ++i) frames(1, 0.1f);
  ASSERT_EQ(t->timeLeft, 0);
  EXPECT_TRUE(t->kontroller->activeSelf()) << "the frame step ran before the second went";
  frames(1, 0.1f);
  EXPECT_EQ(t->countdown->text, "0");
  EXPECT_TRUE(t->finishmenu->activeSelf());
  EXPECT_FALSE(t->kontroller->activeSelf());
  // Nothing holds the count at zero: another second takes it to -1, and the finish menu stays
  // open.
  frames(10, 0.1f);
  EXPECT_EQ(t->countdown->text, "-1");
  EXPECT_TRUE(t->finishmenu->activeSelf());
}
