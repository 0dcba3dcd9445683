/*
 * Runs adverts as state records that frame() turns into scene nodes. The objects handed to callers
 * set flags and a due time in a shared state; frame() completes due loads, then draws, shows,
 * hides or destroys nodes to match. The provider's lists hold weak references, so a state goes
 * with its advert object, except that shown_ keeps a displayed interstitial alive until
 * closeInterstitial(). Creatives come from a YAML file through HouseCreatives::load, and new
 * adverts take them in turn. Without regular calls to frame() no load completes and nothing is
 * drawn.
 */
#include "engine/services/HouseAds.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/loading/YamlFile.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {
// Above every canvas of the scenes (their orders are under 10) and the messaging log view.
constexpr int kOverlayOrder = 100;
// Canvas units per unit of an advert size: the standard 320 x 50 banner on the 1280 x 720 canvas.
constexpr float kBannerScale = 1.6f;
constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;
constexpr Vec2 kCardSize{820, 420};
constexpr Vec2 kCloseSize{64, 64};
const Color kDim{0, 0, 0, 0.75f};
const Color kInk{0.08f, 0.08f, 0.1f, 1};

Text* addText(Node& n, const std::string& s, float size, Color color, Vec2 box) {
  n.addComponent<RectTransform>()->size = box;
  auto* t = n.addComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = color;
  // Labels do not take presses, so a press on one reaches the image or button under it.
  t->raycastTarget = false;
  return t;
}
}  // namespace

// Owned by the Banner object and watched by the provider through a weak reference. When the caller
// drops the Banner this expires, and frame() takes that as the order to destroy the drawn node.
struct HouseAds::BannerState {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loading = false, loaded = false, failed = false, hidden = false;
  double readyAt = 0;
  size_t creative = 0;
};

// Shared by the Interstitial object and, while on screen, by shown_. It can therefore outlive its
// advert object, which is why `owner` may be null when the advert closes.
struct HouseAds::InterstitialState {
  std::string unit;
  bool loading = false, loaded = false, failed = false, shown = false, destroyed = false;
  double readyAt = 0;
  size_t creative = 0;
  Interstitial* owner = nullptr;  // the advert object, while it lives
};

class HouseAds::Banner : public BannerView {
 public:
  Banner(HouseAds& ads, std::shared_ptr<BannerState> s) : ads_(ads), s_(std::move(s)) {}
  void loadAd(const AdRequest&) override {
    // A repeated request while loading or after success does nothing. After a failure both flags
    // are false, so the same banner can be requested again.
    if (s_->loading || s_->loaded) return;
    s_->loading = true;
    s_->failed = false;
    // With the default delay of 1.5, a request at real time 10.0 falls due at 11.5 and completes
    // in the first frame() at or after that.
    s_->readyAt = Time::realTime + static_cast<double>(ads_.config_.loadDelay);
    Log::info("house advert: banner requested (" + s_->unit + ")");
  }
  // Only the flag changes here; the next frame() applies it to the node. It may be set before the
  // load is done.
  void show() override { s_->hidden = false; }
  void hide() override { s_->hidden = true; }

 private:
  HouseAds& ads_;
  std::shared_ptr<BannerState> s_;
};

class HouseAds::Interstitial : public InterstitialAd {
 public:
  Interstitial(HouseAds& ads, std::shared_ptr<InterstitialState> s) : ads_(ads), s_(std::move(s)) {
    // A bare back pointer, so closeInterstitial() can tell the advert object that it was closed.
    // The destructor clears it, as the state may live on in shown_.
    s_->owner = this;
  }
  ~Interstitial() override { s_->owner = nullptr; }
  void loadAd(const AdRequest&) override {
    if (s_->destroyed || s_->loading || s_->loaded) return;
    s_->loading = true;
    s_->failed = false;
    s_->readyAt = Time::realTime + static_cast<double>(ads_.config_.loadDelay);
    Log::info("house advert: interstitial requested (" + s_->unit + ")");
  }
  // Turns false as soon as the advert is shown, and closing clears `loaded`, so each showing needs
  // a load of its own.
  bool isLoaded() const override { return s_->loaded && !s_->destroyed && !s_->shown; }
  void show() override {
    // One interstitial at a time: a second show() is dropped, not queued, and its advert stays
    // loaded for a later call.
    if (!isLoaded() || ads_.shown_) return;
    s_->shown = true;
    // This reference keeps the state alive without the advert object. Nothing is drawn yet:
    // frame() sees shown_ without a node and builds it.
    ads_.shown_ = s_;
    Log::info("house advert: interstitial shown");
  }
  void destroy() override {
    // Set before closing, because closeInterstitial() reads it to skip the closed event for an
    // advert its owner destroyed.
    s_->destroyed = true;
    if (ads_.shown_ == s_) ads_.closeInterstitial();
  }
  void closed() { raiseClosed(); }

