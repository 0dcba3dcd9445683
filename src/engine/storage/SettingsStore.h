#pragma once
// Settings kept in memory and written to one text file:
//
//   cranesim-settings 1
//   f volume=0.75
//   i crane=2
//   s name=Big\nRed
//
// One entry per line, keys sorted. In keys and values a backslash, newline, carriage return and
// '=' are written as \\, \n, \r and \=. Every line, the last included, ends in a newline, so a
// cut-off file is caught rather than read as a shorter value.
#include <map>
#include <string>
#include <variant>

#include "platform/settings.h"

class SettingsStore : public Settings {
 public:
  // Loads path at once. A missing file starts empty; a file that cannot be read or parsed is
  // moved aside to path + ".damaged" (".damaged.2", ... when older copies are there, which are
  // kept), logged, and the store starts empty. An empty path gives a store that never touches disk.
  explicit SettingsStore(std::string path);
  // Writes pending changes (orderly exit).
  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool has(const std::string& key) const override;
  std::string getString(const std::string& key, const std::string& def = "") const override;
  int getInt(const std::string& key, int def = 0) const override;
  float getFloat(const std::string& key, float def = 0) const override;
  void setString(const std::string& key, const std::string& v) override;
  void setInt(const std::string& key, int v) override;
  void setFloat(const std::string& key, float v) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  // Replaces the file atomically (temp file, fsync, rename, fsync of the folder), so a crash or
  // failure at any point leaves either the old or the new file whole.
  bool save() override;

  const std::string& path() const { return path_; }
  // Why the first save that failed failed ("" while none has), so a run can report lost saves.
  const std::string& saveFailure() const { return saveFailure_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void load();

  std::string path_;
  std::map<std::string, Value> entries_;
  bool dirty_ = false;
  std::string saveFailure_;
};
