#pragma once
// The per-level progress profile, kept in memory and written to one text file on every change:
//
//   cranesim-levels 1
//   c 1
//   p 1=star_1=1
//
// `c LEVEL` marks a level completed; `p LEVEL=PROPERTY=0|1` is a named boolean property. Names
// are written with \\, \n, \r and \= for a backslash, newline, carriage return and '='. Every
// line ends in a newline. The file is replaced atomically, so what a player earned survives a
// kill at any moment.
#include <map>
#include <set>
#include <string>
#include <utility>

class LevelProfile {
 public:
  // Loads path at once. A missing file starts empty; a damaged one is moved aside to
  // path + ".damaged", logged, and the profile starts empty. An empty path never touches disk.
  explicit LevelProfile(std::string path);
  // Retries a write that failed.
  ~LevelProfile();
  LevelProfile(const LevelProfile&) = delete;
  LevelProfile& operator=(const LevelProfile&) = delete;

  bool isCompleted(const std::string& level) const { return completed_.count(level) != 0; }
  bool boolProperty(const std::string& level, const std::string& property) const;
  // Each writes the file before returning when the value changed. False when that write failed
  // (logged; the change stays in memory and goes with the next write or at exit).
  bool setCompleted(const std::string& level);
  bool setBoolProperty(const std::string& level, const std::string& property, bool value);

  bool save();
  const std::string& path() const { return path_; }
  // Why the first write that failed failed ("" while none has), so a run can report lost saves.
  const std::string& saveFailure() const { return saveFailure_; }

 private:
  void load();

  std::string path_;
  std::set<std::string> completed_;
  std::map<std::pair<std::string, std::string>, bool> properties_;
  bool dirty_ = false;  // a change not yet on disk
  std::string saveFailure_;
};
