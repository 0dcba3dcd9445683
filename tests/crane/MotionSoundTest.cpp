// The hydraulic whine on the small crane: silent at rest, swells over the fade time while any
// watched part moves (slewed by latch or key, a telescope section), dies away and stops after.
#include <functional>

#include "CraneRig.h"
#include "crane/MotionSound.h"
#include "engine/CountingAllocator.h"

class MotionSoundTest : public CraneRig {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    CraneRig::SetUp();
    Node* n = child(truck_, "HydraulicSound", {});
    source_ = n->addComponent<AudioSource>();
    std::string error;
    source_->clip = AudioClip::load("synth:hydraulic", CRANESIM_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(source_->clip) << error;
    source_->loop = true;
    source_->volume = 0;
    sound_ = n->addComponent<MotionSound>();
    sound_->source = source_;
    for (Node* w : {turntable_, boom_}) sound_->watched.emplace_back(w);
    for (Node* w : sections_) sound_->watched.emplace_back(w);
    for (Node* w : beams_) sound_->watched.emplace_back(w);
    for (Node* w : jacks_) sound_->watched.emplace_back(w);
  }
  // Frames in which `nudged_`, if any, slides 1 mm a frame as a motion would move it.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      if (nudged_) nudged_->setLocalPosition(nudged_->localPosition() + Vec3{0, 0, 0.001f});
      frames(1, kDt);
    }
  }

  AudioSource* source_ = nullptr;
  MotionSound* sound_ = nullptr;
  Node* nudged_ = nullptr;
};

TEST_F(MotionSoundTest, SwellsWhileAPartMovesAndStopsAfter) {
  const struct {
    const char* name;
    std::function<void(bool)> drive;
  } rows[] = {
      {"slew latch", [this](bool on) { on ? crane_->kabinsagac() : crane_->kabinsagacdur(); }},
      {"slew key", [this](bool on) { hold(keys_->rotationCraneRight, on); }},
      {"telescope latch", [this](bool on) { on ? crane_->koluzatac() : crane_->koluzaltdur(); }},
      {"one section alone", [this](bool on) { nudged_ = on ? sections_[3] : nullptr; }},
  };
  const float step = 0.6f * kDt / 0.15f;  // of the default volume and fade time
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    rebuild();
    start();
    releaseByKey();
    // The whole truck driving off is no crane motion.
    for (int i = 0; i < 30; ++i) {
      truck_->setPosition(truck_->position() + Vec3{0.05f, 0, 0});
      run(1);
    }
    EXPECT_FALSE(source_->isPlaying()) << "at rest";
    EXPECT_EQ(source_->volume, 0);

    r.drive(true);
    run(1);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->volume, step, 1e-5f) << "a fade, not a jump";
    run(9);
    EXPECT_FLOAT_EQ(source_->volume, 0.6f);

    r.drive(false);
    run(4);
    EXPECT_TRUE(source_->isPlaying()) << "still fading";
    EXPECT_NEAR(source_->volume, 0.6f - 4 * step, 1e-5f);
    run(6);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->volume, 0);
  }
}

TEST_F(MotionSoundTest, SteadyFramesAllocateNothing) {
  start();
  crane_->kabinsagac();
  run(30);  // warm up
  counting_allocator::Scope scope;
  run(30);
  crane_->kabinsagacdur();
  run(30);  // fades out and stops
  crane_->kabinsagac();
  run(30);  // and starts again
  EXPECT_EQ(scope.allocations(), 0u);
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(MotionSoundTest, WithoutASourceOrWatchedNodesLogsOnceAndStaysSilent) {
  const struct {
    const char* name;
    bool source, watched;
  } rows[] = {{"no source", false, true}, {"nothing watched", true, false}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    rebuild();
    if (!r.source) sound_->source = nullptr;
    if (!r.watched) sound_->watched.clear();
    start();
    Log::clear();
    crane_->kabinsagac();
    run(20);
    int errors = 0;
    for (const std::string& l : Log::lines()) errors += l.find("MotionSound") != l.npos;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->volume, 0);
  }
}
