/*
 * Reads whole files, replaces them so that a crash leaves no half-written one, and handles damaged
 * ones. A store passes the text from read to readLines, which checks the header and hands over the
 * lines. If that leaves a problem, setAside moves the file out of the way of the next write.
 * Failures come back as text for the caller, except in setAside, which logs its outcome.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Log.h"

namespace {
std::string errorText(int err) { return std::strerror(err); }
// Damaged copies of one file kept beside it at most.
constexpr int kMaxDamagedCopies = 1000;
}  // namespace

AtomicFile::ReadResult AtomicFile::read(const std::string& path, std::string& out,
                                        std::string& error) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // No file is a normal first start, so it is told apart from one that cannot be read, and error
    // stays untouched.
    if (errno == ENOENT) return ReadResult::Missing;
    error = "read failed: " + errorText(errno);
    return ReadResult::Failed;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool failed = std::ferror(f);
  // Kept now, because fclose may change errno.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    error = "read failed: " + errorText(err);
    return ReadResult::Failed;
  }
  return ReadResult::Read;
}

bool AtomicFile::write(const std::string& path, std::string_view content, std::string& error) {
  // Beside the target, so the rename stays within one file system. The name is fixed, so writes to
  // one path must not overlap.
  const std::string tmp = path + ".tmp";
  auto fail = [&](const std::string& step, int err) {
    error = step + ": " + errorText(err);
    return false;
  };

  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("cannot create " + tmp, errno);
  int err = 0;
  // The order matters: fflush hands the buffer to the system, then fsync puts it on disk. The
  // first step to fail skips the rest, so errno is its own.
  if (std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fflush(f) != 0 ||
      ::fsync(::fileno(f)) != 0)
    err = errno;
  // The file is closed even after a failure, but an earlier error is the one kept.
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
  // A bare file name has no parent part; its folder is the current one.
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on a failure returns false although the new content is already in place under path.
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
  // A problem already set by the caller, such as a failed read, skips the walk and is kept.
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
  // PATH.damaged, then PATH.damaged.2, .3 ...: an earlier damaged copy is never replaced. A hard
  // link claims a free name atomically; where the file system has none, a name seen free is used.
  std::string aside;
  bool moved = false;
  int err = 0;
  for (int n = 1; n <= kMaxDamagedCopies && !moved; ++n) {
    aside = path + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
    if (::link(path.c_str(), aside.c_str()) == 0) {
      // Link and unlink together act as a rename that cannot overwrite. If the unlink fails, the
      // new link is removed again and the file keeps its old name.
      moved = ::unlink(path.c_str()) == 0;
      err = errno;
      if (!moved) ::unlink(aside.c_str());
      break;
    }
    err = errno;
    if (err == EEXIST) continue;
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as taken. So does a
    // name whose state cannot be read.
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found)
      continue;
    moved = std::rename(path.c_str(), aside.c_str()) == 0;
    err = errno;
    break;
  }
  if (moved)
    Log::warning(what + " " + path + " is damaged (" + problem + "); moved to " + aside + ", " +
                 then);
  else
    Log::warning(what + " " + path + " is damaged (" + problem + ") and could not be moved to " +
                 aside + " (" + errorText(err) + "), " + then);
}
