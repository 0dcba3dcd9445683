// The house advert provider with the advert components on top: when it draws, what the player's
// close button and adverts switch do, and the data it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "engine/loading/SceneLoader.h"
#include "engine/services/HouseAds.h"
#include "engine/storage/SettingsStore.h"
#include "platform/ui.h"
#include "services/ReklamInterstitial.h"
#include "services/banner.h"

namespace {
// Drives a HouseAds provider together with the banner and ReklamInterstitial components, and
// judges it by the nodes under "Adverts" and by counted log lines. A test calls install() before
// it adds components and starts the scene, so the provider is registered with Ads by then. run()
// then steps the provider and the game together until a load has had time to end. The last two
// tests install nothing: they pass creatives and build settings files straight to their loaders.
int linesContaining(const std::string& part) {
  int n = 0;
  // A line counts once however often it holds the text, since the comparison adds 0 or 1.
  for (const auto& l : Log::lines()) n += l.find(part) != std::string::npos;
  return n;
}

class HouseAdsTest : public GameFixture {
 protected:
  // 30 frames of 1/60 s to load.
  void install(bool failLoads = false) {
    HouseAds::Config config;
    config.loadDelay = 0.5f;
    config.failLoads = failLoads;
    config.creatives.banners = {{"Try level 3", Color::white()}};
    config.creatives.interstitials = {{"Free yard", "Drive anywhere", Color::black()}};
    house_ = std::make_unique<HouseAds>(std::move(config), game_->settings());
    // Ads is given a plain pointer while house_ keeps the ownership, so TearDown has to clear it.
    Ads::set(house_.get());
  }
  // The base tear-down runs while the provider still exists, so a component that goes with the
  // game can still call it. In tests that never called install(), house_ is null and the reset
  // does nothing.
  void TearDown() override {
    GameFixture::TearDown();
    house_.reset();
    Ads::set(nullptr);
  }
  // The provider is serviced by the loop; tests that install their own service it here.
  void run(int n) {
    // One provider frame goes with one game frame, so n converts to time: run(20) is 0.33 s, short
    // of the 0.5 s load delay, and run(35) is 0.58 s, past it.
    for (int i = 0; i < n; ++i) {
      house_->frame();
      frames(1);
    }
  }
  // Looks in the scene the game has now, so after adoptScene the same path is searched in the new
  // scene.
  Node* find(const char* path) { return game_->scene()->find(path); }
  std::unique_ptr<HouseAds> house_;
};

TEST_F(HouseAdsTest, TheBannerIsDrawnAtTheTopOnceLoadedAndHiddenAndShownAgain) {
  install();
  auto* b = scene_->createNode("Menu")->addComponent<banner>();
  start();
  run(20);
  EXPECT_EQ(find("Adverts/Banner"), nullptr) << "still loading";
  run(15);
  Node* drawn = find("Adverts/Banner");
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->activeInHierarchy());
  EXPECT_GT(drawn->position().y, 640.f) << "a strip along the top";
  b->bannerkapat();
  run(1);
  // The banner's node is switched off, not removed, which is why the pointer taken before closing
  // can be used again here and after bannerac().
  EXPECT_FALSE(drawn->activeInHierarchy());
  b->bannerac();
  run(1);
  EXPECT_TRUE(drawn->activeInHierarchy());
  // Hiding and showing reuse the banner already loaded; a second request here would mean that
  // bannerac() loads anew.
  EXPECT_EQ(linesContaining("banner requested"), 1);
}

TEST_F(HouseAdsTest, FailingLoadsShowNothingAndAreNotRetried) {
  install(true);
  auto* ad = scene_->createNode("Ads")->addComponent<ReklamInterstitial>();
  start();
  ad->ReklamAc(true);
  // 300 frames are 5 s, ten times the load delay, so a retry would have had time to add a second
  // request line.
  run(300);
  EXPECT_EQ(find("Adverts/Interstitial"), nullptr);
  EXPECT_EQ(linesContaining("interstitial requested"), 1);
  EXPECT_EQ(linesContaining("interstitial failed to load"), 1);
  // A failed load does not end the routine that ReklamAc(true) started.
  EXPECT_TRUE(ad->isRoutineRunning("ReklamiGoster"));
}

TEST_F(HouseAdsTest, TheCloseButtonClosesTheShownAdvertEvenAfterASceneChange) {
  install();
  auto* ad = scene_->createNode("LevelEnd")->addComponent<ReklamInterstitial>();
  start();
  // The advert is loaded before it is asked for, so a single frame after ReklamAc(true) is enough
  // to draw it.
  run(35);
  ad->ReklamAc(true);
  run(1);
  ASSERT_NE(find("Adverts/Interstitial"), nullptr);
  // Next loads the level selection: the advert stays over it, its component gone with the level.
  game_->adoptScene(std::make_unique<Scene>("next"));
  run(1);
  Node* close = find("Adverts/Interstitial/Close");
  ASSERT_NE(close, nullptr) << "drawn again in the new scene";
  // The button is looked up again because the first one went with the old scene; the click must
  // still reach the provider's advert.
  close->getComponent<Button>()->click();
  run(1);
  EXPECT_EQ(find("Adverts/Interstitial"), nullptr);
  EXPECT_EQ(linesContaining("interstitial closed"), 1);
  EXPECT_EQ(linesContaining("interstitial requested"), 1) << "its component is gone: no new one";
}

