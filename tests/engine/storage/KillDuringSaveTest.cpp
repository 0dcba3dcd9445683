// The player's files survive the game being killed at any moment: a child process writes settings
// or level progress as the game does, saying after each save that returned, and is killed with
// SIGKILL at a random moment. Each round starts from what the last one left, so a cut or lost
// file, or an acknowledged value gone or older, shows at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "core/Log.h"
#include "engine/levels/LevelProfile.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 200;
// A round lets the child finish up to this many saves, then kills it at a random moment within
// about two saves' time. Counting saves rather than time keeps the kills among the saves however
// slow the build (sanitizers) or busy the machine; the time of a save is measured first.
constexpr int kMaxSavesFirst = 4;
constexpr int kCalibrationSaves = 20;

// One kind of file: how the child keeps saving, and how far a file on disk got.
struct SavedFile {
  const char* name;
  const char* file;
  // Saves step after step from where the file stands, writing each step to `ack` once its save
  // returned. Never returns.
  void (*keepSaving)(const std::string& path, int ack);
  // The last step the file holds whole (0: none), or -1 when it is not one the child wrote.
  int (*stepOf)(const std::string& path);
};

void PrintTo(const SavedFile& f, std::ostream* os) { *os << f.name; }

void acknowledge(int ack, int step) {
  char line[16];
  const int n = std::snprintf(line, sizeof line, "%d\n", step);
  if (::write(ack, line, static_cast<size_t>(n)) != n) ::_exit(3);
}

void saveSettings(const std::string& path, int ack) {
  SettingsStore s(path);
  acknowledge(ack, 0);  // loaded
  for (int step = s.getInt("step", 0) + 1;; ++step) {
    s.setInt("step", step);
    // A text whose length changes with every save, so a cut file would read differently.
    s.setString("trail", std::string(static_cast<size_t>(step % 97), 'a' + step % 26));
    s.setFloat("volume", static_cast<float>(step % 100) / 100);
    if (!s.save()) ::_exit(4);
    acknowledge(ack, step);
  }
}

int settingsStep(const std::string& path) {
  SettingsStore s(path);
  const int step = s.getInt("step", 0);
  if (s.getString("trail") != std::string(static_cast<size_t>(step % 97), 'a' + step % 26))
    return -1;
  return step;
}

std::string mark(int step) { return "mark_" + std::to_string(step); }

void saveProgress(const std::string& path, int ack) {
  LevelProfile p(path);
  acknowledge(ack, 0);  // loaded
  int step = 1;
  while (p.boolProperty("1", mark(step))) ++step;
  for (;; ++step) {
    // Each write returns only once it is on disk (the profile writes on every change); a step's
    // mark goes last, so a file holding it holds the whole step.
    if (step % 10 == 0 && !p.setCompleted(std::to_string(step / 10))) ::_exit(4);
    if (!p.setBoolProperty("1", mark(step), true)) ::_exit(4);
    acknowledge(ack, step);
  }
}

int progressStep(const std::string& path) {
  LevelProfile p(path);
  int step = 0;
  while (p.boolProperty("1", mark(step + 1))) ++step;
  for (int s = 10; s <= step; s += 10)
    if (!p.isCompleted(std::to_string(s / 10))) return -1;
  return step;
}

class KillDuringSave : public ::testing::TestWithParam<SavedFile> {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    dir_ = fs::temp_directory_path() /
           ("cranesim-kill-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    Log::setEcho(true);
  }

  // Runs one child: after its load and `savesFirst` saves that returned (-1: not even the
  // load), waits `jitterMicros` and kills it. The last step it acknowledged (0: none).
  int killedRun(const std::string& path, int savesFirst, int jitterMicros) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      GetParam().keepSaving(path, pipeFds[1]);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[4096];
    auto readUntil = [&](long lines) {
      while (std::count(said.begin(), said.end(), '\n') < lines) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
      }
    };
    if (savesFirst >= 0) readUntil(1);  // loaded
    const auto loaded = std::chrono::steady_clock::now();
    if (savesFirst >= 0) readUntil(1 + savesFirst);
    if (savesFirst == kCalibrationSaves)
      saveMicros_ = std::max<long>(1, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - loaded)
                                              .count() /
                                          kCalibrationSaves);
    std::this_thread::sleep_for(std::chrono::microseconds(jitterMicros));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: status " << status;
    // What it acknowledged before it died is still in the pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
      said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    size_t end = said.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t start = said.rfind('\n', end - 1);
    return std::stoi(said.substr(start == std::string::npos ? 0 : start + 1));
  }

  fs::path dir_;
  long saveMicros_ = 0;
};

TEST_P(KillDuringSave, NoAcknowledgedSaveIsLostOrCut) {
  const SavedFile& kind = GetParam();
  const std::string path = (dir_ / kind.file).string();
  std::mt19937 random(20);
  int acknowledged = killedRun(path, kCalibrationSaves, 0);
  ASSERT_GT(saveMicros_, 0);
  std::uniform_int_distribution<int> savesFirst(0, kMaxSavesFirst);
  std::uniform_int_distribution<int> jitter(0, static_cast<int>(2 * saveMicros_));
  int killsMidWrite = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // One round in ten may die in its load, before any save.
    const int first = round % 10 == 0 ? -1 : savesFirst(random);
    const int said = killedRun(path, first, jitter(random));
    ASSERT_GE(said, 0);
    acknowledged = std::max(acknowledged, said);
    if (acknowledged > 0) {
      ASSERT_TRUE(fs::exists(path)) << "the file is gone";
    }
    const int onDisk = kind.stepOf(path);
    ASSERT_GE(onDisk, acknowledged) << "a save that had returned is lost or older";
    // A file the child could not read whole is set aside: that would be a cut file. Anything
    // else beside the file is a write the kill interrupted.
    bool interrupted = false;
    for (const auto& e : fs::directory_iterator(dir_)) {
      ASSERT_EQ(e.path().string().find(".damaged"), std::string::npos)
          << "a cut file was set aside: " << e.path();
      interrupted |= e.path() != path;
    }
    if (first > 0 && interrupted) ++killsMidWrite;
  }
  // Kills must land inside writes, or the test proves nothing.
  EXPECT_GT(killsMidWrite, kRounds / 10);
  RecordProperty("killsMidWrite", killsMidWrite);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerFiles, KillDuringSave,
    ::testing::Values(SavedFile{"Settings", "settings.txt", saveSettings, settingsStep},
                      SavedFile{"LevelProgress", "levels.txt", saveProgress, progressStep}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
