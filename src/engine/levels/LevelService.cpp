/*
 * Answers questions about levels by joining a fixed level list with the saved profile, and gives
 * callers one access point through Levels::get. Progress reads go straight to the profile, while
 * writes first pass known, so only listed levels gain progress.
 */
#include "engine/levels/LevelService.h"

#include "core/Log.h"
#include "platform/app.h"

namespace {
// Not owned: set must be given null or another service before this one is destroyed.
Levels* gLevels = nullptr;
}  // namespace

Levels& Levels::get() {
  if (gLevels) return *gLevels;
  // Stands in while no service is set; its list is empty, so known refuses every write.
  static LevelService none({}, "");
  return none;
}
void Levels::set(Levels* levels) { gLevels = levels; }

LevelService::LevelService(std::vector<LevelInfo> levels, std::string profilePath)
    : levels_(std::move(levels)), profile_(std::move(profilePath)) {}

const LevelInfo* LevelService::find(const std::string& name) const {
  for (const LevelInfo& l : levels_)
    if (l.name == name) return &l;
  return nullptr;
}

std::string LevelService::currentLevelName() const {
  const std::string scene = App::get().activeSceneName();
  for (const LevelInfo& l : levels_)
    if (l.scene == scene) return l.name;
  return {};
}

bool LevelService::isCompleted(const std::string& level) const {
  return profile_.isCompleted(level);
}

bool LevelService::isUnlocked(const std::string& level) const {
  const LevelInfo* l = find(level);
  // Only the direct predecessor counts, whether or not that level is itself unlocked. A name
  // missing from the list counts as locked.
  return l && (l->unlockedBy.empty() || profile_.isCompleted(l->unlockedBy));
}

bool LevelService::boolProperty(const std::string& level, const std::string& property) const {
  return profile_.boolProperty(level, property);
}

bool LevelService::known(const std::string& level, const char* action) const {
  if (find(level)) return true;
  // Progress of a level nobody can play would only litter the profile.
  Log::error(std::string("cannot ") + action + ": no level named \"" + level +
             "\" in the level list");
  return false;
}

void LevelService::setCompleted(const std::string& level) {
  if (known(level, "mark a level completed")) profile_.setCompleted(level);
}

void LevelService::setBoolProperty(const std::string& level, const std::string& property,
                                   bool value) {
  // The temporary text lives until this condition has been evaluated, long enough for known to use
  // the pointer.
  if (known(level, ("set \"" + property + "\"").c_str()))
    profile_.setBoolProperty(level, property, value);
}

void LevelService::loadLevel(const std::string& name) {
  if (const LevelInfo* l = find(name)) {
    App::get().loadScene(l->scene);
    return;
  }
  Log::error("no level named \"" + name + "\" in the level list");
}
