// The yard's end-to-end plays, through the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

TEST(YardPlaysTest, TrailerAndCraneModePlaysHold) {
  for (const char* play : {"assets/plays/yard-trailer.yaml", "assets/plays/yard-crane-mode.yaml"}) {
    SCOPED_TRACE(play);
    std::string cmd = std::string("cd '") + CRANESIM_SOURCE_DIR + "' && '" + CRANESIM_BINARY +
                      "' --headless --play " + play + " 2>&1";
    std::string out;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
  }
}
