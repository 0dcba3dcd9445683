/*
 * Runs the game on a window or an offscreen surface, in its own frame loop or driven by a play
 * script, and draws after each game frame. run() opens the surface, starts the view and hands over
 * to runGame() or runPlay(). Both call attach(), which hooks afterFrame() into the Game, so
 * drawing, swapping and timing take the same path for both. Window events arrive inside poll() and
 * go on to DesktopInput, except while a script plays. Screenshot, recording and statistics are
 * written once the loop has ended.
 */
#include "engine/desktop/DesktopRunner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

#include "core/Log.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/desktop/DesktopView.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/desktop/DevOverlay.h"
#include "engine/desktop/FrameTimeStats.h"
#include "engine/desktop/HelpOverlay.h"
#include "engine/desktop/InputRecorder.h"
#include "engine/desktop/OffscreenContext.h"
#include "engine/desktop/OpenAlAudio.h"
#include "engine/desktop/Screenshot.h"
#include "engine/input/Bindings.h"
#include "engine/loop/Game.h"
#include "engine/play/PlayRunner.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
constexpr int kInvalid = PlayRunner::kInvalid;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Recorded frame times are whole half-milliseconds, so the script states them exactly.
float quantized(double dt) {
  // 0.0167 s is 33.4 steps, which rounds to 33 and gives 0.0165. A time that rounds to zero
  // becomes one step, so no frame has length zero.
  double q = std::round(dt / 0.0005) * 0.0005;
  return static_cast<float>(q < 0.0005 ? 0.0005 : q);
}

