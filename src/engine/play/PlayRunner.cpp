/*
 * Plays a scripted session against the game frame by frame and reports the outcome as text and an
 * exit status. A run sets up the data folder, the game, its settings, the scene and an optional
 * trace in that order, then performs the script's steps one after another. Steps feed input,
 * change objects or check readings, and they advance the game only through frame(), which also
 * enforces the stop conditions. Their results (Ok, Failed, Invalid, Stopped) become the status, so
 * an expectation that does not hold stays distinct from a script that cannot be carried out.
 */
#include "engine/play/PlayRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/Log.h"
#include "core/Mathf.h"
#include "engine/levels/LevelService.h"
#include "engine/loop/Game.h"
#include "engine/play/Trace.h"
#include "engine/play/TransformsHash.h"
#include "engine/scene/PropertyAccess.h"
#include "engine/scene/SceneImpl.h"
#include "engine/services/InboxMessaging.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace {
// Nine significant digits are enough to tell any two floats apart, so a float 0.1 prints as
// 0.100000001 while a double 0.1 prints as 0.1.
std::string formatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Numbers read from floats are compared as floats: 0.1 in a script equals 0.1f in the game.
bool sameNumber(double a, double b) {
  // The exact test comes first; the cast then accepts doubles that round to the same float. The
  // cost is that large neighbours merge: 16777216 and 16777217 count as equal.
  return a == b || static_cast<float>(a) == static_cast<float>(b);
}

// Accepts one optional sign followed by digits only, so "-12" passes while "", "+" and "1.0" do
// not. Length is not limited, so the caller has to check the range before converting to int.
bool isInteger(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::string comparisonText(const PlayCheck& c) {
  switch (c.op) {
    case PlayCheck::Op::Equals:
      return "equals " + c.value.describe();
    case PlayCheck::Op::Near:
      return "near " + c.value.describe() + " (tol " + formatNumber(c.tol) + ")";
    case PlayCheck::Op::Below:
      return "below " + c.value.describe();
    case PlayCheck::Op::Above:
      return "above " + c.value.describe();
    // Present carries no expected value, so there is nothing to add to the message.
    case PlayCheck::Op::Present:
      break;
  }
  return {};
}

// Invalid means the check makes no sense for this type of reading, such as below: on a bool. It
// ends the play as a script error, where Fails is an ordinary unmet expectation that an until may
// keep waiting on.
enum class Cmp { Holds, Fails, Invalid };

// How a reading compares with what the check expects.
Cmp compare(const PlayReading& r, const PlayCheck& c, std::string& why) {
  const PlayLiteral& v = c.value;
  double d = 0;
  bool b = false;
  auto wrongType = [&](const std::string& takes) {
    why = "the value is " + r.describe() + "; " + takes;
    return Cmp::Invalid;
  };
  switch (r.type) {
    case PlayReading::Type::Bool:
      if (c.op != PlayCheck::Op::Equals || !v.asBool(b))
        return wrongType("compare it with equals: true or false");
      return b == r.flag ? Cmp::Holds : Cmp::Fails;
    case PlayReading::Type::Text:
      // A text that also reads as a number can be ordered or compared within a tolerance. Equals
      // is left to the lines below, which can still fall back to comparing the characters.
      if (r.hasNumber && v.asNumber(d) && c.op != PlayCheck::Op::Equals) {
        bool holds = c.op == PlayCheck::Op::Near    ? std::fabs(r.number - d) <= c.tol
                     : c.op == PlayCheck::Op::Below ? r.number < d
                                                    : r.number > d;
        return holds ? Cmp::Holds : Cmp::Fails;
      }
      if (c.op != PlayCheck::Op::Equals || v.form != PlayLiteral::Form::Scalar)
        return wrongType("compare it with equals: and a text");
      // When both sides are numeric the values decide, not the spelling; otherwise the texts must
      // match exactly.
      if (r.hasNumber && v.asNumber(d)) return sameNumber(r.number, d) ? Cmp::Holds : Cmp::Fails;
      return v.text == r.text ? Cmp::Holds : Cmp::Fails;
    case PlayReading::Type::Number:
      if (!v.asNumber(d)) return wrongType("compare it with a number");
      switch (c.op) {
        case PlayCheck::Op::Equals:
          return sameNumber(r.number, d) ? Cmp::Holds : Cmp::Fails;
        case PlayCheck::Op::Near:
          // The tolerance is inclusive: a reading of 3 is near 5 with tol 2, because 2 <= 2. Below
          // and above are strict, so a reading equal to the limit fails both. A NaN reading fails
          // all four comparisons.
          return std::fabs(r.number - d) <= c.tol ? Cmp::Holds : Cmp::Fails;
        case PlayCheck::Op::Below:
          return r.number < d ? Cmp::Holds : Cmp::Fails;
        case PlayCheck::Op::Above:
          return r.number > d ? Cmp::Holds : Cmp::Fails;
        case PlayCheck::Op::Present:
          break;
      }
      return Cmp::Invalid;
    case PlayReading::Type::Numbers: {
      // The list must have as many numbers as the reading has parts; a vector of three against two
      // numbers is a script error, not a mismatch. Ordering has no meaning for a whole list, hence
      // the hint to name one part.
      if ((c.op != PlayCheck::Op::Equals && c.op != PlayCheck::Op::Near) ||
          v.form != PlayLiteral::Form::Numbers || v.numbers.size() != static_cast<size_t>(r.count))
        return wrongType("compare it with equals: or near: and a list of " +
                         std::to_string(r.count) + " numbers, or name one part (.x)");
      for (int i = 0; i < r.count; ++i) {
        double want = v.numbers[static_cast<size_t>(i)];
        bool ok = c.op == PlayCheck::Op::Equals ? sameNumber(r.numbers[i], want)
                                                : std::fabs(r.numbers[i] - want) <= c.tol;
        // One part out of range fails the whole list; the tolerance applies to each part
        // separately, not to a distance.
        if (!ok) return Cmp::Fails;
      }
      return Cmp::Holds;
    }
  }
  return Cmp::Invalid;
}

// Returns the path of a newly created folder, or an empty string with the reason in why.
std::string makeFreshDir(std::string& why) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "cranesim-play-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in place, so it needs a writable, null-terminated
  // copy of the pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    why = "cannot make a fresh data folder under " + base.string();
    return {};
  }
  return buf.data();
}

