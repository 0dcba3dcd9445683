#pragma once
// Implemented in engine/services/ (NullAds.cpp: the null service and the installed one;
// HouseAds.cpp: the house adverts, which hold the player's switch).
// The advertising service as gameplay code sees it: banner views and interstitial adverts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What an advert is asked for with. Ours carries nothing: no keywords, targeting or extras.
struct AdRequest {
  class Builder {
   public:
    AdRequest build() const { return AdRequest{}; }
  };
};

// Canvas units of a banner (the service's standard size is the phone's 320 x 50).
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Loading shows the banner once it has loaded, unless it was hidden.
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
};

// What the closed event hands its handlers besides the advert that raised it.
struct AdEventArgs {};

class InterstitialAd {
 public:
  using ClosedHandler = std::function<void(const InterstitialAd* sender, const AdEventArgs&)>;
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows a loaded advert full screen until the player closes it; does nothing otherwise.
  virtual void show() = 0;
  // Takes it off the screen (no closed event) and frees what the service holds for it; every
  // call after it does nothing.
  virtual void destroy() = 0;
  // Raised, on the main thread, when the player closes the shown advert.
  void addClosedHandler(ClosedHandler h) { closedHandlers_.push_back(std::move(h)); }

 protected:
  void raiseClosed() {
    // A handler may replace (and so destroy) this advert: run copies.
    auto handlers = closedHandlers_;
    for (auto& h : handlers) h(this, AdEventArgs{});
  }

 private:
  std::vector<ClosedHandler> closedHandlers_;
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;

  // The player's switch in the settings panel: off, nothing is requested or drawn and what is
  // on screen goes; kept between runs.
  virtual bool advertsOn() const = 0;
  virtual void setAdvertsOn(bool on) = 0;

  // The build settings' unit ids ("ads.banner", "ads.interstitial").
  static std::string bannerUnitId();
  static std::string interstitialUnitId();

  // The service of the running game; the null service until one is installed.
  static Ads& get();
  static void set(Ads* ads);
};
