/*
 * Stands in for the two outside services by writing each request as a line of text into a calls
 * list, which tests compare in order. Adverts go out as owned objects that keep a pointer back to
 * the service, so their own calls land in the same record. Nothing happens by itself: a test sets
 * an advert's loaded flag or closes it, and hands messages and tokens to the registered handlers.
 * The service must outlive the adverts it made, because they write to it even while being
 * destroyed.
 */
#pragma once
// An advertising and a messaging service that record what the components ask of them and let a
// test decide when adverts load, when the player closes one and how tasks end.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/push.h"

class FakeAds : public Ads {
 public:
  struct Banner : BannerView {
    FakeAds* owner;
    bool shown = false;
    explicit Banner(FakeAds* o) : owner(o) {}
    void loadAd(const AdRequest&) override { owner->calls.push_back("banner load"); }
    void show() override { shown = true, owner->calls.push_back("banner show"); }
    void hide() override { shown = false, owner->calls.push_back("banner hide"); }
  };
  // Life of one advert: created, load requested, loaded set by the test, shown, closed, destroyed.
  struct Interstitial : InterstitialAd {
    FakeAds* owner;
    int id;
    bool loaded = false, shown = false, destroyed = false;
    Interstitial(FakeAds* o, int i) : owner(o), id(i) {}
    // Takes the raw pointer off the list, so live never holds a freed advert.
    ~Interstitial() override { std::erase(owner->live, this); }
    // Records the request and leaves loaded false, so an advert stays unready until the test says
    // otherwise.
    void loadAd(const AdRequest&) override { owner->calls.push_back(name() + " load"); }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override {
      // A show that comes too early, or after destroy(), changes nothing and leaves no line in
      // calls.
      if (!isLoaded()) return;
      shown = true;
      owner->calls.push_back(name() + " show");
    }
    // Marks the advert as unusable, but the object stays in live until its owner frees it.
    void destroy() override { destroyed = true, owner->calls.push_back(name() + " destroy"); }
    // The player closes it.
    void close() {
      // Cleared before the event is raised, because the handler may free this very object. No
      // member may be touched after raiseClosed().
      shown = false;
      raiseClosed();
    }
    std::string name() const { return "interstitial " + std::to_string(id); }
  };

  std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override {
    calls.push_back("banner create " + unitId + " " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) +
                    (position == AdPosition::Top ? " top" : " bottom"));
    return std::make_unique<Banner>(this);
  }
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override {
    // Numbers start at 1 and are never reused, so "interstitial 2" in the record is the second one
    // requested even when the first is gone.
    auto ad = std::make_unique<Interstitial>(this, ++made);
    calls.push_back(ad->name() + " create " + unitId);
    live.push_back(ad.get());
    return ad;
  }
  bool advertsOn() const override { return true; }
  void setAdvertsOn(bool) override {}
  // The latest advert still alive, or null when there is none. Ask again after a close, since the
  // earlier pointer may be dead by then.
  Interstitial* newest() const { return live.empty() ? nullptr : live.back(); }

  std::vector<std::string> calls;
  // Not owned: the unique_ptr given to the caller decides how long each advert lives.
  std::vector<Interstitial*> live;
  int made = 0;
};

class FakeMessaging : public Messaging {
 public:
  PushTask checkAndFixDependencies() override {
    calls.push_back("check");
    return dependencies;
  }
  HandlerId addMessageReceived(MessageHandler h) override {
    messageHandlers.push_back(std::move(h));
    calls.push_back("add message handler");
    // The id is the handler's position plus one, so the first handler gets 1 and sits in slot 0.
    return static_cast<HandlerId>(messageHandlers.size());
  }
  void removeMessageReceived(HandlerId id) override {
    // The slot is emptied and not erased, so the ids of later handlers stay right. An id that was
    // never given out makes at() throw.
    messageHandlers.at(static_cast<size_t>(id - 1)) = nullptr;
    calls.push_back("remove message handler");
  }
  HandlerId addTokenReceived(TokenHandler h) override {
    tokenHandlers.push_back(std::move(h));
    calls.push_back("add token handler");
    return static_cast<HandlerId>(tokenHandlers.size());
  }
  void removeTokenReceived(HandlerId id) override {
    tokenHandlers.at(static_cast<size_t>(id - 1)) = nullptr;
    calls.push_back("remove token handler");
  }
  PushTask subscribe(const std::string& topic) override {
    calls.push_back("subscribe " + topic);
    return subscription;
  }
  PushTask requestPermission() override {
    calls.push_back("permission");
    return permission;
  }
  bool tokenRegistrationOnInitEnabled() const override { return autoToken; }
  void setTokenRegistrationOnInitEnabled(bool on) override { autoToken = on; }

  // Calls the handlers in the order they were added, within this call, and passes over removed
  // ones.
  void deliver(const PushMessage& m) {
    for (auto& h : messageHandlers)
      if (h) h(this, m);
  }
  void giveToken(const std::string& t) {
    for (auto& h : tokenHandlers)
      if (h) h(this, t);
  }

  // Set by the test before the component asks; the methods above hand them out as they are.
  PushTask dependencies, subscription, permission;
  std::vector<MessageHandler> messageHandlers;
  std::vector<TokenHandler> tokenHandlers;
  std::vector<std::string> calls;
  bool autoToken = true;
};
