#pragma once
// Implemented in engine/storage/ (SettingsStore.cpp).
// Small persistent values (options, best times, last chosen crane) kept across runs.
#include <optional>
#include <string>

// Each entry keeps the type it was last written with; writing a key with another type replaces
// the entry. Reading with a different type than written:
//   - an int entry read as float gives its value (nearest float for very large ints);
//   - a float entry read as int truncates toward zero, clamped to the int range (NaN gives def);
//   - a string entry read as int or float gives def, even when the text looks like a number;
//   - an int or float entry read as string gives def.
// A missing key always reads def. Not thread-safe: use from the game thread.
class Settings {
 public:
  virtual ~Settings() = default;
  virtual bool has(const std::string& key) const = 0;
  virtual std::string getString(const std::string& key, const std::string& def = "") const = 0;
  virtual int getInt(const std::string& key, int def = 0) const = 0;
  virtual float getFloat(const std::string& key, float def = 0) const = 0;
  virtual void setString(const std::string& key, const std::string& v) = 0;
  virtual void setInt(const std::string& key, int v) = 0;
  virtual void setFloat(const std::string& key, float v) = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  // Writes now; false (and a log line) when the write failed. Changes are also written on
  // orderly exit, so calling this is only needed at points that must survive a crash.
  virtual bool save() = 0;

  // The store of the running game; an in-memory store without a file until one is installed.
  static Settings& get();
  // Installed by the runtime, which must install nullptr before destroying its store.
  static void set(Settings* s);
};