 private:
  HouseAds& ads_;
  std::shared_ptr<InterstitialState> s_;
};

bool HouseCreatives::load(const std::string& file, HouseCreatives& out, LoadErrors& errors) {
  YAML::Node root;
  if (!readYamlFile(file, root, errors)) return false;
  // The caller's list may already hold errors from elsewhere, so success is judged by whether it
  // grew, not by whether it is empty.
  const size_t before = errors.size();
  YamlReader r(file, errors);
  HouseCreatives c;
  // Leaves `col` untouched unless all four parts are valid: 0.2, 0.3, 0.5, 1 is taken, while 51,
  // 76, 128, 255 is an error.
  auto readColor = [&](const YAML::Node& v, const std::string& ctx, Color& col) {
    float rgba[4];
    if (!r.readFloats(v, ctx, 4, rgba)) return;
    for (float x : rgba)
      if (x < 0 || x > 1) return r.error(v, ctx + ": each part from 0 to 1");
    col = {rgba[0], rgba[1], rgba[2], rgba[3]};
  };
  // Each entry a map of exactly the keys given; each key read by `read`.
  auto entries = [&](const char* list, std::initializer_list<const char*> keys, auto read) {
    const YAML::Node n = root[list];
    // A missing list has no position of its own, so its error is reported at the root.
    if (!n || !n.IsSequence() || n.size() == 0)
      return r.error(n ? n : root, std::string("'") + list + "' lists at least one advert");
    for (const YAML::Node& e : n) {
      if (!e.IsMap()) {
        r.error(e, std::string("an entry of '") + list + "' is a map");
        // Goes on to the next entry after an error, so one load reports the mistakes of the whole
        // list.
        continue;
      }
      for (const auto& kv : e)
        if (std::find_if(keys.begin(), keys.end(),
                         [&](const char* k) { return kv.first.Scalar() == k; }) == keys.end())
          r.error(kv.first, "unknown key '" + kv.first.Scalar() + "' in '" + list + "'");
      for (const char* k : keys)
        if (!e[k]) r.error(e, std::string("'") + list + "' entry without '" + k + "'");
      // Runs even when a key is missing, which is why the readers below test each key before using
      // it. The error already noted makes the whole load fail.
      read(e);
    }
  };
  if (!root.IsMap()) {
    r.error(root, "a map with 'banners' and 'interstitials'");
    return false;
  }
  for (const auto& kv : root)
    if (kv.first.Scalar() != "banners" && kv.first.Scalar() != "interstitials")
      r.error(kv.first, "unknown key '" + kv.first.Scalar() + "'");
  guardYaml(file, root, errors, [&] {
    entries("banners", {"text", "color"}, [&](const YAML::Node& e) {
      auto& b = c.banners.emplace_back();
      if (e["text"]) r.readNonEmptyText(e["text"], "text", b.text);
      if (e["color"]) readColor(e["color"], "color", b.color);
    });
    entries("interstitials", {"title", "body", "color"}, [&](const YAML::Node& e) {
      auto& i = c.interstitials.emplace_back();
      if (e["title"]) r.readNonEmptyText(e["title"], "title", i.title);
      if (e["body"]) r.readNonEmptyText(e["body"], "body", i.body);
      if (e["color"]) readColor(e["color"], "color", i.color);
    });
  });
  if (errors.size() > before) return false;
  // `out` is replaced only here, so a failed load leaves the caller's creatives as they were.
  out = std::move(c);
  return true;
}

HouseAds::HouseAds(Config config, Settings& settings)
    : config_(std::move(config)), settings_(settings) {
  // Both lists must hold at least one creative: the create methods take a remainder by their size,
  // and an empty list would divide by zero.
  if (config_.creatives.banners.empty()) config_.creatives.banners.push_back({"cranesim", {}});
  if (config_.creatives.interstitials.empty())
    config_.creatives.interstitials.push_back({"cranesim", "", {0.2f, 0.3f, 0.5f, 1}});
}

HouseAds::~HouseAds() {
  for (auto& w : interstitials_)
    if (auto s = w.lock()) s->owner = nullptr;
}