// Settings and progress are saved in the data folder; one that cannot be made or written would
// lose every save of the play, so it is refused before the play starts.
bool writableFolder(const std::string& dir, std::string& why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The folder's existence decides, not the error code: create_directories creates nothing when
  // the folder is already there, and that is fine here. The code only adds detail to the message.
  if (!fs::is_directory(dir)) {
    why = "cannot make the folder" + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  const std::string probe = (fs::path(dir) / ".cranesim-write-check").string();
  // Creating a file and writing a byte tests what saving needs, which permission bits alone would
  // not show; a full disk, for instance, can allow the open and refuse the write.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, "x", 1) != 1) {
    // The message is built before close and unlink, since either call may overwrite errno.
    why = std::string("cannot write in the folder: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}
}  // namespace

PlayRunner::PlayRunner(const PlayScript& script, PlayOptions options, std::ostream& out)
    : script_(script), options_(std::move(options)), out_(out) {}

// The game goes before the folder is removed, so nothing it does while shutting down can find its
// data folder already gone. Only a folder made by this runner is deleted, never one named by the
// options or the script.
PlayRunner::~PlayRunner() {
  trace_.reset();
  game_.reset();
  if (removeDataDir_) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
}

// A script that does not load returns kInvalid with its errors printed and no closing "play:"
// line, because no runner was created.
int PlayRunner::runFile(const std::string& file, PlayOptions options, std::ostream& out) {
  PlayScript script;
  LoadErrors errors;
  if (!loadPlayScript(file, script, errors)) {
    for (auto& e : errors) out << e.text() << "\n";
    return kInvalid;
  }
  PlayRunner runner(script, std::move(options), out);
  return runner.run();
}

// Reports something the script asks for that cannot be done, with line and column so the exact
// word can be found.
PlayRunner::Result PlayRunner::invalid(PlayMark at, const std::string& message) {
  out_ << LoadError{script_.file, at.line, at.column, message}.text() << "\n";
  return Result::Invalid;
}

// Reports an expectation that did not hold or a save that failed. The script itself is well
// formed, so the line is enough.
PlayRunner::Result PlayRunner::fail(PlayMark at, const std::string& message) {
  out_ << script_.file << ":" << at.line << ": " << message << "\n";
  return Result::Failed;
}

// Prints the closing summary whatever way the play ended. Reaching a stop condition still returns
// kPassed but is worded as "stopped", because the remaining steps and their expectations were not
// run.
int PlayRunner::run() {
  int status = execute();
  bool whole = status == kPassed && !stoppedAtLimit_;
  out_ << "play: " << (whole ? "finished" : "stopped") << " after " << frames_ << " frames ("
       << formatNumber(seconds_) << " s)"
       << (whole             ? ", every expectation held"
           : stoppedAtLimit_ ? ", the frame limit"
                             : "")
       << "\n";
  if (trace_ && !trace_->close()) {
    out_ << options_.tracePath << ": the trace could not be written whole\n";
    // An incomplete trace spoils only a passing run; a failure found earlier is the more useful
    // status and is kept.
    if (status == kPassed) status = kInvalid;
  }
  trace_.reset();
  game_.reset();
  return status;
}

int PlayRunner::execute() {
  // The log position is taken before the game is created, so lines written during startup and
  // scene loading also count for log checks.
  logStart_ = logScanned_ = Log::lines().size();
  // The option wins over the script, and "fresh" has its special meaning only in the script.
  if (!options_.dataDir.empty()) {
    dataDir_ = options_.dataDir;
  } else if (script_.dataDir == "fresh") {
    std::string why;
    dataDir_ = makeFreshDir(why);
    if (dataDir_.empty()) {
      out_ << why << "\n";
      return kInvalid;
    }
    removeDataDir_ = true;
  } else {
    dataDir_ = script_.dataDir;
  }
  // A fresh folder has just been made, so only a named one is probed. The error points at the
  // script when the path came from there, and at the option otherwise.
  if (std::string why; !removeDataDir_ && !writableFolder(dataDir_, why)) {
    if (options_.dataDir.empty()) {
      invalid(script_.dataDirMark, "data_dir \"" + dataDir_ + "\": " + why);
    } else {
      out_ << "--data-dir " << dataDir_ << ": " << why << "\n";
    }
    return kInvalid;
  }
  // The option overrides the script's seed, and with neither the seed is 0, so repeated runs start
  // from the same value.
  uint32_t seed = options_.seed ? *options_.seed : script_.seed.value_or(0);
  game_ =
      std::make_unique<Game>(Game::Options{options_.assetsDir, dataDir_, seed, options_.echoLog});
  if (!game_->startupErrors().empty()) {
    for (auto& e : game_->startupErrors()) out_ << e.text() << "\n";
    return kInvalid;
  }
  if (options_.onGameCreated) options_.onGameCreated(*game_);

  for (auto& s : script_.settings) {
    const PlayLiteral& v = s.value;
    double d;
    // The way the value is written picks the stored type: 5 is an int, 5.0 a float, and a quoted
    // "5" a string. An unquoted 3000000000 exceeds the int range and has no point, so it is stored
    // as text, as is 1e3. The range test has to precede the cast to int, which is undefined for
    // values that do not fit.
    if (!v.quoted && isInteger(v.text) && v.asNumber(d) &&
        std::fabs(d) <= std::numeric_limits<int>::max())
      game_->settings().setInt(s.key, static_cast<int>(d));
    else if (!v.quoted && v.text.find('.') != std::string::npos && v.asNumber(d))
      game_->settings().setFloat(s.key, static_cast<float>(d));
    else
      game_->settings().setString(s.key, v.text);
  }

  // A scene is a build-list name, a file from the working folder, or one beside the script.
  std::string scene = options_.scene.empty() ? script_.scene : options_.scene;
  // The build list is tried first, then the path as given, then the script's own folder. When a
  // name given by option is found nowhere it is passed on unchanged, and loading reports the
  // error, since there is no script position to point at.
  if (game_->build().indexOf(scene) < 0 && !fs::exists(scene)) {
    fs::path beside = fs::path(script_.file).parent_path() / scene;
    if (fs::path(scene).is_relative() && fs::exists(beside)) {
      scene = beside.string();
    } else if (options_.scene.empty()) {
      invalid(script_.sceneMark,
              "no scene named \"" + scene + "\" in the build list, and no such scene file");
      return kInvalid;
    }
  }
  LoadErrors errors;
  if (!game_->loadSceneNow(scene, errors)) {
    for (auto& e : errors) out_ << e.text() << "\n";
    return kInvalid;
  }

  if (!options_.tracePath.empty()) {
    trace_ = std::make_unique<Trace>();
    errors.clear();
    // Opened only after the scene has loaded, because the trace is given the scene as well as the
    // script.
    if (!trace_->open(options_.tracePath, script_, *game_->scene(), errors)) {
      for (auto& e : errors) out_ << e.text() << "\n";
      trace_.reset();
      return kInvalid;
    }
  }

  frameTime_ = script_.frameTime;
  PlayMark last = script_.sceneMark;
  for (const PlayStep& s : script_.steps) {
    last = s.mark;
    switch (step(s)) {
      case Result::Ok:
        // Saves are checked after each completed step, so a failure is reported at the step during
        // or before which it happened instead of at the end.
        if (checkSaves(s.mark) == Result::Failed) return kFailed;
        break;
      case Result::Failed:
        return kFailed;
      case Result::Invalid:
        return kInvalid;
      case Result::Stopped:
        // A stop is not a failure, but the settings are still written and checked, so a play cut
        // short can fail on a save.
        stoppedAtLimit_ = true;
        game_->settings().save();
        return checkSaves(s.mark) == Result::Failed ? kFailed : kPassed;
    }
  }
  // What the game would write at exit is written now, while the play can still fail on it.
  game_->settings().save();
  return checkSaves(last) == Result::Failed ? kFailed : kPassed;
}

PlayRunner::Result PlayRunner::checkSaves(PlayMark at) {
  for (const std::string* why :
       {&game_->settings().saveFailure(), &game_->levels().profile().saveFailure()})
    if (!why->empty()) return fail(at, "a save failed: " + *why);
  return Result::Ok;
}

bool PlayRunner::isHeld(Key k) const {
  for (Key h : held_)
    if (h == k) return true;
  return false;
}

// Runs one game frame and the bookkeeping around it. The stop conditions are tested first: with
// maxFrames 100 the request for frame 101 returns Stopped, while a script needing exactly 100
// frames finishes. A negative maxFrames means no limit, and 0 runs no frame at all.
PlayRunner::Result PlayRunner::frame() {
  if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) return Result::Stopped;
  if (options_.stopRequested && options_.stopRequested()) return Result::Stopped;
  game_->frame(frameTime_);
  ++frames_;
  seconds_ += static_cast<double>(frameTime_);
  // Tapped keys go up only after the frame has seen them down. A key that is also held stays down
  // until its release step.
  for (Key k : tapped_)
    if (!isHeld(k)) game_->input().setKey(k, false);
  tapped_.clear();
  if (trace_) trace_->row(frames_, seconds_, game_->scene());
  if (options_.progressEvery > 0 && frames_ % options_.progressEvery == 0)
    out_ << "play: frame " << frames_ << " (" << formatNumber(seconds_) << " s)\n";
  return Result::Ok;
}

PlayRunner::Result PlayRunner::frames(int n) {
  for (int i = 0; i < n; ++i)
    if (Result r = frame(); r != Result::Ok) return r;
  return Result::Ok;
}

// Looks the path up in the current scene on each call. Callers must not keep the pointer across a
// frame, which may destroy the object or switch scenes.
Node* PlayRunner::findNode(const PlayTarget& t, std::string& why) const {
  Scene* s = game_->scene();
  Node* n = s ? s->find(t.object) : nullptr;
  if (!n)
    why = "no object at path \"" + t.object + "\" in scene \"" + game_->activeSceneName() + "\"";
  return n;
}

PlayRunner::Result PlayRunner::elementCentre(const PlayStep& s, Vec2& out) {
  std::string why;
  Node* n = findNode(s.target, why);
  if (!n) return invalid(s.target.objectMark, why);
  if (!game_->scene()->impl().system<UiSystem>().screenCenterOf(*n, out))
    return invalid(s.target.objectMark, s.target.object +
                                            " is not an interface element (no "
                                            "canvas above it)");
  return Result::Ok;
}

PlayRunner::Result PlayRunner::step(const PlayStep& s) {
  InputState& input = game_->input();
  using Kind = PlayStep::Kind;
  switch (s.kind) {
    case Kind::Frames:
      return frames(s.frames);
    case Kind::FrameTime:
      frameTime_ = s.seconds;
      return Result::Ok;
    case Kind::Hold:
      for (Key k : s.keys) {
        input.setKey(k, true);
        // Kept free of duplicates, so holding a key twice still takes one release.
        if (!isHeld(k)) held_.push_back(k);
      }
      return Result::Ok;
    case Kind::Release:
      for (Key k : s.keys) {
        input.setKey(k, false);
        std::erase(held_, k);
      }
      return Result::Ok;
    // The key goes down now and is lifted by the next frame(), so a tap does nothing until a later
    // step runs a frame.
    case Kind::Tap:
      for (Key k : s.keys) {
        input.setKey(k, true);
        tapped_.push_back(k);
      }
      return Result::Ok;
    case Kind::Axis:
      for (auto& [name, value] : s.axes) {
        // An axis without a value drops its override rather than setting it to zero.
        if (value)
          input.overrideAxis(name, *value);
        else
          input.clearOverride(name);
      }
      return Result::Ok;
    case Kind::Mouse:
      input.addMouseDelta(s.mouse.x, s.mouse.y);
      return Result::Ok;
    case Kind::Scroll:
      input.addScroll(s.scroll);
      return Result::Ok;
    case Kind::Press:
    case Kind::Unpress:
    // Press and unpress only send the pointer event and run no frame. A click runs two: one with
    // the pointer down and one after it is released.
    case Kind::Click: {
      Vec2 c;
      if (Result r = elementCentre(s, c); r != Result::Ok) return r;
      auto& ui = game_->scene()->impl().system<UiSystem>();
      if (s.kind == Kind::Unpress) {
        ui.pointerUp(s.pointer, c);
        return Result::Ok;
      }
      ui.pointerDown(s.pointer, c);
      if (s.kind == Kind::Press) return Result::Ok;
      if (Result r = frame(); r != Result::Ok) return r;
      // The first frame may have switched scenes; the release goes to whatever is there now.
      game_->scene()->impl().system<UiSystem>().pointerUp(s.pointer, c);
      return frame();
    }
    case Kind::Drag: {
      Vec2 from;
      // With an explicit start point, a named object is only required to exist; its position is
      // not used.
      if (s.from) {
        from = *s.from;
        std::string why;
        if (!s.target.object.empty() && !findNode(s.target, why))
          return invalid(s.target.objectMark, why);
      } else if (Result r = elementCentre(s, from); r != Result::Ok) {
        return r;
      }
      game_->scene()->impl().system<UiSystem>().pointerDown(s.pointer, from);
      if (Result r = frame(); r != Result::Ok) return r;
      // The pointer reaches the end on the last move: 4 frames give t = 0.25, 0.5, 0.75 and 1.
      // With one frame after the press and one after the release, such a drag takes 6 frames. The
      // UI system is fetched anew each time because a frame may change the scene.
      for (int i = 1; i <= s.frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(s.frames);
        game_->scene()->impl().system<UiSystem>().pointerMove(s.pointer, from + (s.to - from) * t);
        if (Result r = frame(); r != Result::Ok) return r;
      }
      game_->scene()->impl().system<UiSystem>().pointerUp(s.pointer, s.to);
      return frame();
    }
    case Kind::Inbox: {
      std::string why;
      if (!InboxMessaging::drop(game_->dataDir(), s.file, s.text, why))
        return invalid(s.mark, "inbox: " + why);
      return Result::Ok;
    }
    case Kind::Call:
      return call(s);
    case Kind::Set:
      return set(s);
    case Kind::Move:
      return move(s);
    case Kind::Until:
      return check(s.check, true);
    case Kind::Expect:
      return check(s.check, false);
  }
  return Result::Ok;
}

// Invokes the method on the first live component that fits. With a component named, the first of
// that type must have the method; without one, components lacking it are passed over.
PlayRunner::Result PlayRunner::call(const PlayStep& s) {
  std::string why;
  Node* n = findNode(s.target, why);
  if (!n) return invalid(s.target.objectMark, why);
  const std::string& wanted = s.target.component;
  for (auto& c : n->components()) {
    if (c->destroyed()) continue;
    const TypeDesc* t = PropertyAccess::typeOf(*c);
    if (!t || (!wanted.empty() && t->name != wanted)) continue;
    const MethodDesc* m = t->findMethod(s.method);
    if (!m) {
      if (!wanted.empty())
        return invalid(s.target.memberMark, wanted + " has no method \"" + s.method + "\"");
      continue;
    }
    MethodArg arg;
    PlayLiteral none;
    // A call without an argument passes an empty literal, so the conversion decides whether the
    // method accepts that. The error then points at the method name, there being no argument to
    // point at.
    if (!playMethodArg(m->arg, s.args.empty() ? none : s.args[0], arg, why))
      return invalid(s.args.empty() ? s.target.memberMark : s.args[0].mark, why);
    m->invoke(*c, arg);
    // Leaves the loop at once, so the component list is not walked further after a method that may
    // have changed it.
    return Result::Ok;
  }
  if (!wanted.empty())
    return invalid(s.target.objectMark, s.target.object + " has no component " + wanted);
  return invalid(s.target.memberMark,
                 "no component of " + s.target.object + " has a method \"" + s.method + "\"");
}

PlayRunner::Result PlayRunner::set(const PlayStep& s) {
  std::string why;
  Node* n = findNode(s.target, why);
  if (!n) return invalid(s.target.objectMark, why);
  PropertyAccess access;
  if (!access.bind(*n, s.target, why)) return invalid(s.target.memberMark, why);
  if (!access.write(s.value, why)) return invalid(s.value.mark, why);
  return Result::Ok;
}

PlayRunner::Result PlayRunner::move(const PlayStep& s) {
  std::string why;
  Node* n = findNode(s.target, why);
  if (!n) return invalid(s.target.objectMark, why);
  // The start is read once, so the path stays a straight line from there even if the game shifts
  // the object between frames.
  Vec3 start = n->position();
  for (int i = 1; i <= s.frames; ++i) {
    // Looked up again each frame: the object may be destroyed on the way.
    n = findNode(s.target, why);
    if (!n) return invalid(s.target.objectMark, why);
    float t = static_cast<float>(i) / static_cast<float>(s.frames);
    // From 0 to 10 in 4 frames the object is put at 2.5, 5, 7.5 and 10, each time before the frame
    // runs. The last step assigns the target itself, so no rounding from the interpolation
    // remains.
    n->setPosition(i == s.frames ? s.moveTo : mathf::lerp(start, s.moveTo, t));
    if (Result r = frame(); r != Result::Ok) return r;
  }
  return Result::Ok;
}

// Words the check for the "expected ..., got ..." message.
std::string PlayRunner::subject(const PlayCheck& c) const {
  switch (c.subject) {
    case PlayCheck::Subject::Object:
      return c.target.object + " " + (c.target.component.empty() ? "" : c.target.component + ".") +
             c.target.member + " " + comparisonText(c);
    case PlayCheck::Subject::Log:
      return "log line \"" + c.name + "\"";
    case PlayCheck::Subject::Setting:
      return "setting " + c.name + " " + comparisonText(c);
    case PlayCheck::Subject::Scene:
      return "scene \"" + c.name + "\"";
    case PlayCheck::Subject::TimeScale:
      return "time_scale " + c.value.describe();
    case PlayCheck::Subject::Level:
      return "level \"" + c.name + "\" " +
             (c.property.empty() ? "completed " : "property " + c.property + " ") +
             c.value.describe();
    case PlayCheck::Subject::TransformsHash:
      return "transforms_hash " + transformsHashText(c.hash);
  }
  return {};
}

// Takes one look at the subject without running a frame. Fails fills got for the message; Invalid
// fills why and moves at to the part of the script to blame.
PlayRunner::Verdict PlayRunner::evaluate(const PlayCheck& c, std::string& got, std::string& why,
                                         PlayMark& at) {
  // A reading compared with the check's value; a bad comparison points at the value.
  auto judge = [&](const PlayReading& r) {
    got = r.describe();
    Cmp cmp = compare(r, c, why);
    at = c.value.mark;
    return cmp == Cmp::Holds   ? Verdict::Holds
           : cmp == Cmp::Fails ? Verdict::Fails
                               : Verdict::Invalid;
  };
  switch (c.subject) {
    case PlayCheck::Subject::Object: {
      Node* n = findNode(c.target, why);
      if (!n) {
        at = c.target.objectMark;
        return Verdict::Invalid;
      }
      PropertyAccess access;
      PlayReading r;
      if (!access.bind(*n, c.target, why) || !access.read(r, why)) {
        at = c.target.memberMark;
        return Verdict::Invalid;
      }
      return judge(r);
    }
    case PlayCheck::Subject::Log: {
      const auto& lines = Log::lines();
      size_t from = std::min(logScanned_, lines.size());
      // The whole line has to match, not a part of it.
      for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == c.name) return Verdict::Holds;
      // An until looks only at what is new each frame; the lines before were searched already.
      got = "no such line in the log";
      return Verdict::Fails;
    }
    case PlayCheck::Subject::Setting: {
      Settings& st = game_->settings();
      // A missing setting is a plain failure, so an until can wait for the game to create it; a
      // missing object is Invalid and ends the play at once.
      if (!st.has(c.name)) {
        got = "no such setting";
        return Verdict::Fails;
      }
      PlayReading r;
      // An unlikely text serves as the default, so getting it back means the entry is not text and
      // should be read as a number.
      const std::string none("\x01");
      std::string text = st.getString(c.name, none);
      if (text != none) {
        r.type = PlayReading::Type::Text;
        r.text = text;
      } else {
        // A float holds integers exactly only up to 16777216, so whole values are read again as
        // int below. The 2.0e9 bound keeps that within int range, and NaN fails the test.
        float f = st.getFloat(c.name, std::numeric_limits<float>::quiet_NaN());
        r.type = PlayReading::Type::Number;
        r.number = f;
        // An integer entry reads exactly as an integer.
        if (std::floor(f) == f && std::fabs(f) < 2.0e9f) r.number = st.getInt(c.name);
      }
      return judge(r);
    }
    case PlayCheck::Subject::Scene: {
      std::string name = game_->activeSceneName();
      got = "\"" + name + "\"";
      return name == c.name ? Verdict::Holds : Verdict::Fails;
    }
    case PlayCheck::Subject::TimeScale: {
      double d = 0;
      c.value.asNumber(d);
      float ts = game_->timeScale();
      got = formatNumber(ts);
      return sameNumber(ts, d) ? Verdict::Holds : Verdict::Fails;
    }
    case PlayCheck::Subject::Level: {
      LevelService& levels = game_->levels();
      // An unknown level is rejected here, so a misspelt name cannot pass as "not completed".
      if (!levels.find(c.name)) {
        why = "no level named \"" + c.name + "\" in the level list";
        at = c.nameMark;
        return Verdict::Invalid;
      }
      bool want = false;
      c.value.asBool(want);
      bool is =
          c.property.empty() ? levels.isCompleted(c.name) : levels.boolProperty(c.name, c.property);
      got = is ? "true" : "false";
      return is == want ? Verdict::Holds : Verdict::Fails;
    }
    case PlayCheck::Subject::TransformsHash: {
      Scene* scene = game_->scene();
      uint64_t h = scene ? transformsHash(*scene) : transformsHash({});
      got = transformsHashText(h);
      // Shown whether it holds or not: updating a pin after an intended change is a copy.
      out_ << "play: transforms hash " << got << " at frame " << frames_ << "\n";
      return h == c.hash ? Verdict::Holds : Verdict::Fails;
    }
  }
  return Verdict::Invalid;
}

