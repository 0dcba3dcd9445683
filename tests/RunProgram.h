#pragma once
// Runs the real cranesim program from the source folder, for end-to-end tests.
#include <sys/wait.h>

#include <cstdio>
#include <string>

// The exit status (-1 when it did not exit normally) and everything it printed, run from `dir`
// (a copy of the game's folder, say).
inline int runCranesimIn(const std::string& dir, const std::string& args, std::string& output) {
  std::string cmd = "cd '" + dir + "' && '" + CRANESIM_BINARY + "' " + args + " 2>&1";
  output.clear();
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same from the source folder.
inline int runCranesim(const std::string& args, std::string& output) {
  return runCranesimIn(CRANESIM_SOURCE_DIR, args, output);
}