// The desktop's way to open a link: xdg-open with the address as its one argument, no shell.
bool openLink(const std::string& url) {
  // Earlier openers that have finished, without waiting for any.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  // Zero means only that the opener was started; whether it then manages to show the address is
  // not known here.
  return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

class Runner : public DesktopWindow::Events {
 public:
  Runner(const DesktopOptions& o, std::ostream& err) : opt_(o), err_(err) {}

  int run() {
    if (!openSurface()) return kInvalid;
    std::string error, note;
    // init() needs a current context, so the surface has to be open before it.
    if (!view_.init(DesktopView::kDefaultFont, error, note)) {
      err_ << "cannot draw: " << error << "\n";
      return kInvalid;
    }
    if (!note.empty()) Log::warning(note);
    int status = opt_.play.empty() ? runGame() : runPlay();
    // A failed run comes through here too. If no frame was drawn there are no pixels, and that
    // counts as an error. An error here replaces only a status of 0, so a play's failed
    // expectation keeps its own status.
    if (!opt_.screenshot.empty()) {
      if (lastFrame_.rgba.empty() || !writePng(opt_.screenshot, lastFrame_)) {
        err_ << opt_.screenshot << ": no screenshot written\n";
        if (status == 0) status = kInvalid;
      } else {
        err_ << "screenshot: " << opt_.screenshot << "\n";
      }
    }
    // Set only by runGame() when a recording was asked for; it stays null in a play.
    if (recorder_) {
      std::string why;
      if (!recorder_->save(opt_.record, why)) {
        err_ << why << "\n";
        if (status == 0) status = kInvalid;
      } else {
        err_ << "recorded " << recorder_->frames() << " frames to " << opt_.record << "\n";
      }
    }
    if (opt_.stats && status != kInvalid) frameStats_.print(std::cout);
    // audio_ dies with this object, so the global pointer has to let go of it first.
    AudioBackend::active = nullptr;
    return status;
  }

 private:
  bool openSurface() {
    std::string why;
    // One run sets either offscreen_ or window_, and the other methods test window_ to tell which.
    if (opt_.offscreen) {
      offscreen_ = std::make_unique<OffscreenContext>();
      if (!offscreen_->create(opt_.width, opt_.height, why)) {
        err_ << "offscreen drawing is not available: " << why << "\n";
        return false;
      }
      return true;
    }
    window_ = std::make_unique<DesktopWindow>();
    if (!window_->open(opt_.width, opt_.height, opt_.fullscreen, opt_.vsync, this, why)) {
      err_ << "cannot open the window: " << why << "\n";
      return false;
    }
    return true;
  }

  void attach(Game& game) {
    game_ = &game;
    // Sound starts with the game (its log has the line), before any scene makes sources.
    if (window_ && opt_.sound && !soundTried_) {
      // Set before the attempt, so a second attach() neither opens the device again nor repeats
      // the warning after a failure.
      soundTried_ = true;
      std::string why;
      audio_ = std::make_unique<OpenAlAudio>();
      if (audio_->open(why)) {
        AudioBackend::active = audio_.get();
      } else {
        Log::warning("sound: " + why + "; the game runs silent");
        audio_.reset();
      }
    }
    // The starting level is applied here; the hook below carries later changes.
    view_.setQuality(RenderQuality::forLevel(game.build(), game.qualityLevel()), true);
    game.qualityChanged = [this](int level, bool now) {
      view_.setQuality(RenderQuality::forLevel(game_->build(), level), now);
    };
    if (window_) game.linkOpener = openLink;
    input_ = std::make_unique<DesktopInput>(game, game.controls().bindings(), recorder_.get());
    game.afterFrame = [this] { afterFrame(); };
    lastFrameAt_ = Clock::now();
  }

  int runPlay() {
    // Makes the handlers hold back the player's input, and makes afterFrame() set the screen size
    // and poll the window, which runGame() does for itself.
    playing_ = true;
    PlayOptions po;
    po.assetsDir = opt_.assetsDir;
    po.dataDir = opt_.dataDir;
    po.seed = opt_.seed;
    po.scene = opt_.scene;
    po.tracePath = opt_.trace;
    po.maxFrames = opt_.frames;
    po.onGameCreated = [this](Game& g) { attach(g); };
    po.stopRequested = [this] { return window_ && window_->closeRequested(); };
    int status = PlayRunner::runFile(opt_.play, po, err_);
    game_ = nullptr;
    input_.reset();
    return status;
  }

  int runGame() {
    // Without a seed the run uses 0. The recorder below gets the same value, so the recording
    // matches the run.
    Game game(Game::Options{opt_.assetsDir, opt_.dataDir, opt_.seed.value_or(0), true});
    if (!game.startupErrors().empty()) {
      for (auto& e : game.startupErrors()) err_ << e.text() << "\n";
      return kInvalid;
    }
    std::string scene = opt_.scene.empty() ? defaultDesktopScene(opt_.assetsDir) : opt_.scene;
    if (scene.empty()) {
      err_ << opt_.assetsDir << "/build.yaml lists no scenes; name one with --scene\n";
      return kInvalid;
    }
    // Has to come before attach(), which hands the recorder to the DesktopInput; made later, it
    // would not be told of any input.
    if (!opt_.record.empty())
      recorder_ = std::make_unique<InputRecorder>(scene, opt_.seed.value_or(0));
    attach(game);
    LoadErrors errors;
    if (!game.loadSceneNow(scene, errors)) {
      for (auto& e : errors) err_ << e.text() << "\n";
      return kInvalid;
    }
    long n = 0;
    auto last = Clock::now();
    // A negative limit means no limit; with a limit of 2 the loop runs for n = 0 and 1.
    while (!game.quitRequested() && (opt_.frames < 0 || n < opt_.frames)) {
      if (window_) {
        // Key and mouse events are delivered inside this call, so it has to precede beginFrame()
        // for them to count in this frame. The gamepad sends no events here and is read as a whole
        // state instead.
        window_->poll();
        if (window_->closeRequested()) break;
        input_->gamepad(window_->gamepad());
      }
      auto now = Clock::now();
      // On the first frame `last` has only just been set, so a nominal 60th of a second replaces
      // the near-zero difference.
      double real = n == 0 ? 1.0 / 60 : std::chrono::duration<double>(now - last).count();
      last = now;
      // Offscreen frames are a fixed 60th of a second, so pictures of a run repeat exactly.
      float dt = !window_ ? 1.0f / 60 : recorder_ ? quantized(real) : float(std::max(real, 1e-4));
      // Gets the same dt as game.frame(), rounded or not, so input and game agree on the length of
      // the frame.
      input_->beginFrame(dt);
      // Set before the frame, so a window resized during poll() already has its new size when the
      // game updates.
      if (Scene* s = game.scene()) s->impl().system<UiSystem>().setScreenSize(surfaceSize());
      auto t0 = Clock::now();
      // afterFrame() runs inside game.frame() and stores its own duration here. Of 12 ms in
      // frame() with 5 ms of drawing, 7 ms remain as the update. The reset keeps an old figure
      // from being subtracted if nothing is drawn.
      renderMs_ = 0;
      game.frame(dt);
      stats_.updateMs = msSince(t0) - renderMs_;
      ++n;
    }
    err_ << "ran " << n << " frames\n";
    // Both refer to the Game, which is local to this method.
    game_ = nullptr;
    input_.reset();
    return 0;
  }

  // Components that draw a log view on request (GUIDisplayLog) draw it while the overlay is
  // open. Found once a scene.
  void showLogViews(Scene& scene) {
    if (&scene != logViewScene_) {
      logViewScene_ = &scene;
      logViews_.clear();
      // An explicit stack instead of recursion; inactive nodes are searched as well.
      std::vector<Node*> open(scene.roots().begin(), scene.roots().end());
      while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        for (auto& c : n->components())
          if (const TypeDesc* t = c->type(); t && t->findMethod("GUIDisplayLog"))
            logViews_.push_back({Ref<Component>(c.get()), t->findMethod("GUIDisplayLog"), {}});
        open.insert(open.end(), n->children().begin(), n->children().end());
      }
    }
    for (auto& call : logViews_) call.invoke();
  }

  Vec2 surfaceSize() const {
    // Framebuffer pixels, not window units: on a display scaled by 2, a window 1280 units wide has
    // 2560 of them.
    if (window_) return window_->framebufferSize();
    return {float(offscreen_->width()), float(offscreen_->height())};
  }

  void afterFrame() {
    auto t0 = Clock::now();
    Scene* scene = game_ ? game_->scene() : nullptr;
    // The old pointer is compared but not followed, as that scene may be gone. The help is a
    // snapshot, so an open one has to be rebuilt for the new scene.
    if (scene != lastScene_) {
      lastScene_ = scene;
      logViewScene_ = nullptr;
      dev_.watch(scene);
      if (showHelp_) buildHelp();
    }
    // watch() finds nothing in a scene without physics yet, so it is asked again each frame; once
    // it has succeeded it returns at once.
    if (showDev_) dev_.watch(scene);
    if (showDev_ && scene) showLogViews(*scene);
    Vec2 size = surfaceSize();
    const int w = int(size.x), h = int(size.y);
    // 0 is the window's own framebuffer.
    const GLuint target = window_ ? 0 : offscreen_->framebuffer();
    if (playing_ && scene) scene->impl().system<UiSystem>().setScreenSize(size);
    DesktopView::Overlays o;
    o.badges = input_ ? &input_->hotkeys().badges() : nullptr;
    o.help = showHelp_ ? &help_ : nullptr;
    // ImGui is set up when the overlay is first opened. If it cannot start, the view's plain text
    // panel shows the figures instead.
    const bool imgui = showDev_ && window_ && dev_.start(window_->handle());
    o.stats = showDev_ && !imgui ? &stats_ : nullptr;
    // A minimized window can report a size of zero; then nothing is drawn and lastFrame_ keeps the
    // earlier picture.
    if (w > 0 && h > 0) {
      view_.draw(scene, target, w, h, o);
      if (imgui) dev_.draw(stats_, scene);
      // Read on each frame, as it is not known which will be the last, and before the swap, after
      // which the back buffer's content is undefined.
      if (!opt_.screenshot.empty()) readPixels(target, w, h, lastFrame_);
    }
    // Taken after drawing, so a panel drawn above shows the figures of the frame before.
    stats_.drawCalls = view_.drawCalls();
    stats_.instances = view_.renderer().stats().instances;
    stats_.lights = view_.renderer().stats().lights;
    stats_.physicsMs = dev_.takePhysicsSeconds() * 1000;
    if (window_) {
      // With vsync this can wait for the display, and the wait counts as drawing time.
      window_->swap();
      applyPointer();
      // A play polls here: the loop is the play runner's.
      if (playing_) window_->poll();
    }
    renderMs_ = msSince(t0);
    stats_.renderMs = renderMs_;
    // Measured from the end of one drawing to the end of the next, so it covers the update as
    // well.
    stats_.frameMs = msSince(lastFrameAt_);
    lastFrameAt_ = Clock::now();
    // The first frame compiles the shaders and uploads the meshes: not a frame to judge by.
    if (opt_.stats && framesDrawn_++ > 0) frameStats_.add(stats_.frameMs, stats_.drawCalls);
  }

  // Every frame, for what the game asked, and at once when a button starts or ends a drag.
  void applyPointer() {
    if (!window_ || !input_) return;
    const DesktopInput::WindowPointer p = input_->windowPointer();
    window_->setPointer(p.lock, p.visible);
  }

  void buildHelp() {
    static const std::vector<UiRenderer::Badge> none;
    static const KeyLabels noLabels;
    static const Bindings noBindings;
    help_.build(game_ ? game_->scene() : nullptr, game_ ? game_->controls().bindings() : noBindings,
                input_ ? input_->hotkeys().badges() : none, game_ ? game_->labels() : noLabels);
  }

  // Window events.
  void onKey(Key k, bool down) override {
    // These three act on the desktop itself, in a play too. Press and release both stop here, so
    // the game gets no release without its press.
    if (k == Key::F1 || k == Key::F3 || k == Key::F11) {
      if (!down) return;
      if (k == Key::F1) {
        showHelp_ = !showHelp_;
        if (showHelp_) buildHelp();
      } else if (k == Key::F3) {
        showDev_ = !showDev_;
      } else if (window_) {
        window_->toggleFullscreen();
      }
      return;
    }
    // Only presses are held back while the overlay has the keyboard. Releases pass, so a key that
    // was already down does not stay down in the game.
    if (playing_ || !input_ || (down && showDev_ && dev_.wantsKeyboard())) return;
    input_->key(k, down);
  }
  void onMouseButton(int button, bool down) override {
    if (playing_ || !input_ || (down && showDev_ && dev_.wantsMouse())) return;
    input_->mouseButton(button, down);
    applyPointer();
  }
  void onCursor(Vec2 screen) override {
    // Passed on even while the overlay wants the mouse, because a later button press acts at the
    // last place reported here.
    if (!playing_ && input_) input_->cursor(screen);
  }
  void onScroll(float notches) override {
    // A wheel step has no release to wait for, so it can be dropped whole.
    if (!playing_ && input_ && !(showDev_ && dev_.wantsMouse())) input_->scroll(notches);
  }
  void onFocus(bool focused) override {
    if (focused || playing_ || !input_) return;
    input_->releaseAll();
    applyPointer();
  }

  // Kept as a reference, like err_: both have to outlive the Runner, as they do in runDesktop().
  const DesktopOptions& opt_;
  std::ostream& err_;
  // The drawing surface first: what draws is destroyed before it, while its context lives.
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<OffscreenContext> offscreen_;
  DesktopView view_;
  DevOverlay dev_;
  Scene* logViewScene_ = nullptr;
  std::vector<MethodCall> logViews_;
  std::unique_ptr<OpenAlAudio> audio_;
  std::unique_ptr<InputRecorder> recorder_;
  // Declared after recorder_, whose pointer it is given, so it is destroyed before it.
  std::unique_ptr<DesktopInput> input_;
  Game* game_ = nullptr;
  const Scene* lastScene_ = nullptr;
  HelpOverlay help_;
  bool playing_ = false, showHelp_ = false, showDev_ = false, soundTried_ = false;
  Pixels lastFrame_;
  FrameStats stats_;
  FrameTimeStats frameStats_;  // --stats
  // Counts only when statistics are asked for, to leave out the first frame.
  long framesDrawn_ = 0;
  double renderMs_ = 0;
  Clock::time_point lastFrameAt_ = Clock::now();
};
}  // namespace

std::string defaultDesktopScene(const std::string& assetsDir) {
  // Index 0 of the build list is the game's menu; until that exists (the list may still start
  // with the sample), the crane test scene.
  BuildSettings b;
  LoadErrors errors;
  // A list that cannot be read is treated like an empty one; its errors are not passed on.
  bool listed = loadBuildSettings(assetsDir + "/build.yaml", b, errors) && !b.scenes.empty();
  if (listed && b.scenes.front().name != "sample" &&
      fs::exists(assetsDir + "/" + b.scenes.front().file))
    return b.scenes.front().name;
  std::string crane = assetsDir + "/scenes/crane-test.yaml";
  if (fs::exists(crane)) return crane;
  // The first entry is the last resort, even if it is the sample or its file is absent. An empty
  // result makes runGame() stop with a message.
  return listed ? b.scenes.front().name : std::string();
}

int runDesktop(const DesktopOptions& options, std::ostream& err) {
  Runner r(options, err);
  return r.run();
}
