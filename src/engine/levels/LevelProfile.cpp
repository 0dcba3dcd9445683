#include "engine/levels/LevelProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/EscapedFields.h"

namespace {
constexpr std::string_view kHeader = "cranesim-levels 1";
}  // namespace

LevelProfile::LevelProfile(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) load();
}

LevelProfile::~LevelProfile() {
  if (dirty_) save();
}

void LevelProfile::load() {
  std::string content, problem;
  if (AtomicFile::read(path_, content, problem) == AtomicFile::ReadResult::Missing) return;

  std::set<std::string> completed;
  std::map<std::pair<std::string, std::string>, bool> properties;
  std::vector<std::string> parts;
  AtomicFile::readLines(content, kHeader, problem, [&](std::string_view line) {
    const bool shaped =
        line.size() >= 3 && line[1] == ' ' && escapedFields::split(line.substr(2), parts);
    if (shaped && line[0] == 'c' && parts.size() == 1 && !parts[0].empty()) {
      completed.insert(parts[0]);
      return true;
    }
    if (shaped && line[0] == 'p' && parts.size() == 3 && !parts[0].empty() && !parts[1].empty() &&
        (parts[2] == "0" || parts[2] == "1")) {
      properties[{parts[0], parts[1]}] = parts[2] == "1";
      return true;
    }
    return false;
  });
  if (problem.empty()) {
    completed_ = std::move(completed);
    properties_ = std::move(properties);
    return;
  }
  AtomicFile::setAside(path_, "level progress file", problem, "starting with no progress");
}

bool LevelProfile::boolProperty(const std::string& level, const std::string& property) const {
  auto it = properties_.find({level, property});
  return it != properties_.end() && it->second;
}

bool LevelProfile::setCompleted(const std::string& level) {
  if (!completed_.insert(level).second) return true;
  dirty_ = true;
  return save();
}

bool LevelProfile::setBoolProperty(const std::string& level, const std::string& property,
                                   bool value) {
  auto [it, added] = properties_.try_emplace({level, property}, value);
  if (!added) {
    if (it->second == value) return true;
    it->second = value;
  }
  dirty_ = true;
  return save();
}

bool LevelProfile::save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string text(kHeader);
  text += '\n';
  for (const std::string& level : completed_) {
    text += "c ";
    escapedFields::append(text, level);
    text += '\n';
  }
  for (const auto& [key, value] : properties_) {
    text += "p ";
    escapedFields::append(text, key.first);
    text += '=';
    escapedFields::append(text, key.second);
    text += value ? "=1\n" : "=0\n";
  }
  std::string error;
  if (AtomicFile::write(path_, text, error)) {
    dirty_ = false;
    return true;
  }
  const std::string why = "level progress file " + path_ + " not saved: " + error;
  Log::error(why);
  if (saveFailure_.empty()) saveFailure_ = why;
  return false;
}
