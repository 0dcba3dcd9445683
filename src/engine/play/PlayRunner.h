#pragma once
// Runs a play script on a headless Game, frame by frame, the way a player would, and checks what
// happens. Exit status: 0 when every step ran and every expectation held; 1 at the first
// expectation that failed (FILE:LINE: expected ..., got ...); 2 when the script or a scene it
// loads is invalid (FILE:LINE:COLUMN: message).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/play/PlayScript.h"

class Game;
class Trace;

struct PlayOptions {
  std::string assetsDir = "assets";
  std::string dataDir;           // set: overrides the script's data_dir
  std::optional<uint32_t> seed;  // set: overrides the script's seed
  std::string scene;             // set: overrides the script's scene
  std::string tracePath;         // set: writes the script's trace there
  long maxFrames = -1;           // >= 0: the run stops (passing) after that many frames
  bool echoLog = true;           // the game's log lines to standard error
  long progressEvery = 600;      // a progress line every that many frames; 0: none
  // Set by a backend that shows the run: called once the game exists, before its scene loads.
  std::function<void(Game&)> onGameCreated;
  // Asked before every frame; true stops the run (passing) as the frame limit does.
  std::function<bool()> stopRequested;
};

class PlayRunner {
 public:
  static constexpr int kPassed = 0, kFailed = 1, kInvalid = 2;

  // Progress and every message go to `out` (standard error in the program).
  PlayRunner(const PlayScript& script, PlayOptions options, std::ostream& out);
  ~PlayRunner();
  PlayRunner(const PlayRunner&) = delete;
  PlayRunner& operator=(const PlayRunner&) = delete;

  int run();
  // Reads the script file, then runs it.
  static int runFile(const std::string& file, PlayOptions options, std::ostream& out);

  long framesRun() const { return frames_; }

 private:
  enum class Result { Ok, Failed, Invalid, Stopped };
  enum class Verdict { Holds, Fails, Invalid };

  int execute();
  Result step(const PlayStep& s);
  Result frame();
  Result frames(int n);
  Result invalid(PlayMark at, const std::string& message);
  Result fail(PlayMark at, const std::string& message);
  Result checkSaves(PlayMark at);

  Node* findNode(const PlayTarget& t, std::string& why) const;
  Result elementCentre(const PlayStep& s, Vec2& out);
  Result call(const PlayStep& s);
  Result set(const PlayStep& s);
  Result move(const PlayStep& s);
  Result check(const PlayCheck& c, bool until);
  // Whether the check holds now; `got` says what was found, `why` and `at` why it cannot be
  // checked at all.
  Verdict evaluate(const PlayCheck& c, std::string& got, std::string& why, PlayMark& at);
  std::string subject(const PlayCheck& c) const;
  bool isHeld(Key k) const;

  const PlayScript& script_;
  PlayOptions options_;
  std::ostream& out_;
  std::string dataDir_;
  bool removeDataDir_ = false;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Trace> trace_;
  float frameTime_ = 1.0f / 60;
  long frames_ = 0;
  double seconds_ = 0;
  bool stoppedAtLimit_ = false;
  size_t logStart_ = 0;
  size_t logScanned_ = 0;  // lines an `until: {log}` has already looked at
  std::vector<Key> held_;
  std::vector<Key> tapped_;  // down for the coming frame, up after it
};
