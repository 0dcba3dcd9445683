#pragma once
// The readers that take files from players and authors, each behind one entry that libFuzzer
// (tests/fuzz/main) and the suite's regression cases (FuzzRegressionTest) both call. A new kind
// of file is one row in FuzzTargets.cpp's table, with its seeds; nothing else is edited.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzTarget {
  const char* name;
  // Seeds: globs relative to the source folder ("assets/scenes/*.yaml"); the kept regression
  // cases under tests/fuzz/cases/NAME seed it too.
  std::vector<const char*> seeds;
  // Reads one input. Refusing it is fine; crashing, hanging or aborting is the fault.
  void (*run)(const std::string& input);
};

const std::vector<FuzzTarget>& fuzzTargets();
const FuzzTarget* findFuzzTarget(const std::string& name);
