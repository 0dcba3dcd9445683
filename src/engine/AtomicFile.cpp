/*
 * Reads whole files, replaces them through a temporary file, and checks and sets aside line-based
 * content. Faults come back as text in `error` or `problem`, except in setAside, which logs them.
 * errno is copied before any clean-up call, since close, unlink and fclose may overwrite it.
 */
#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Log.h"

namespace {
std::string errorText(int err) { return std::strerror(err); }
}  // namespace

// `out` is emptied first, so a Missing file leaves it empty and `error` untouched. A 10000-byte
// file arrives as chunks of 4096, 4096 and 1808 bytes, then a read of 0 ends the loop.
AtomicFile::ReadResult AtomicFile::read(const std::string& path, std::string& out,
                                        std::string& error) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = "read failed: " + errorText(errno);
    return ReadResult::Failed;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // A read of 0 means either the end of the file or a fault; only ferror tells them apart.
  const bool failed = std::ferror(f);
  const int err = errno;
  std::fclose(f);
  if (failed) {
    error = "read failed: " + errorText(err);
    return ReadResult::Failed;
  }
  return ReadResult::Read;
}

bool AtomicFile::write(const std::string& path, std::string_view content, std::string& error) {
  // Beside the target and so normally on the same file system, which rename needs to swap the file
  // in one step.
  const std::string tmp = path + ".tmp";
  auto fail = [&](const std::string& step, int err) {
    error = step + ": " + errorText(err);
    return false;
  };

  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("cannot create " + tmp, errno);
  int err = 0;
  // The order counts: fflush moves stdio's buffer to the kernel, and fsync then moves the kernel's
  // copy to disk. The first failure skips the rest, so errno is its own.
  if (std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fflush(f) != 0 ||
      ::fsync(::fileno(f)) != 0)
    err = errno;
  // The handle is closed even after a failed write, but its error counts only when none came
  // before.
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot write " + tmp, err);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot rename " + tmp, err);
  }

  // The rename only survives a power cut once the folder itself is on disk.
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  // From here on the new content already stands at `path`; a false return means only that it may
  // not outlast a power cut.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open folder " + dir, errno);
  // Some file systems cannot sync a folder (EINVAL); nothing more can be done there.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    err = errno;
    ::close(fd);
    return fail("cannot sync folder " + dir, err);
  }
  ::close(fd);
  return true;
}

void AtomicFile::readLines(std::string_view content, std::string_view header, std::string& problem,
                           const std::function<bool(std::string_view)>& onLine) {
  if (problem.empty() && content.empty()) problem = "empty";
  std::string_view rest = content;
  for (int lineNo = 1; problem.empty() && !rest.empty(); ++lineNo) {
    const size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) {
      problem = "line " + std::to_string(lineNo) + " cut off";
      break;
    }
    const std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    if (lineNo == 1) {
      if (line != header) problem = "no '" + std::string(header) + "' header";
    } else if (!onLine(line)) {
      problem = "bad line " + std::to_string(lineNo);
    }
  }
}

void AtomicFile::setAside(const std::string& path, const std::string& what,
                          const std::string& problem, const std::string& then) {
  // A rename replaces an earlier file of this name, so only the latest damaged copy is kept.
  const std::string aside = path + ".damaged";
  if (std::rename(path.c_str(), aside.c_str()) == 0)
    Log::warning(what + " " + path + " is damaged (" + problem + "); moved to " + aside + ", " +
                 then);
  else
    Log::warning(what + " " + path + " is damaged (" + problem + ") and could not be moved to " +
                 aside + " (" + errorText(errno) + "), " + then);
}
