#pragma once
// The game's own advert provider: a banner strip at the top of the screen and a full-screen
// interstitial with a close button, drawn by our interface on a canvas above the scene's, showing
// creatives of assets/ads/house.yaml. Loads take `loadDelay` real seconds (or fail, when told to).
// A shown interstitial belongs to the provider until the player closes it: it stays on screen
// through a scene change, as a phone's advert stays over the game.
// Switched off by the player, the null service stands in for new adverts and what is on screen
// goes.
#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"
#include "engine/loading/LoadError.h"
#include "engine/services/NullAds.h"
#include "platform/Ref.h"
#include "platform/ads.h"

class Node;
class Settings;

struct HouseCreatives {
  struct Banner {
    std::string text;
    Color color;
  };
  struct Interstitial {
    std::string title, body;
    Color color;
  };
  std::vector<Banner> banners;
  std::vector<Interstitial> interstitials;
  // assets/ads/house.yaml; false with FILE:LINE errors.
  static bool load(const std::string& file, HouseCreatives& out, LoadErrors& errors);
};

class HouseAds : public Ads {
 public:
  struct Config {
    float loadDelay = 1.5f;  // real seconds from a load to the advert being ready
    bool failLoads = false;  // every load fails (tests)
    HouseCreatives creatives;
  };
  // The player's switch is the settings entry "Adverts" (1 on, 0 off; on when missing).
  static constexpr const char* kSwitchKey = "Adverts";

  HouseAds(Config config, Settings& settings);
  ~HouseAds() override;

  std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  bool advertsOn() const override;
  void setAdvertsOn(bool on) override;

  // Once a frame on the main thread, the current scene set: ends loads that are due and keeps
  // what is shown drawn in the current scene.
  void frame();
  // Closes the shown interstitial as its close button does.
  void closeInterstitial();

  struct BannerState;
  struct InterstitialState;

 private:
  class Banner;
  class Interstitial;
  Node* overlay();
  Node* drawBanner(const BannerState& b);
  void drawInterstitial(InterstitialState& s);
  void finishLoad(const char* kind, const std::string& unit, bool& loaded, bool& failed);

  Config config_;
  Settings& settings_;
  NullAds null_;
  struct DrawnBanner {
    std::weak_ptr<BannerState> state;
    Ref<Node> drawn;
  };
  std::vector<DrawnBanner> banners_;
  std::vector<std::weak_ptr<InterstitialState>> interstitials_;
  std::shared_ptr<InterstitialState> shown_;  // kept until closed, its advert object or not
  Ref<Node> overlay_, interstitialNode_;
  size_t nextBanner_ = 0, nextInterstitial_ = 0;
};