std::unique_ptr<BannerView> HouseAds::createBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) {
  // The choice is made once, at creation. An advert made while switched off comes from null_ and
  // is not in banners_, so switching on later does not make frame() draw it.
  if (!advertsOn()) return null_.createBanner(unitId, size, position);
  auto s = std::make_shared<BannerState>();
  s->unit = unitId;
  s->size = size;
  s->position = position;
  // Deals creatives out in turn: with three of them, successive banners get 0, 1, 2, 0.
  s->creative = nextBanner_++ % config_.creatives.banners.size();
  banners_.push_back({s, {}});
  return std::make_unique<Banner>(*this, std::move(s));
}

std::unique_ptr<InterstitialAd> HouseAds::createInterstitial(const std::string& unitId) {
  if (!advertsOn()) return null_.createInterstitial(unitId);
  auto s = std::make_shared<InterstitialState>();
  s->unit = unitId;
  s->creative = nextInterstitial_++ % config_.creatives.interstitials.size();
  // frame() skips expired interstitials but does not remove them, so the list is trimmed here
  // before it grows.
  std::erase_if(interstitials_, [](auto& w) { return w.expired(); });
  interstitials_.push_back(s);
  return std::make_unique<Interstitial>(*this, std::move(s));
}

bool HouseAds::advertsOn() const { return settings_.getInt(kSwitchKey, 1) != 0; }

void HouseAds::setAdvertsOn(bool on) {
  settings_.setInt(kSwitchKey, on ? 1 : 0);
  Log::info(std::string("adverts switched ") + (on ? "on" : "off"));
  if (on) return;
  // Nothing stays on screen or keeps loading.
  if (shown_) closeInterstitial();
  for (auto& w : banners_)
    if (auto b = w.state.lock()) {
      // `loaded` is left alone, so a banner that was ready comes back when adverts are switched on
      // again. One still loading needs a new loadAd().
      b->loading = false;
      // Hidden at once instead of at the next frame().
      if (Node* n = w.drawn.get()) n->setActive(false);
    }
  // Interstitials lose a finished load too, so isLoaded() answers false until a new request
  // completes.
  for (auto& w : interstitials_)
    if (auto s = w.lock()) s->loading = s->loaded = false;
}

// Sets one of the two flags through the caller's references, so banners and interstitials share
// the same outcome and log text. The caller clears `loading` first.
void HouseAds::finishLoad(const char* kind, const std::string& unit, bool& loaded, bool& failed) {
  if (config_.failLoads) {
    failed = true;
    Log::warning(std::string("house advert: ") + kind + " failed to load (" + unit +
                 "): loads are set to fail");
  } else {
    loaded = true;
    Log::info(std::string("house advert: ") + kind + " loaded (" + unit + ")");
  }
}

void HouseAds::frame() {
  const bool on = advertsOn();
  for (auto& w : banners_) {
    // Holds the state for this pass; null means that the caller has dropped the Banner object.
    auto b = w.state.lock();
    Node* n = w.drawn.get();
    if (!b) {
      // Its owner went: so does what it drew.
      if (n) n->scene().destroy(n);
      // The entry itself stays until the loop is over, since erasing from the vector here would
      // upset the iteration.
      w.drawn = nullptr;
      continue;
    }
    if (b->loading && Time::realTime >= b->readyAt) {
      b->loading = false;
      finishLoad("banner", b->unit, b->loaded, b->failed);
    }
    const bool visible = on && b->loaded && !b->hidden;
    // Drawn on first need, and again whenever the node is gone while the banner should be visible,
    // as after a scene change. `n` still holds the old value, so the next line leaves a fresh node
    // alone.
    if (visible && !n) w.drawn = drawBanner(*b);
    if (n && n->activeSelf() != visible) n->setActive(visible);
  }
  std::erase_if(banners_, [](const DrawnBanner& w) { return w.state.expired(); });
  for (auto& w : interstitials_) {
    auto s = w.lock();
    if (s && s->loading && Time::realTime >= s->readyAt) {
      s->loading = false;
      finishLoad("interstitial", s->unit, s->loaded, s->failed);
    }
  }
  // Covers both a new show() and a node lost with its scene: shown_ outlasts the node, so the
  // advert is built again.
  if (shown_ && !interstitialNode_.get()) drawInterstitial(*shown_);
}

Node* HouseAds::overlay() {
  Scene* scene = Scene::current();
  if (!scene) return nullptr;
  Node* o = overlay_.get();
  // A canvas in another scene is not reused; the current scene gets its own, and overlay_ then
  // follows that one.
  if (o && &o->scene() == scene) return o;
  o = scene->createNode("Adverts");
  o->addComponent<Canvas>()->sortOrder = kOverlayOrder;
  overlay_ = o;
  return o;
}

