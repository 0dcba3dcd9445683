#pragma once
// The level-selection service of the running game: the level list, the current level by the
// active scene, and the progress profile it writes at once on every change.
#include <string>
#include <vector>

#include "engine/levels/LevelProfile.h"
#include "platform/levels.h"

class LevelService : public Levels {
 public:
  // An empty profilePath keeps progress in memory only.
  LevelService(std::vector<LevelInfo> levels, std::string profilePath);

  const std::vector<LevelInfo>& levels() const override { return levels_; }
  const LevelInfo* find(const std::string& name) const override;
  std::string currentLevelName() const override;
  bool isCompleted(const std::string& level) const override;
  bool isUnlocked(const std::string& level) const override;
  bool boolProperty(const std::string& level, const std::string& property) const override;
  void setCompleted(const std::string& level) override;
  void setBoolProperty(const std::string& level, const std::string& property, bool value) override;
  void loadLevel(const std::string& name) override;

  LevelProfile& profile() { return profile_; }

 private:
  bool known(const std::string& level, const char* action) const;

  std::vector<LevelInfo> levels_;
  LevelProfile profile_;
};
