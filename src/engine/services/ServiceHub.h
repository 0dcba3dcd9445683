#pragma once
// The advert and messaging providers the build settings choose ("ads.provider",
// "push.provider"), installed as the game's services and serviced once a frame from the main
// loop: the game starts no thread for them.
#include <functional>
#include <memory>
#include <string>

#include "engine/loading/BuildSettings.h"
#include "engine/loading/LoadError.h"

class Ads;
class HouseAds;
class Messaging;
class Settings;

class ServiceHub {
 public:
  ServiceHub(const BuildSettings& build, const std::string& assetsDir, const std::string& dataDir,
             Settings& settings, LoadErrors& errors);
  ~ServiceHub();
  ServiceHub(const ServiceHub&) = delete;
  ServiceHub& operator=(const ServiceHub&) = delete;

  // Once a frame, on the main thread, with the current scene set.
  void frame();
  HouseAds* houseAds() { return house_.get(); }
  Messaging& messaging();

 private:
  std::unique_ptr<HouseAds> house_;
  std::unique_ptr<Ads> otherAds_;
  std::unique_ptr<Messaging> messaging_;
  std::function<void()> serviceMessaging_;
};