Node* HouseAds::drawBanner(const BannerState& b) {
  Node* root = overlay();
  // With no current scene the caller stores null, so frame() tries again next time.
  if (!root) return nullptr;
  const auto& c = config_.creatives.banners[b.creative];
  // A 320 x 50 advert becomes 512 x 80 canvas units.
  const Vec2 size{static_cast<float>(b.size.width) * kBannerScale,
                  static_cast<float>(b.size.height) * kBannerScale};
  Node* n = root->scene().createNode("Banner", root);
  // Positions are centres, counted up from the bottom edge: a banner 80 high sits at 720 - 40 =
  // 680 at the top, or at 40 at the bottom.
  const float y = b.position == AdPosition::Top ? kCanvasHeight - size.y / 2 : size.y / 2;
  n->setLocalPosition({kCanvasWidth / 2, y, 0});
  auto* rect = n->addComponent<RectTransform>();
  rect->size = size;
  const float anchorY = b.position == AdPosition::Top ? 1.f : 0.f;
  rect->anchorMin = rect->anchorMax = {0.5f, anchorY};
  auto* img = n->addComponent<Image>();
  img->color = c.color;
  img->cornerRadius = 6;
  addText(*root->scene().createNode("Text", n), c.text, size.y * 0.27f, kInk, size);
  Node* badge = root->scene().createNode("Badge", n);
  // Near the upper left corner, measured from the banner's centre: for 512 x 80 that is (-234,
  // 26).
  badge->setLocalPosition({-size.x / 2 + 22, size.y / 2 - 14, 0});
  addText(*badge, "Ad", 16, kInk, {36, 22});
  return n;
}

void HouseAds::drawInterstitial(InterstitialState& s) {
  Node* root = overlay();
  if (!root) return;
  Scene& scene = root->scene();
  const auto& c = config_.creatives.interstitials[s.creative];
  // The dim full-screen layer takes every press the card does not.
  Node* n = scene.createNode("Interstitial", root);
  // Recorded so that frame() does not draw a second copy and closeInterstitial() can destroy the
  // whole tree through its root.
  interstitialNode_ = n;
  n->setLocalPosition({kCanvasWidth / 2, kCanvasHeight / 2, 0});
  auto* rect = n->addComponent<RectTransform>();
  rect->size = {kCanvasWidth * 4, kCanvasHeight};  // wider than any screen
  n->addComponent<Image>()->color = kDim;
  Node* card = scene.createNode("Card", n);
  card->addComponent<RectTransform>()->size = kCardSize;
  auto* img = card->addComponent<Image>();
  img->color = c.color;
  img->cornerRadius = 18;
  Node* title = scene.createNode("Title", card);
  title->setLocalPosition({0, 110, 0});
  addText(*title, c.title, 44, Color::white(), {kCardSize.x - 40, 60});
  Node* body = scene.createNode("Body", card);
  body->setLocalPosition({0, 0, 0});
  addText(*body, c.body, 24, Color::white(), {kCardSize.x - 60, 120});
  Node* badge = scene.createNode("Badge", card);
  badge->setLocalPosition({-kCardSize.x / 2 + 40, kCardSize.y / 2 - 24, 0});
  addText(*badge, "Ad", 20, Color::white(), {50, 28});
  Node* close = scene.createNode("Close", n);
  // The button hangs on the dim layer, but the card has no offset from that layer's centre, so the
  // card's half size applies: 410 - 32 - 8 = 370 across and 210 - 32 - 8 = 170 up, 8 units inside
  // the corner.
  close->setLocalPosition(
      {kCardSize.x / 2 - kCloseSize.x / 2 - 8, kCardSize.y / 2 - kCloseSize.y / 2 - 8, 0});
  close->addComponent<RectTransform>()->size = kCloseSize;
  auto* x = close->addComponent<Image>();
  x->icon = "close";
  // Half the side of a square, which rounds it into a circle.
  x->cornerRadius = kCloseSize.x / 2;
  // The listener keeps a bare `this`, so the provider must outlive the button.
  close->addComponent<Button>()->addListener([this] { closeInterstitial(); });
}

// The one way out for a shown interstitial, used by the close button, the advert's destroy() and
// switching adverts off. Does nothing when none is shown.
void HouseAds::closeInterstitial() {
  // The local reference keeps the state alive to the end of the method, and shown_ is already
  // empty when the handler runs, so the handler may show another advert.
  auto s = std::move(shown_);
  shown_.reset();
  if (!s) return;
  s->shown = false;
  s->loaded = false;  // a shown advert is spent
  if (Node* n = interstitialNode_.get()) n->scene().destroy(n);
  interstitialNode_ = nullptr;
  Log::info("house advert: interstitial closed");
  // The handler may replace the advert object, and with it the state: nothing after this.
  if (!s->destroyed && s->owner) s->owner->closed();
}
