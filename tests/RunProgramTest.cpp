// The tests' program runner: what a test passes is what the program gets.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
