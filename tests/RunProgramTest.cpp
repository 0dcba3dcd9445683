// The tests' program runner: what a test passes is what the program gets.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RunProgram.h"

namespace {

TEST(RunProgramTest, ArgumentsReachTheProgramAsWrittenInTheFolderAsked) {
  const std::string word = "a 'quoted' \"word\" $HOME; exit 3";
  ProgramRun r = runProgram(findProgram("echo"), {word, "--", ""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, word + " -- \n");

  const std::string dir = std::filesystem::temp_directory_path().string();
  r = runProgram(findProgram("pwd"), {"-P"}, {.dir = dir});
  EXPECT_EQ(r.output, std::filesystem::canonical(dir).string() + "\n");
}

TEST(RunProgramTest, SaysTheExitStatusAndWhyAProgramDidNotStart) {
  EXPECT_EQ(runProgram(findProgram("false"), {}).status, 1);
  const ProgramRun r = runProgram("/nonexistent/cranesim", {});
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.output.find("cannot start /nonexistent/cranesim"), std::string::npos) << r.output;
}

// The environment a test adds reaches the program, in the foreground and in the background, over
// what this process has; a background start writes to its file and leaves the waiting to us.
TEST(RunProgramTest, AddedEnvironmentAndABackgroundStartWithItsOutputInAFile) {
  RunOptions o;
  o.env = {"CRANESIM_PROBE=two words", "HOME=/nowhere"};
  const std::string out = "\n" + runProgram(findProgram("env"), {}, o).output;
  EXPECT_NE(out.find("\nCRANESIM_PROBE=two words\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nHOME=/nowhere\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("\nHOME=", out.find("\nHOME=") + 1), std::string::npos) << "HOME given twice";

  const auto file = std::filesystem::temp_directory_path() / "cranesim-runner-background.txt";
  const pid_t pid = startProgram(findProgram("env"), {}, file.string(), o);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("CRANESIM_PROBE=two words\n"), std::string::npos) << text;
  std::filesystem::remove(file);
}

}  // namespace