// Looks once for an expect, and for an until looks again after each frame. With maxFrames 2 an
// until looks after 0, 1 and 2 frames, so a condition that already holds costs no frame.
PlayRunner::Result PlayRunner::check(const PlayCheck& c, bool until) {
  std::string got, why;
  PlayMark at = c.mark;
  // Every line since the script started counts for the first look; later looks see new lines.
  logScanned_ = logStart_;
  for (int waited = 0;; ++waited) {
    // Counted before the look, so a line added while evaluating is still searched next time.
    size_t linesBefore = Log::lines().size();
    Verdict v = evaluate(c, got, why, at);
    // Not retried even for an until: an object that does not exist yet is an error, not something
    // to wait for.
    if (v == Verdict::Invalid) return invalid(at, why);
    if (v == Verdict::Holds) return Result::Ok;
    if (c.subject == PlayCheck::Subject::Log) logScanned_ = linesBefore;
    if (!until || waited == c.maxFrames) break;
    // A stop condition met while waiting returns Stopped, so the expectation is left undecided and
    // not reported as failed.
    if (Result r = frame(); r != Result::Ok) return r;
  }
  std::string limit = until ? " within " + std::to_string(c.maxFrames) + " frames" : "";
  return fail(c.mark, "expected " + subject(c) + limit + ", got " + got);
}
