/*
 * Drives audio sources through a scene by hand and checks what they report: playing state,
 * position, recorded one-shots and mixer mutes. No game loop runs here; frames() moves the game
 * clock and then ends the audio system's frame, so a position is a count of 1/60 s steps. The
 * mixer, the clock and the current scene are global, so the fixture sets them before each test.
 * The later tests reach the components through the type registry, and the last one listens through
 * a recording backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Time.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerControls.h"
#include "engine/scene/SceneImpl.h"
#include "platform/audio.h"
#include "platform/registry.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mutes live in static mixer state and would leak between tests: the last playback case leaves
    // Music muted, for example. Hence a reset here and again in TearDown.
    AudioMixer::reset();
    Time::frameDelta = kFrame;
    Time::gameTime = 0;
    setCurrentScene(&scene_);
    std::string error;
    beep_ = AudioClip::load("synth:beep", "", error);  // 0.3 s
    ASSERT_TRUE(beep_) << error;
  }
  void TearDown() override {
    // scene_ is a member of the fixture, so the global pointer to it is cleared before the fixture
    // is destroyed.
    setCurrentScene(nullptr);
    AudioMixer::reset();
  }

  // Gives back a source with the 0.3 s beep on it, not yet told to play. Without a node it makes a
  // new one, so several calls in one test give independent sources.
  AudioSource* source(Node* n = nullptr) {
    auto* s = (n ? n : scene_.createNode("Speaker"))->addComponent<AudioSource>();
    s->clip = beep_;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the system runs, so a one-shot played after frames(3) is stamped
      // three whole frames later.
      Time::gameTime += double(Time::frameDelta);
      scene_.impl().system<AudioSystem>().endFrame();
    }
  }

  Scene scene_{"t"};
  std::shared_ptr<AudioClip> beep_;
};

TEST_F(AudioSourceTest, PlaybackAdvancesByFrameTimeAndPitch) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    bool musicMuted;
    int frames;
    bool playing;
    float time;
  };
  // At 1/60 s a frame the 0.3 s beep lasts 18 frames. The cases stop a frame short of that or a
  // frame past it, since rounding could tip the exact end either way. Pitch scales the advance: 8
  // frames at pitch 2 cover 16 frames of clip. Looping for 100 frames is 1.667 s, which is five
  // whole passes and 0.167 s into the sixth. A source that has run out reports time 0.
  const Case cases[] = {
      {"before the end", 1, false, false, 17, true, 17 * kFrame},
      {"past the end", 1, false, false, 19, false, 0},
      {"double pitch, before the end", 2, false, false, 8, true, 16 * kFrame},
      {"double pitch, past the end", 2, false, false, 10, false, 0},
      {"looping wraps", 1, true, false, 100, true, 100 * kFrame - 5 * 0.3f},
      {"a muted group still runs out", 1, false, true, 19, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioMixer::setMuted(AudioGroup::Music, c.musicMuted);
    AudioSource* s = source();
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->group = AudioGroup::Music;
    s->play();
    EXPECT_TRUE(s->isPlaying());
    frames(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 1e-4f);
    // Each case makes its own source; the finished one goes so that it is not advanced along with
    // the next.
    scene_.destroy(&s->node());
  }
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndPlayRestarts) {
  AudioSource* s = source();
  s->play();
  frames(6);
  s->pause();
  frames(30);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 6 * kFrame, 1e-5f);
  // play() after pause() does not resume: the position goes from six frames back to exactly 0.
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithoutStartingTheSource) {
  std::string error;
  auto horn = AudioClip::load("synth:horn", "", error);
  AudioSource* s = source();
  // A start time other than zero shows that a one-shot is stamped with the game clock and not with
  // the source's own position.
  Time::gameTime = 2.5;
  s->playOneShot(horn, 0.4f);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  frames(3);
  // A one-shot over a playing source leaves that source's playback and its three-frame position
  // alone.
  s->playOneShot(beep_);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 3 * kFrame, 1e-5f);

  ASSERT_EQ(s->oneShots().size(), 2u);
  EXPECT_EQ(s->oneShots()[0].clip, "horn");
  EXPECT_FLOAT_EQ(s->oneShots()[0].volume, 0.4f);
  EXPECT_DOUBLE_EQ(s->oneShots()[0].at, 2.5);
  EXPECT_EQ(s->oneShots()[1].clip, "beep");
  EXPECT_NEAR(s->oneShots()[1].at, 2.5 + double(3 * kFrame), 1e-6);

  s->node().setActive(false);
  s->playOneShot(horn);
  EXPECT_EQ(s->oneShots().size(), 2u);  // an inactive source plays nothing
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheNodeFirstBecomesActive) {
  Node* n = scene_.createNode("Speaker");
  // The node is inactive before the source is attached, so playOnAwake can be set ahead of the
  // first activation.
  n->setActive(false);
  AudioSource* s = source(n);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  n->setActive(true);
  EXPECT_TRUE(s->isPlaying());

  n->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  n->setActive(true);
  EXPECT_FALSE(s->isPlaying());  // first activation only

  // Disabling the component alone, with its node still active, also stops playback.
  s->play();
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
}

// A loader attaches first and sets fields after: the source wakes at the first frame.
TEST_F(AudioSourceTest, PlayOnAwakeAfterALoadWaitsForTheFirstFrame) {
  scene_.impl().beginLoad();
  AudioSource* awake = source();
  awake->playOnAwake = true;
  AudioSource* stopped = source();
  stopped->playOnAwake = true;
  // playOnAwake is left at its default here, to show that the first frame starts only the sources
  // that ask for it.
  AudioSource* quiet = source();
  scene_.impl().endLoad();
  stopped->stop();  // the game's own call, before the first frame, wins
  EXPECT_FALSE(awake->isPlaying());

  // Waking happens in beginFrame(), which frames() does not call, so the test calls it directly.
  scene_.impl().system<AudioSystem>().beginFrame();
  EXPECT_TRUE(awake->isPlaying());
  EXPECT_FALSE(stopped->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, RegisteredFieldsPropertiesAndMethods) {
  const TypeDesc* t = TypeRegistry::get().of<AudioSource>();
  ASSERT_TRUE(t);
  AudioSource* s = source();
  const FieldDesc* clip = t->findField("clip");
  ASSERT_TRUE(clip && clip->get);
  EXPECT_EQ(clip->kind, FieldKind::Clip);
  // The clip field reads as the clip's name, "beep", and not as the "synth:beep" it was loaded
  // from.
  EXPECT_EQ(clip->get(*s), Value{std::string("beep")});
  EXPECT_EQ(t->findField("group")->enumNames, (std::vector<std::string>{"Effects", "Music"}));

  const FieldDesc* playing = t->findField("isPlaying");
  ASSERT_TRUE(playing && playing->set);
  // isPlaying is a property with a setter: writing true to it starts the source.
  EXPECT_TRUE(playing->set(*s, Value{true}));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(playing->get(*s), Value{true});
  // The value is given as a double and lands in a float field, so the setter has to convert it.
  EXPECT_TRUE(t->findField("pitch")->set(*s, Value{1.5}));
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);

  MethodCall stop{Ref<Component>(s), t->findMethod("stop"), {}};
  stop.invoke();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MixerControlsTakeAToggleValue) {
  auto* controls = scene_.createNode("Audio")->addComponent<MixerControls>();
  const TypeDesc* t = TypeRegistry::get().of<MixerControls>();
  ASSERT_TRUE(t);
  // The two methods take the toggle in opposite senses: setMusicMuted(true) mutes its group, while
  // setEffectsOn(false) mutes the other. Each must leave the other group as it was.
  MethodCall music{Ref<Component>(controls), t->findMethod("setMusicMuted"), {}};
  MethodCall effectsOn{Ref<Component>(controls), t->findMethod("setEffectsOn"), {}};
  music.invoke(MethodArg{true});
  EXPECT_TRUE(AudioMixer::muted(AudioGroup::Music));
  EXPECT_FALSE(AudioMixer::muted(AudioGroup::Effects));
  effectsOn.invoke(MethodArg{false});
  EXPECT_TRUE(AudioMixer::muted(AudioGroup::Effects));
  music.invoke(MethodArg{false});
  EXPECT_FALSE(AudioMixer::muted(AudioGroup::Music));
}

// What a sound backend hears about a source over its life.
class RecordingBackend : public AudioBackend {
 public:
  std::vector<std::string> events;
  // Counted apart from the events, so that per-frame updates do not bury the order of the one-time
  // calls.
  int updates = 0;
  void create(AudioSource&) override { events.push_back("create"); }
  void destroy(AudioSource&) override { events.push_back("destroy"); }
  void play(AudioSource&) override { events.push_back("play"); }
  void stop(AudioSource&) override { events.push_back("stop"); }
  void pause(AudioSource&) override { events.push_back("pause"); }
  void playOneShot(AudioSource&, const AudioClip& c, float) override {
    events.push_back("oneShot " + c.name);
  }
  void update(AudioSource&) override { ++updates; }
};

TEST_F(AudioSourceTest, BackendHearsEveryChange) {
  RecordingBackend backend;
  // Installed before the source exists, or "create" would be missed. It points at a local object,
  // so it is cleared before the test returns, but only after the node's destruction has been
  // heard.
  AudioBackend::active = &backend;
  AudioSource* s = source();
  s->play();
  s->playOneShot(beep_);
  frames(30);  // runs out
  scene_.destroy(&s->node());
  AudioBackend::active = nullptr;
  EXPECT_EQ(backend.events,
            (std::vector<std::string>{"create", "play", "oneShot beep", "stop", "destroy"}));
  // The beep ends after about 18 of the 30 frames, yet the count is 30: a stopped source is still
  // updated every frame. Running out gives a single "stop", and destroying the node adds no second
  // one.
  EXPECT_EQ(backend.updates, 30);
}

}  // namespace
