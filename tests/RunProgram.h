#pragma once
// Runs a program for end-to-end tests, the cranesim binary above all. No shell stands between:
// each argument reaches the program as written, quotes and spaces included.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;     // exit status; -1 when killed by a signal or never started
  std::string output;  // standard output and error, in the order written
};

struct RunOptions {
  std::string dir = CRANESIM_SOURCE_DIR;  // working folder
  std::string killAfter{};         // once a printed line equals this, the program is killed at once
  std::vector<std::string> env{};  // NAME=value entries added to (or replacing in) the environment
};

// This process's environment with `extra` laid over it (one entry a name).
inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  extern char** environ;
  std::vector<std::string> all(extra);
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced |= x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) all.push_back(entry);
  }
  return all;
}

inline std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (auto& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

// Starts `program` with `args` in `options.dir` and does not wait: its output goes to the file
// `outputPath`, and descriptor 3 to `fd3Path` when one is given (Xvfb names its display there).
// The process id, or -1.
inline pid_t startProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& outputPath, const RunOptions& options = {},
                          const std::string& fd3Path = "") {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = pointersTo(words);
  std::vector<std::string> envWords = environmentWith(options.env);
  std::vector<char*> envp = pointersTo(envWords);
  const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int fd3 = fd3Path.empty()
                      ? -1
                      : ::open(fd3Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || (!fd3Path.empty() && fd3 < 0)) {
    if (out >= 0) ::close(out);
    if (fd3 >= 0) ::close(fd3);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    if (none >= 0) ::dup2(none, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    if (fd3 >= 0) ::dup2(fd3, 3);
    if (::chdir(options.dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  if (fd3 >= 0) ::close(fd3);
  return pid;
}

// The full path of `name` found on PATH, or "" when it is not there.
inline std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string candidate =
        (to == from ? std::string(".") : dirs.substr(from, to - from)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

// Runs `program` (a path) with `args` in `options.dir` and waits for it.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const RunOptions& options = {}) {
  ProgramRun r;
  // Everything the child needs is made before the fork: it only calls what is safe there.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = pointersTo(words);
  std::vector<std::string> envWords = environmentWith(options.env);
  std::vector<char*> envp = pointersTo(envWords);
  const std::string cannotStart = "cannot start " + program + " in " + options.dir + "\n";

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return r;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return r;
  }
  if (pid == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    if (none >= 0) ::dup2(none, STDIN_FILENO);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    if (::chdir(options.dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    if (::write(STDERR_FILENO, cannotStart.data(), cannotStart.size()) < 0) {
    }
    ::_exit(127);
  }
  ::close(fds[1]);

  bool killed = false;
  size_t lineStart = 0;
  char buf[4096];
  while (!killed) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    r.output.append(buf, static_cast<size_t>(n));
    if (options.killAfter.empty()) continue;
    for (size_t end; (end = r.output.find('\n', lineStart)) != std::string::npos;
         lineStart = end + 1) {
      if (r.output.compare(lineStart, end - lineStart, options.killAfter) == 0) {
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!killed && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

// The cranesim program, from the source folder unless `options` says another.
inline ProgramRun runCranesim(const std::vector<std::string>& args,
                              const RunOptions& options = {}) {
  return runProgram(CRANESIM_BINARY, args, options);
}
