// First-play hints: the condition grammar, and no hints once the level is completed.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunProgram.h"
#include "game/HintSequence.h"

// Feeds condition texts to HintSequence::parse and compares the pieces it fills in, then runs
// whole plays through the cranesim program to see completion carry over. A condition is a node
// path, a colon, a component, a dot, a field, one operator and a number; spaces round the operator
// are optional and true reads as 1. The two tests share no state: the second keeps its progress in
// a data folder that both of its runs use.
TEST(HintSequenceTest, ReadsConditionsAndRefusesMalformedOnes) {
  struct Case {
    const char* text;
    bool ok;
    const char* path;
    const char* component;
    const char* field;
    char op;
    double value;
  };
  const Case cases[] = {
      {"CraneTruck:CraneController.onOffCrane_Bool = true", true, "CraneTruck", "CraneController",
       "onOffCrane_Bool", '=', 1},
      {"Controls/CranePanel:InfoPanelCrane.rotZ < -60", true, "Controls/CranePanel",
       "InfoPanelCrane", "rotZ", '<', -60},
      {"A/B:C.d>2.5", true, "A/B", "C", "d", '>', 2.5},
      {"Cargo:Props.onKey", false, "", "", "", '=', 0},
      {"Cargo.onKey = true", false, "", "", "", '=', 0},
      {"Cargo:Props.onKey = yes", false, "", "", "", '=', 0},
      {"Cargo:Props.onKey = ", false, "", "", "", '=', 0},
      {":Props.onKey = 1", false, "", "", "", '=', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HintSequence::Condition got;
    std::string why;
    ASSERT_EQ(HintSequence::parse(c.text, got, why), c.ok) << why;
    // A refused text must be quoted in the reason given. Its other columns are placeholders, so
    // the row stops here.
    if (!c.ok) {
      EXPECT_NE(why.find(c.text), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(got.path, c.path);
    EXPECT_EQ(got.component, c.component);
    EXPECT_EQ(got.field, c.field);
    EXPECT_EQ(got.op, c.op);
    EXPECT_EQ(got.value, c.value);
  }
}

// The level's play follows the hints step by step (assets/plays/level-1.yaml); played again in
// the same data folder once completed, the level shows none.
TEST(HintSequenceTest, ACompletedLevelShowsNoHints) {
  const auto dir = std::filesystem::temp_directory_path() / "cranesim-hints-again";
  // The folder name is fixed, so leftovers of a run that stopped early could hold the level as
  // already completed and spoil the first play.
  std::filesystem::remove_all(dir);
  for (const char* play :
       {"assets/plays/level-1.yaml", "tests/game/fixtures/level-1-hints-again.yaml"}) {
    ProgramRun r = runCranesim({"--headless", "--play", play, "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << play << "\n" << r.output;
  }
  std::filesystem::remove_all(dir);
}
