/*
 * Checks that the file-backed settings store keeps every value exactly, and that a bad file or a
 * failed write never costs the player old data. Most tests write through one store, then open a
 * second on the same path, so what they read must have come from the file. Others put hand-written
 * bytes on disk first and look at what the store loads, logs and moves aside. The log and the
 * installed settings object are shared by the whole process, so tests clear or reset them before
 * relying on them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Tests that expect an empty log would otherwise see lines left by an earlier test.
    Log::clear();
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel test processes apart, and the counter keeps apart the tests
    // run within one process.
    dir_ = fs::temp_directory_path() / ("cranesim-settings-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "settings.txt").string();
  }
  void TearDown() override {
    // With an error code, a folder that can't be removed doesn't throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Binary mode keeps carriage returns and other odd bytes as they are on disk. A file that can't
  // be opened reads as empty text.
  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The stream is a temporary, so the content is flushed and the file closed before this returns.
  static void writeFile(const std::string& p, const std::string& content) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
  }
  // Both texts must stand in the same log line; one in each of two lines doesn't count.
  static bool logMentions(const std::string& a, const std::string& b) {
    const auto& lines = Log::lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
  }

  fs::path dir_;
  std::string path_;
};

// Comparing bits tells -0.0 from 0.0, which == calls equal.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(SettingsStoreTest, RoundTripsAllTypesAndDeletesThroughReload) {
  const std::vector<std::pair<std::string, float>> floats = {
      {"third", 1.0f / 3},
      {"tenth", 0.1f},
      {"denorm", std::numeric_limits<float>::denorm_min()},
      {"max", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"negzero", -0.0f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"odd", 16777215.0f},
  };
  {
    SettingsStore s(path_);
    s.setInt("crane", 3);
    s.setInt("imin", std::numeric_limits<int>::min());
    s.setInt("imax", std::numeric_limits<int>::max());
    for (const auto& [k, v] : floats) s.setFloat(k, v);
    // Kept out of the list because NaN is checked with isnan, not by its exact bits.
    s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.setString("name", "Big Red");
    s.setString("blank", "");
    s.setInt("gone", 1);
    ASSERT_TRUE(s.save());
    // Deleted after a save, so the second write must drop it from the file.
    s.deleteKey("gone");
    ASSERT_TRUE(s.save());
  }
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));

  SettingsStore r(path_);
  EXPECT_EQ(r.getInt("crane"), 3);
  EXPECT_EQ(r.getInt("imin"), std::numeric_limits<int>::min());
  EXPECT_EQ(r.getInt("imax"), std::numeric_limits<int>::max());
  for (const auto& [k, v] : floats) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(r.has(k));
    // The default 99 matches no listed value, so falling back to it would fail here.
    EXPECT_EQ(bits(r.getFloat(k, 99)), bits(v));
  }
  EXPECT_TRUE(std::isnan(r.getFloat("nan")));
  EXPECT_EQ(r.getString("name"), "Big Red");
  EXPECT_TRUE(r.has("blank"));
  // A stored empty string counts as a value, so the default must not replace it.
  EXPECT_EQ(r.getString("blank", "def"), "");
  EXPECT_FALSE(r.has("gone"));
  EXPECT_EQ(r.getInt("gone", -7), -7);

  r.deleteAll();
  ASSERT_TRUE(r.save());
  SettingsStore empty(path_);
  EXPECT_FALSE(empty.has("crane"));
  EXPECT_FALSE(empty.has("name"));
}

// No save() is called: the end of the block destroys the store, and that alone must write the
// file.
TEST_F(SettingsStoreTest, DestructorWritesPendingChanges) {
  {
    SettingsStore s(path_);
    s.setInt("score", 120);
    s.setString("driver", "Ana");
  }
  SettingsStore r(path_);
  EXPECT_EQ(r.getInt("score"), 120);
  EXPECT_EQ(r.getString("driver"), "Ana");
}

TEST_F(SettingsStoreTest, OddKeysAndValuesSurvive) {
  const std::vector<std::string> odd = {
      "a=b",         "=",  "==",         "line\nbreak", "\n",
      "back\\slash", "\\", "trailing\\", "\\n",         "\\=",
      "cr\rhere",    "",   "  spaced  ", "f x=1",       "gr\xc3\xbc\xc3\x9f",
      "tab\there",
  };
  // Each key gets the next text in the list as its value, so every odd text is tried on both sides
  // of the equals sign. The last key wraps round to the first text, "a=b".
  const auto valueFor = [&](size_t i) { return odd[(i + 1) % odd.size()]; };
  {
    SettingsStore s(path_);
    for (size_t i = 0; i < odd.size(); ++i) s.setString(odd[i], valueFor(i));
    ASSERT_TRUE(s.save());
  }
  // Header plus one line per entry: no raw newline leaked into the file.
  const std::string text = readFile(path_);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(odd.size() + 1));

  SettingsStore r(path_);
  EXPECT_TRUE(Log::lines().empty());
  for (size_t i = 0; i < odd.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(r.has(odd[i]));
    EXPECT_EQ(r.getString(odd[i], "missing"), valueFor(i));
  }

  // The same entries set in another order write the same bytes.
  const std::string other = (dir_ / "other.txt").string();
  {
    SettingsStore s(other);
    // The test runs before the decrement, so the unsigned index goes from 15 down to 0 and stops
    // without wrapping.
    for (size_t i = odd.size(); i-- > 0;) s.setString(odd[i], valueFor(i));
    ASSERT_TRUE(s.save());
  }
  EXPECT_EQ(readFile(other), text);
}

TEST_F(SettingsStoreTest, FailedWriteLeavesOldFileWhole) {
  {
    SettingsStore s(path_);
    s.setInt("level", 1);
    s.setString("name", "old");
    ASSERT_TRUE(s.save());
  }
  const std::string before = readFile(path_);
  // A folder where the temp file goes cannot be opened for writing, even by root.
  fs::create_directory(path_ + ".tmp");

  SettingsStore s(path_);
  s.setInt("level", 2);
  s.setString("name", "new");
  // Cleared just before the save, so the message found next can only come from the failed write.
  Log::clear();
  EXPECT_FALSE(s.save());
  EXPECT_TRUE(logMentions(path_, "not saved"));
  EXPECT_EQ(readFile(path_), before);
  {
    SettingsStore r(path_);
    EXPECT_EQ(r.getInt("level"), 1);
    EXPECT_EQ(r.getString("name"), "old");
  }

  // Once the way is clear the pending changes still go out.
  fs::remove(path_ + ".tmp");
  // The store is still alive when the file is read back below, so this save wrote the values, not
  // the destructor.
  EXPECT_TRUE(s.save());
  SettingsStore r(path_);
  EXPECT_EQ(r.getInt("level"), 2);
  EXPECT_EQ(r.getString("name"), "new");
}

TEST_F(SettingsStoreTest, ValidFileLoadsWithoutWarning) {
  // On disk the first key is a\=b: the escaped equals sign belongs to the key and the next one
  // ends it. The value x\ny is a backslash and an n there, and loads as a real newline.
  writeFile(path_, "cranesim-settings 1\nf a\\=b=0.5\ni a=1\ns t=x\\ny\n");
  SettingsStore s(path_);
  EXPECT_TRUE(Log::lines().empty());
  EXPECT_EQ(s.getInt("a"), 1);
  EXPECT_EQ(s.getFloat("a=b"), 0.5f);
  EXPECT_EQ(s.getString("t"), "x\ny");
  EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

TEST_F(SettingsStoreTest, MissingFileIsEmptyWithoutWarning) {
  SettingsStore s(path_);
  EXPECT_FALSE(s.has("a"));
  EXPECT_TRUE(Log::lines().empty());
  EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

// One bad line rejects the whole file, so even "good then bad" must not yield its a=1. "Cut off"
// would parse as 12; only the missing final newline gives it away. 2147483648 is one above the
// largest int. The binary case passes its length because the text starts with a zero byte, which
// would otherwise end it at once.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndStartsEmpty) {
  const std::string h = "cranesim-settings 1\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no header", "i a=1\n"},
      {"other version", "cranesim-settings 2\ni a=1\n"},
      {"empty", ""},
      {"cut off", h + "i a=12"},
      {"crlf", "cranesim-settings 1\r\ni a=1\r\n"},
      {"blank line", h + "\ni a=1\n"},
      {"unknown type", h + "x a=1\n"},
      {"no space", h + "ia=1\n"},
      {"no equals", h + "i a1\n"},
      {"two equals", h + "s a=b=c\n"},
      {"bad int", h + "i a=12x\n"},
      {"int overflow", h + "i a=2147483648\n"},
      {"bad float", h + "f a=1.5.2\n"},
      {"bad escape", h + "s a=\\q\n"},
      {"escape at end", h + "s a=x\\\n"},
      {"good then bad", h + "i a=1\ni b=oops\n"},
      {"binary", std::string("\0\x01\xff\n", 4)},
  };
  // Every damaged file is kept: an older copy stays, each new one takes the next free number.
  writeFile(path_ + ".damaged", "older");
  // The unnumbered copy counts as the first, and the number is raised before use, so the first
  // case lands in .damaged.2 and the next in .damaged.3.
  int copy = 1;
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    writeFile(path_, content);
    Log::clear();
    SettingsStore s(path_);
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(s.getInt("a", 42), 42);
    const std::string aside = path_ + ".damaged." + std::to_string(++copy);
    EXPECT_TRUE(logMentions(path_, "moved to " + aside));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(readFile(aside), content);
  }
  EXPECT_EQ(readFile(path_ + ".damaged"), "older");

  // The store still works and writes a good file over the damaged one.
  writeFile(path_, "junk");
  {
    SettingsStore s(path_);
    s.setInt("a", 5);
  }
  Log::clear();
  SettingsStore r(path_);
  EXPECT_EQ(r.getInt("a"), 5);
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SettingsStoreTest, TypeMismatchReadsAsDocumented) {
  SettingsStore s(path_);
  s.setInt("int", 7);
  s.setFloat("float", 2.9f);
  s.setFloat("negfloat", -2.9f);
  s.setFloat("whole", 3.0f);
  s.setFloat("huge", 1e20f);
  s.setFloat("tiny", -1e20f);
  s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  s.setString("numtext", "12");
  s.setInt("retyped", 4);
  s.setString("retyped", "four");
  ASSERT_TRUE(s.save());
  SettingsStore r(path_);

  // Types must survive the file, so check both the live store and the reloaded one.
  for (const Settings* st : {static_cast<const Settings*>(&s), static_cast<const Settings*>(&r)}) {
    SCOPED_TRACE(st == &s ? "live" : "reloaded");
    EXPECT_EQ(st->getFloat("int", -1), 7.0f);
    EXPECT_EQ(st->getInt("float", -1), 2);
    EXPECT_EQ(st->getInt("negfloat", -1), -2);
    EXPECT_EQ(st->getInt("whole", -1), 3);
    EXPECT_EQ(st->getInt("huge", -1), std::numeric_limits<int>::max());
    EXPECT_EQ(st->getInt("tiny", -1), std::numeric_limits<int>::min());
    EXPECT_EQ(st->getInt("nan", -1), -1);
    EXPECT_EQ(st->getInt("numtext", -1), -1);
    EXPECT_EQ(st->getFloat("numtext", -1), -1.0f);
    EXPECT_EQ(st->getString("int", "def"), "def");
    EXPECT_EQ(st->getString("whole", "def"), "def");
    EXPECT_EQ(st->getInt("retyped", -1), -1);
    EXPECT_EQ(st->getString("retyped"), "four");
  }
}

// Removing the installed store brings back the same fallback object with its values intact.
TEST_F(SettingsStoreTest, GetFallsBackToMemoryStoreUntilOneIsInstalled) {
  Settings::set(nullptr);
  Settings& fallback = Settings::get();
  fallback.setInt("k", 1);
  EXPECT_EQ(Settings::get().getInt("k"), 1);
  EXPECT_TRUE(fallback.save());

  SettingsStore s(path_);
  Settings::set(&s);
  EXPECT_FALSE(Settings::get().has("k"));
  Settings::get().setInt("k", 2);
  EXPECT_EQ(s.getInt("k"), 2);

  // The installed store is a local, so it is taken out before it is destroyed at the end of the
  // test.
  Settings::set(nullptr);
  EXPECT_EQ(&Settings::get(), &fallback);
  EXPECT_EQ(Settings::get().getInt("k"), 1);
  // The fallback outlives this test, so its key is removed to keep later tests from seeing it.
  fallback.deleteAll();
}

}  // namespace
