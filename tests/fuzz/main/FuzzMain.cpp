// One libFuzzer program for every reader: CRANESIM_FUZZ_TARGET names the one to drive, and
// CRANESIM_FUZZ_LIST=1 prints the table (name, then its seed globs) for scripts/fuzz.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"

namespace {
const FuzzTarget* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* list = std::getenv("CRANESIM_FUZZ_LIST"); list && *list) {
    for (const FuzzTarget& t : fuzzTargets()) {
      std::printf("%s", t.name);
      for (const char* s : t.seeds) std::printf(" %s", s);
      std::printf("\n");
    }
    std::exit(0);
  }
  const char* name = std::getenv("CRANESIM_FUZZ_TARGET");
  target = name ? findFuzzTarget(name) : nullptr;
  if (!target) {
    std::fprintf(stderr, "set CRANESIM_FUZZ_TARGET to one of:");
    for (const FuzzTarget& t : fuzzTargets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  target->run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
