// The six advert components against a recording service: what they request, when they show,
// and what they leave alone.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "services/FakeServices.h"
#include "services/ReklamInterstitial.h"
#include "services/Reklamloading.h"
#include "services/banner.h"
#include "services/bannerx.h"

namespace {
// Puts the recording service in place of the real one for the length of a test.
class AdvertComponents : public GameFixture {
 protected:
  // The fake must be set before a test starts its component, since the interstitial is requested
  // during start-up.
  void SetUp() override {
    GameFixture::SetUp();
    Ads::set(&ads_);
  }
  // The scene goes first, while ads_ is still registered: adverts held by components take
  // themselves off its live list when they are destroyed. Clearing the service afterwards leaves
  // no pointer to a dead fixture.
  void TearDown() override {
    GameFixture::TearDown();
    Ads::set(nullptr);
  }
  // Starts the game and runs one frame, so the advert has been created and its load requested when
  // this returns. The banner test starts its two components together and so does not use it.
  template <class T>
  T* add() {
    T* c = scene_->createNode("Adverts")->addComponent<T>();
    start();
    frames(1);
    return c;
  }
  FakeAds ads_;
};

TEST_F(AdvertComponents, ReklamAcFalseWritesAndShowsNothing) {
  auto* ad = add<ReklamInterstitial>();
  // The advert is ready, so the false argument is the one thing that keeps it from being shown.
  ads_.newest()->loaded = true;
  ad->ReklamAc(false);
  frames(3);
  EXPECT_FALSE(Log::contains("Çalıştı"));
  EXPECT_FALSE(ads_.newest()->shown);
  EXPECT_FALSE(ad->isRoutineRunning("ReklamiGoster"));
}

TEST_F(AdvertComponents, ReklamAcTrueWritesAtOnceAndShowsOnTheFirstFrameAfterTheLoad) {
  auto* ad = add<ReklamInterstitial>();
  EXPECT_EQ(ads_.calls, (std::vector<std::string>{"interstitial 1 create house-interstitial",
                                                  "interstitial 1 load"}));
  ad->ReklamAc(true);
  EXPECT_TRUE(Log::contains("Çalıştı"));
  ad->ReklamAc(true);
  // Two calls give two waiting routines on the same advert, and both must finish once it has
  // loaded.
  EXPECT_EQ(ad->runningRoutines("ReklamiGoster"), 2) << "each call waits on its own";
  frames(30);
  EXPECT_FALSE(ads_.newest()->shown);
  ads_.newest()->loaded = true;
  frames(1);
  EXPECT_TRUE(ads_.newest()->shown);
  EXPECT_EQ(ad->runningRoutines("ReklamiGoster"), 0);
}

TEST_F(AdvertComponents, ClosingDestroysTheAdvertAndLoadsTheNextWhichTheNextReklamAcShows) {
  auto* ad = add<ReklamInterstitial>();
  ads_.newest()->loaded = true;
  ad->ReklamAc(true);
  // No frame has run since ReklamAc: with a loaded advert the first check happens inside the call
  // itself.
  ASSERT_TRUE(ads_.newest()->shown) << "a loaded advert shows at once";
  // Empties the record so that the comparison below holds just what closing causes.
  ads_.calls.clear();
  ads_.newest()->close();
  EXPECT_EQ(ads_.calls, (std::vector<std::string>{"interstitial 1 destroy",
                                                  "interstitial 2 create house-interstitial",
                                                  "interstitial 2 load"}));
  // An advert leaves the list in its destructor, so a size of 1 shows that the old object was
  // freed and not merely told to destroy itself.
  ASSERT_EQ(ads_.live.size(), 1u) << "the closed one is gone";
  ads_.newest()->loaded = true;
  ad->ReklamAc(true);
  EXPECT_TRUE(ads_.newest()->shown);
}

TEST_F(AdvertComponents, ShowingAloneRequestsNothingAndAFailedLoadIsNotRetried) {
  auto* ad = add<ReklamInterstitial>();
  ad->ReklamAc(true);
  // Far longer than a load check needs; a retry in this time would raise made above 1.
  frames(600);  // never loads
  EXPECT_EQ(ads_.made, 1);
  EXPECT_TRUE(ad->isRoutineRunning("ReklamiGoster")) << "it keeps waiting, with no limit";
  ads_.newest()->loaded = true;
  frames(1);
  EXPECT_TRUE(ads_.newest()->shown);
  EXPECT_EQ(ads_.made, 1) << "showing is no request";
}

TEST_F(AdvertComponents, ReklamloadingShowsAsSoonAsItLoadsWithoutAButton) {
  add<Reklamloading>();
  EXPECT_TRUE(Log::contains("Çalıştı"));
  frames(5);
  ads_.newest()->loaded = true;
  frames(1);
  EXPECT_TRUE(ads_.newest()->shown);
}

// The whole record is compared, so a second create or load caused by hiding or showing would fail
// the test. The banners are handled one after the other, which gives hide, show, hide, show.
TEST_F(AdvertComponents, ABannerIsCreatedOnceAtTheTopAndHiddenAndShownWithoutANewRequest) {
  BannerAdvert* banners[] = {scene_->createNode("A")->addComponent<banner>(),
                             scene_->createNode("B")->addComponent<bannerx>()};
  start();
  frames(5);
  for (BannerAdvert* b : banners) {
    b->bannerkapat();
    b->bannerac();
  }
  EXPECT_EQ(ads_.calls,
            (std::vector<std::string>{"banner create house-banner-top 320x50 top", "banner load",
                                      "banner create house-banner-top 320x50 top", "banner load",
                                      "banner hide", "banner show", "banner hide", "banner show"}));
}
}  // namespace
