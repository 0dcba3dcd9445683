/*
 * Keeps typed settings in memory and stores them as one text line each. The constructor loads the
 * file, the setters change the map and raise dirty_, and save writes the whole map and lowers it
 * again. The destructor saves what is still unsaved. An empty path makes a store that lives in
 * memory only, which is also what Settings::get falls back on when none is installed.
 */
#include "engine/storage/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/EscapedFields.h"

namespace {

constexpr std::string_view kHeader = "cranesim-settings 1";

Settings* gSettings = nullptr;
Settings& fallback() {
  static SettingsStore s{""};
  return s;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be the number: "12" passes, while "12x", " 12" and an int out of range do
  // not.
  return ec == std::errc() && ptr == end && !text.empty();
}

// One "<type> <key>=<value>" line. Anything the writer would not produce is rejected, so a file
// edited or damaged by hand is caught rather than half read.
template <class Value>
bool parseLine(std::string_view line, std::string& key, Value& value) {
  std::vector<std::string> parts;
  // For "i lives=5" the type is 'i' and the text from the third character on splits into "lives"
  // and "5". An unescaped '=' inside the value would make three parts and is refused.
  if (line.size() < 3 || line[1] != ' ' || !escapedFields::split(line.substr(2), parts) ||
      parts.size() != 2)
    return false;
  const char type = line[0];
  key = std::move(parts[0]);
  std::string& text = parts[1];
  switch (type) {
    case 'i': {
      int v;
      if (!parseNumber(text, v)) return false;
      value = v;
      return true;
    }
    case 'f': {
      float v;
      if (!parseNumber(text, v)) return false;
      value = v;
      return true;
    }
    case 's':
      value = std::move(text);
      return true;
    default:
      return false;
  }
}

}  // namespace

Settings& Settings::get() { return gSettings ? *gSettings : fallback(); }
void Settings::set(Settings* s) { gSettings = s; }

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) load();
}

SettingsStore::~SettingsStore() {
  // A failed save cannot be returned from here; save logs it.
  if (dirty_) save();
}

void SettingsStore::load() {
  std::string problem;
  std::string content;
  // A failed read fills problem, so readLines does nothing and the file is set aside like a
  // damaged one.
  if (AtomicFile::read(path_, content, problem) == AtomicFile::ReadResult::Missing) return;

  // Collected apart from entries_, so one bad line near the end means none of the file is used.
  std::map<std::string, Value> parsed;
  AtomicFile::readLines(content, kHeader, problem, [&](std::string_view line) {
    std::string key;
    Value value;
    if (!parseLine(line, key, value)) return false;
    // If a key appears twice, the later line wins.
    parsed[std::move(key)] = std::move(value);
    return true;
  });
  if (problem.empty()) {
    entries_ = std::move(parsed);
    return;
  }
  AtomicFile::setAside(path_, "settings file", problem, "starting with defaults");
}

bool SettingsStore::has(const std::string& key) const { return entries_.count(key) != 0; }

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  // Numbers are not turned into text: a key holding an int gives the default here.
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

int SettingsStore::getInt(const std::string& key, int def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* f = std::get_if<float>(&it->second)) {
    // Casting an out-of-range float to int is undefined, so clamp first.
    const double d = *f;
    // NaN compares false with both limits and would reach the cast, so it is caught first.
    if (std::isnan(d)) return def;
    // Compared as double, which holds both int limits exactly; a float would round 2147483647 up
    // to 2147483648.
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
      return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
      return std::numeric_limits<int>::min();
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(d);
  }
  return def;
}

float SettingsStore::getFloat(const std::string& key, float def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // Large ints can lose their last digits: 16777217 becomes 16777216.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return def;
}

void SettingsStore::setString(const std::string& key, const std::string& v) {
  entries_[key] = v;
  dirty_ = true;
}

void SettingsStore::setInt(const std::string& key, int v) {
  // Replaces the old value along with its type, and marks the store as changed even if the value
  // is the same.
  entries_[key] = v;
  dirty_ = true;
}

void SettingsStore::setFloat(const std::string& key, float v) {
  entries_[key] = v;
  dirty_ = true;
}

void SettingsStore::deleteKey(const std::string& key) {
  if (entries_.erase(key)) dirty_ = true;
}

void SettingsStore::deleteAll() {
  // Clearing an empty store is no change and leads to no write.
  if (!entries_.empty()) dirty_ = true;
  entries_.clear();
}

bool SettingsStore::save() {
  if (path_.empty()) {
    // With no file there is nothing to write, so this counts as saved.
    dirty_ = false;
    return true;
  }

  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : entries_) {
    // Numbers are formatted here and shown points into it, so the text must be appended before
    // this round of the loop ends.
    char buf[32];
    std::string_view shown;
    char type = 's';
    if (auto* i = std::get_if<int>(&value)) {
      type = 'i';
      shown = std::string_view(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr - buf);
    } else if (auto* f = std::get_if<float>(&value)) {
      // Shortest form that reads back to the same float.
      type = 'f';
      shown = std::string_view(buf, std::to_chars(buf, buf + sizeof buf, *f).ptr - buf);
    } else {
      shown = std::get<std::string>(value);
    }
    // Builds lines such as "f volume=0.5", the form parseLine takes apart. Key and value are
    // escaped, so the '=' between them is the only bare one.
    text += type;
    text += ' ';
    escapedFields::append(text, key);
    text += '=';
    escapedFields::append(text, shown);
    text += '\n';
  }

  std::string error;
  if (!AtomicFile::write(path_, text, error)) {
    const std::string why = "settings file " + path_ + " not saved: " + error;
    Log::error(why);
    // Keeps the first failure only. dirty_ stays set on this path, so a later save or the
    // destructor tries again.
    if (saveFailure_.empty()) saveFailure_ = why;
    return false;
  }
  dirty_ = false;
  return true;
}
