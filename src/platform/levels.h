#pragma once
// Implemented in engine/levels/.
// The level list, the current level and the per-level progress profile (completion and named
// boolean properties such as "star_1"), as gameplay code sees them.
#include <string>
#include <vector>

struct LevelInfo {
  std::string name;        // as the level list and the profile name it
  std::string scene;       // the build scene it plays in
  std::string unlockedBy;  // the level whose completion unlocks it; empty: always open
  bool listed = true;      // shown on the level-select screen
  std::string title;       // the tile's heading; empty: the name
  std::string task;        // one line under it: what the level asks
  int stars = 0;           // the most stars it gives; 0: none (a free yard)
};

class Levels {
 public:
  virtual ~Levels() = default;
  // In list order.
  virtual const std::vector<LevelInfo>& levels() const = 0;
  virtual const LevelInfo* find(const std::string& name) const = 0;
  // The first level whose scene is the active one, or "" when the active scene is no level's.
  virtual std::string currentLevelName() const = 0;

  virtual bool isCompleted(const std::string& level) const = 0;
  virtual bool isUnlocked(const std::string& level) const = 0;
  // A property never set reads false.
  virtual bool boolProperty(const std::string& level, const std::string& property) const = 0;
  // Changes are on disk when these return; a level not in the list is logged and changes nothing.
  virtual void setCompleted(const std::string& level) = 0;
  virtual void setBoolProperty(const std::string& level, const std::string& property,
                               bool value) = 0;

  // Loads the level's scene at the end of the frame; a name not in the list is logged and changes
  // nothing.
  virtual void loadLevel(const std::string& name) = 0;

  // The service of the running game; an empty one without a file until one is installed.
  static Levels& get();
  // Installed by the runtime, which must install nullptr before destroying its service.
  static void set(Levels* levels);
};
