// Every input the fuzzers ever broke a reader with is kept under tests/fuzz/cases/TARGET and read
// again here, with each target's seeds, so a fault found once stays mended in the quick suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files a simple "folder/*.ext" glob names (all the table uses).
std::vector<fs::path> globbed(const std::string& pattern) {
  fs::path p = fs::path(CRANESIM_SOURCE_DIR) / pattern;
  std::string ext = p.extension().string();
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(p.parent_path(), ec))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  return out;
}

std::vector<fs::path> casesOf(const std::string& target) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(fs::path(CRANESIM_SOURCE_DIR) / "tests/fuzz/cases" / target, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { Log::setEcho(true); }
};

TEST_P(FuzzRegression, SeedsAndKeptCasesReadWithoutFault) {
  const FuzzTarget* t = findFuzzTarget(GetParam());
  ASSERT_NE(t, nullptr);
  std::vector<fs::path> inputs = casesOf(t->name);
  for (const char* s : t->seeds) {
    std::vector<fs::path> g = globbed(s);
    EXPECT_FALSE(g.empty()) << "seed glob " << s << " names no file";
    inputs.insert(inputs.end(), g.begin(), g.end());
  }
  EXPECT_FALSE(inputs.empty()) << "target " << t->name << " has neither seeds nor kept cases";
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.string());
    t->run(readAll(p));  // a fault aborts the test program, naming the file above
  }
}

std::vector<std::string> targetNames() {
  std::vector<std::string> names;
  for (const FuzzTarget& t : fuzzTargets()) names.push_back(t.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression, ::testing::ValuesIn(targetNames()),
                         [](const auto& c) {
                           std::string n = c.param;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