TEST_F(HouseAdsTest, ClosingRequestsTheNextAdvertWhichShowsOnTheNextReklamAc) {
  install();
  auto* ad = scene_->createNode("Ads")->addComponent<ReklamInterstitial>();
  start();
  run(35);
  ad->ReklamAc(true);
  run(1);
  find("Adverts/Interstitial/Close")->getComponent<Button>()->click();
  // No frame runs between the click and this count: the close itself makes the second request.
  EXPECT_EQ(linesContaining("interstitial requested"), 2);
  // Asked for while the new advert loads. After 10 frames (0.17 s) nothing shows; after 25 more
  // (0.58 s in all) it appears without another call, so the request is remembered.
  ad->ReklamAc(true);
  run(10);
  EXPECT_EQ(find("Adverts/Interstitial"), nullptr) << "the next one is still loading";
  run(25);
  EXPECT_NE(find("Adverts/Interstitial"), nullptr);
}

TEST_F(HouseAdsTest, SwitchedOffNothingIsRequestedOrDrawnAndTheChoiceIsKept) {
  install();
  auto* b = scene_->createNode("Menu")->addComponent<banner>();
  start();
  run(35);
  ASSERT_NE(find("Adverts/Banner"), nullptr);
  house_->setAdvertsOn(false);
  run(1);
  EXPECT_FALSE(find("Adverts/Banner")->activeInHierarchy()) << "what is on screen goes";
  b->bannerac();
  run(1);
  EXPECT_FALSE(find("Adverts/Banner")->activeInHierarchy());
  // The fallback passed is 1, so reading 0 proves that the switch was really stored.
  EXPECT_EQ(game_->settings().getInt(HouseAds::kSwitchKey, 1), 0);

  // The next scene's components get the null service: the Part's lines, nothing requested.
  auto next = std::make_unique<Scene>("next");
  // The fixture did not build this scene, so the test makes it current and begins its load itself
  // before adding components.
  setCurrentScene(next.get());
  next->impl().beginLoad();
  auto* ad = next->createNode("Ads")->addComponent<ReklamInterstitial>();
  next->createNode("Menu")->addComponent<banner>();
  game_->adoptScene(std::move(next));
  // Drops the lines of the first scene, whose banner request would otherwise break the count of
  // zero below.
  Log::clear();
  run(60);
  ad->ReklamAc(true);
  run(60);
  EXPECT_TRUE(Log::contains("Çalıştı"));
  EXPECT_EQ(linesContaining("house advert"), 0);
  EXPECT_EQ(find("Adverts"), nullptr);
  EXPECT_TRUE(ad->isRoutineRunning("ReklamiGoster"));
}

TEST_F(HouseAdsTest, BadCreativesAndSettingsAreRefusedAtTheirLine) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"unknown key", "house.yaml",
       "banners:\n  - {text: a, color: [1, 1, 1, 1], link: x}\ninterstitials:\n"
       "  - {title: t, body: b, color: [1, 1, 1, 1]}\n",
       "house.yaml:2:36: unknown key 'link' in 'banners'"},
      {"colour out of range", "house.yaml",
       "banners:\n  - {text: a, color: [1, 2, 1, 1]}\ninterstitials:\n"
       "  - {title: t, body: b, color: [1, 1, 1, 1]}\n",
       "house.yaml:2:22: color: each part from 0 to 1"},
      {"no interstitials", "house.yaml", "banners:\n  - {text: a, color: [1, 1, 1, 1]}\n",
       "house.yaml:1:1: 'interstitials' lists at least one advert"},
      {"negative delay", "build.yaml", "scenes: []\nads:\n  load_delay: -1\n",
       "build.yaml:3:15: ads.load_delay: seconds from 0 to 60, not -1"},
      {"unknown provider", "build.yaml", "scenes: []\npush:\n  provider: pigeon\n",
       "build.yaml:3:13: push.provider: one of inbox mqtt none, not 'pigeon'"},
      {"unknown setting", "build.yaml", "scenes: []\nads:\n  colour: red\n",
       "build.yaml:3:3: unknown setting 'ads.colour'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.file).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // loader opens it. Cases sharing a file name overwrite each other.
    std::ofstream(path) << c.text;
    LoadErrors errors;
    bool ok = false;
    if (std::string(c.file) == "house.yaml") {
      HouseCreatives out;
      ok = HouseCreatives::load(path, out, errors);
    } else {
      BuildSettings out;
      ok = loadBuildSettings(path, out, errors);
    }
    EXPECT_FALSE(ok);
    // Stops the test here when there is no error, since errors[0] is read next.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text(), dir_.string() + "/" + c.error);
  }
}

TEST_F(HouseAdsTest, TheShippedCreativesLoad) {
  HouseCreatives c;
  LoadErrors errors;
  EXPECT_TRUE(HouseCreatives::load(CRANESIM_SOURCE_DIR "/assets/ads/house.yaml", c, errors));
  // The streamed message is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(errors.empty()) << errors[0].text();
}
}  // namespace
