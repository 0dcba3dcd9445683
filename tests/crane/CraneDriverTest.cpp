// The per-frame driver: latches before keys, first-row-wins pairs, crane mode and
// hook-released gating, the rope stop and the hook key.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CraneRig.h"
#include "core/Mathf.h"
#include "engine/loading/SceneLoader.h"

class CraneDriverTest : public CraneRig {
 protected:
  // At this frame time the telescope sections, the jacks and the rope length each move 0.1 per
  // frame, which is where the expected values below come from.
  static constexpr float kDt = 0.1f;
  static constexpr float kStep = kSlewRate * kDt;  // degrees per slew step
  // Engine pitch after n crane pitch rises from 1 at frame time kDt.
  static float pitchAfter(int n) {
    // Each rise closes 8% of the gap to 1.89, so the pitch goes from 1 to 1.0712 and then to
    // 1.1367.
    float p = 1;
    for (int i = 0; i < n; ++i) p += (1.89f - p) * 0.8f * kDt;
    return p;
  }
};

TEST_F(CraneDriverTest, SlewGating) {
  struct Case {
    const char* name;
    bool craneMode, releasedByKey, latchSag, latchSol, keyLeft, keyRight;
    int steps;  // net slew steps (+: kabinsagcalistir)
    int rises;  // pitch rises
  };
  // A latch turns the crane even without crane mode, while a key needs both crane mode and a hook
  // released by key. Latches and keys each act in the same frame, so steps add up with their signs
  // but every action raises the pitch: opposite latches give 1 - 1 = 0 steps and 2 rises.
  const Case cases[] = {
      {"latch without crane mode", false, false, true, false, false, false, 1, 1},
      {"key without crane mode", false, false, false, false, true, false, 0, 0},
      {"key before the hook was released by key", true, false, false, false, true, false, 0, 0},
      {"key after the release", true, true, false, false, true, false, 1, 1},
      {"other key after the release", true, true, false, false, false, true, -1, 1},
      {"both keys: the first of the row", true, true, false, false, true, true, 1, 1},
      {"latch and key: twice", true, true, true, false, true, false, 2, 2},
      {"opposite latches cancel", false, false, true, true, false, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rig, so latches, held keys and the hook state do not carry over from
    // the one before.
    rebuild();
    start();
    frames(1);
    if (c.releasedByKey) releaseByKey();
    // Set after the release, so that the case's own value is the one in force during the measured
    // frame.
    craneMode(c.craneMode);
    float before = slewAngle();
    // pitchAfter counts from 1, so anything the setup frames did to the pitch is dropped here.
    engine_->pitch = 1;
    if (c.latchSag) crane_->kabinsagac();
    if (c.latchSol) crane_->kabinsolac();
    hold(keys_->rotationCraneLeft, c.keyLeft);
    hold(keys_->rotationCraneRight, c.keyRight);
    frames(1, kDt);
    // Taken as a wrapped difference, so a step back across zero still reads as a small negative
    // angle.
    EXPECT_NEAR(mathf::deltaAngle(before, slewAngle()), c.steps * kStep, 1e-3f);
    EXPECT_NEAR(engine_->pitch, pitchAfter(c.rises), 1e-5f);
  }
}

TEST_F(CraneDriverTest, HookReleasedByButtonDoesNotEnableTheKeys) {
  start();
  craneMode();
  // The button frees the hook but leaves startArrow_Bool false, and the boom keys wait for that
  // flag. Only the hook key sets it.
  crane_->hokac();
  hold(keys_->arrowUp);
  frames(2, kDt);
  EXPECT_FALSE(flag("startArrow_Bool"));
  EXPECT_EQ(boom_->localEuler().x, 0);
}

TEST_F(CraneDriverTest, TelescopeChord) {
  struct Case {
    const char* name;
    bool a, b, ab;
    float z;  // section 0 from 0.5 after one frame
  };
  // With both directions held the chords are both true, and the extend row, which comes first,
  // wins.
  const Case cases[] = {
      {"direction key alone", true, false, false, 0.5f},
      {"enable key alone", false, false, true, 0.5f},
      {"extend chord", true, false, true, 0.6f},
      {"retract chord", false, true, true, 0.4f},
      {"both directions: the first", true, true, true, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rebuild();
    sections_[0]->setLocalPosition({0, 0, 0.5f});
    start();
    releaseByKey();
    hold(keys_->arrowForward_A, c.a);
    hold(keys_->arrowBack_B, c.b);
    hold(keys_->arrow_AB, c.ab);
    frames(1, kDt);
    EXPECT_NEAR(sections_[0]->localPosition().z, c.z, 1e-5f);
  }
}

TEST_F(CraneDriverTest, OutriggerKeysNeedCraneModeOnly) {
  start();
  // A held key stays down until it is released with false, so the chord pressed here starts to act
  // as soon as crane mode comes on. The jack then goes 1, 0.9, 0.8 with A, and back to 0.9 once
  // only B is left.
  hold(keys_->supportsFL_AB);
  hold(keys_->supportsFL_A);
  frames(1, kDt);
  EXPECT_EQ(jacks_[0]->localPosition().y, 1) << "crane mode off";
  craneMode();
  frames(1, kDt);  // hook still stowed
  EXPECT_NEAR(jacks_[0]->localPosition().y, 0.9f, 1e-5f);
  hold(keys_->supportsFL_B);  // both directions: the first of the row
  frames(1, kDt);
  EXPECT_NEAR(jacks_[0]->localPosition().y, 0.8f, 1e-5f);
  hold(keys_->supportsFL_A, false);
  frames(1, kDt);
  EXPECT_NEAR(jacks_[0]->localPosition().y, 0.9f, 1e-5f);
  EXPECT_FALSE(flag("rackFL_Bool"));
  hold(keys_->supportsFL_AB, false);  // stops mid-travel
  frames(2, kDt);
  EXPECT_NEAR(jacks_[0]->localPosition().y, 0.9f, 1e-5f);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(jacks_[i]->localPosition().y, 1);
  // A beam chord moves its own beam and sets its own flag.
  hold(keys_->supportsLiftBR_AB);
  hold(keys_->supportsLiftBR_B);
  frames(1, kDt);
  // The two flags must differ here, which shows that the chord reached its own beam and not the
  // front left one.
  EXPECT_FALSE(flag("supportBR_Bool"));
  EXPECT_TRUE(flag("supportFL_Bool"));
  hold(keys_->supportsLiftBR_B, false);
  hold(keys_->supportsLiftBR_A);
  frames(1, kDt);
  EXPECT_NEAR(beams_[3]->localPosition().x, 1.1f, 1e-5f);
  EXPECT_EQ(beams_[0]->localPosition().x, -1);
}

TEST_F(CraneDriverTest, RopeInKeyStopsOnceTheLengthIsBelowZero) {
  start();
  releaseByKey();
  // The stop is decided from the length before the key acts. At 0.05 the key may still run and
  // takes it to -0.05; the next frames find it below zero and leave it there.
  crane_->limitHook = 0.05f;
  hold(keys_->hook_AB);
  hold(keys_->hookDown_B);
  frames(1, kDt);  // one frame carries it below zero
  EXPECT_NEAR(crane_->limitHook, -0.05f, 1e-6f);
  frames(3, kDt);
  EXPECT_NEAR(crane_->limitHook, -0.05f, 1e-6f);
  EXPECT_FALSE(flag("stopHook"));
  // The button has no stop; paying out afterwards first climbs back from below zero.
  hold(keys_->hookDown_B, false);
  crane_->halatkaldirac();
  // Two frames on the button go from -0.05 to -0.25, and three frames of paying out then add 0.3
  // to reach 0.05.
  frames(2, kDt);
  EXPECT_NEAR(crane_->limitHook, -0.25f, 1e-6f);
  crane_->halatkaldiracdur();
  hold(keys_->hookUp_A);
  frames(3, kDt);
  EXPECT_NEAR(crane_->limitHook, 0.05f, 1e-6f);
  hold(keys_->hookUp_A, false);
  // The flag trails the length by a frame: it was last taken at -0.05, before the final key step,
  // so one more frame is needed to see it true.
  frames(1, kDt);
  EXPECT_TRUE(flag("stopHook"));
}

TEST_F(CraneDriverTest, StopHookIsTakenAfterTheLatchesAndBeforeTheKeys) {
  start();
  releaseByKey();
  crane_->limitHook = 0.05f;
  // The latch moves the rope from 0.05 to -0.05, and the stop taken next blocks the key. If it
  // were taken before the latch or after the keys, both would act and the length would be -0.15.
  crane_->halatkaldirac();  // the latch takes it below zero first
  hold(keys_->hook_AB);
  hold(keys_->hookDown_B);
  frames(1, kDt);
  EXPECT_NEAR(crane_->limitHook, -0.05f, 1e-6f);
}

TEST_F(CraneDriverTest, HookKeyReleasesInCraneModeAndStowsOnlyInTheZeroState) {
  start();
  frames(1);
  tap(keys_->onOffHook);
  EXPECT_TRUE(hookBody_->isKinematic) << "crane mode off";
  EXPECT_TRUE(crane_->onHook_Bool);

  releaseByKey();
  EXPECT_FALSE(hookBody_->isKinematic);
  EXPECT_FALSE(crane_->onHook_Bool);
  EXPECT_TRUE(flag("startArrow_Bool"));
  EXPECT_FALSE(crane_->dopCable->activeSelf());

  // One panel text other than "0" is enough to keep the hook from being stowed; putting it back
  // lets the same key stow it.
  panel_->textRotation->text = "3";
  frames(1);
  tap(keys_->onOffHook);
  EXPECT_FALSE(hookBody_->isKinematic) << "panel not in its zero state";
  panel_->textRotation->text = "0";
  frames(1);
  tap(keys_->onOffHook);
  EXPECT_TRUE(hookBody_->isKinematic);
  EXPECT_TRUE(crane_->onHook_Bool);
  EXPECT_FALSE(flag("startArrow_Bool"));
  EXPECT_TRUE(crane_->dopCable->activeSelf());
}

// The truck prefab leaves the key record and the panel to its scene: an instance that does not
// set them does not load.
TEST(CraneTruckPrefabTest, AnInstanceMustSetTheKeysAndThePanel) {
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("cranesim-crane-wiring-" + std::to_string(::getpid()) + ".yaml"))
                               .string();
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the loader opens it.
  std::ofstream(file) << "nodes:\n  - prefab: scenes/prefabs/crane_truck.yaml\n";
  SceneLoader loader(CRANESIM_SOURCE_DIR "/assets");
  LoadErrors errors;
  EXPECT_EQ(loader.load(file, "wiring", errors), nullptr);
  std::filesystem::remove(file);
  std::vector<std::string> got;
  for (auto& e : errors) got.push_back(e.text());
  const std::string at = file + ":2:13: prefab 'scenes/prefabs/crane_truck.yaml' needs field '";
  const std::string rest = "' of CraneController at '.' set by its instance";
  // Each message is searched for on its own, so neither the order of the errors nor further ones
  // matter.
  for (const char* field : {"keyControllerScript", "InfoPanelCraneScript"})
    EXPECT_NE(std::find(got.begin(), got.end(), at + field + rest), got.end())
        << field << " in " << ::testing::PrintToString(got);
}
