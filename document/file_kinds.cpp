/*
 * Finds out what a path names, and turns an output path into an OutputTarget saying how it is
 * written. On POSIX systems, inspectOutputPath resolves the parent folder with realpath and looks
 * at the last name with lstat without following it. A link is followed by replacing the current
 * path with its target, for a bounded number of hops. Paths under /proc go to processFileTarget,
 * which recognises this process's own descriptors. kindOfMode and refusalFor turn a stat mode into
 * a kind and a refusal message. On Windows only missing paths, folders and regular files are told
 * apart, and anything else is refused.
 */
#include "document/file_kinds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace linewright::document {
namespace {

namespace fs = std::filesystem;

constexpr const char* FOLDER_REFUSAL = "this path is a folder, not a file";
constexpr int MAX_LINK_HOPS = 40;  // the system's own limit for a path

#ifndef _WIN32
// A mode that none of the six tests accepts maps to Other, which refusalFor refuses.
FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode)) return FileKind::CharacterDevice;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

// The refusal for a kind that is never written, or none.
std::string refusalFor(FileKind kind) {
  // Regular, Pipe, CharacterDevice and Missing fall to the default and get an empty string, which
  // callers read as allowed.
  switch (kind) {
    case FileKind::Directory: return FOLDER_REFUSAL;
    case FileKind::BlockDevice: return "this path is a disk device; a file is never written onto a disk";
    case FileKind::Socket: return "this path is a socket; only files, pipes and character devices are written";
    case FileKind::Other: return "this path is not a regular file";
    default: return {};
  }
}

// At most nine digits, so every accepted name fits in an int for atoi; "", "+1" and "-1" are
// rejected.
bool allDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A link whose target is missing is not written through (cp refuses it the same way): creating
// the file at the far end of a link someone else may have planted is not what "write here" means.
Error danglingLink(const std::string& missing) {
  return fail("this path is a symbolic link to \"" + missing +
              "\", which does not exist; remove the link or create that file first");
}

// The folder with every link and dot segment resolved. On failure it returns "" and stores errno
// in `error`, which lets inspectOutputPath tell a dangling link from other failures.
std::string realFolder(const std::string& folder, int& error) {
  char buffer[PATH_MAX];
  if (::realpath(folder.c_str(), buffer) == nullptr) {
    error = errno;
    return {};
  }
  return buffer;
}

// `path` lies in /proc: one of this process's descriptors, or a file another process holds open.
Result<OutputTarget> processFileTarget(const std::string& folder, const std::string& name, const std::string& path) {
  // Only /proc/<own pid>/fd/<digits> counts as this process's descriptor; with pid 4242,
  // "/proc/4242/fd/1" names standard output. fcntl then refuses a closed descriptor or one open
  // only for reading.
  const std::string ownFolder = "/proc/" + std::to_string(::getpid()) + "/fd";
  if (folder == ownFolder && allDigits(name)) {
    const int fd = std::atoi(name.c_str());
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return fail("this path names " + descriptorDescription(fd) + ", which is not open");
    if ((flags & O_ACCMODE) == O_RDONLY) {
      return fail("this path names " + descriptorDescription(fd) + ", which is open only for reading");
    }
    OutputTarget target;
    target.way = OutputTarget::Way::Descriptor;
    target.path = path;
    target.descriptor = fd;
    return target;
  }
  // Any other /proc path, including another process's fd entry, is stat-ed through its links. It
  // is accepted unless its kind is refused, a regular file included, and is written as an opened
  // file rather than replaced.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (const std::string refusal = refusalFor(kindOfMode(st.st_mode)); !refusal.empty()) return fail(refusal);
  OutputTarget target;
  target.way = OutputTarget::Way::OpenedFile;
  target.path = path;
  return target;
}
#endif

}  // namespace

std::string descriptorDescription(int fd) {
  switch (fd) {
    case 0: return "standard input";
    case 1: return "standard output";
    case 2: return "standard error";
    default: return "descriptor " + std::to_string(fd);
  }
}

std::string_view kindDescription(FileKind kind) {
  switch (kind) {
    case FileKind::Directory: return "a folder";
    case FileKind::Pipe: return "a pipe (FIFO)";
    case FileKind::CharacterDevice: return "a device";
    case FileKind::BlockDevice: return "a disk device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: return "not a regular file";
    default: return "";
  }
}

#ifndef _WIN32

FileKind fileKindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return kindOfMode(st.st_mode);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Either call failing, a closed descriptor included, gives false.
bool sameFileAsDescriptor(const std::string& path, int fd) {
  struct stat open {}, named {};
  if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

Result<OutputTarget> inspectOutputPath(const std::string& path) {
  // An empty path has no name to examine, so it is refused as missing before the walk.
  if (path.empty()) return fail(std::strerror(ENOENT));
  // Each step takes the real folder of the current name and looks at the name itself without
  // following it, so a link is followed one hop at a time: a link that leads nowhere and a link
  // into /proc (where /dev/stdout and /dev/fd/N lead) are seen as such.
  std::string current = path;
  // Iterations run from 0 through MAX_LINK_HOPS and each continue is one link, so up to 40 links
  // are followed; a 41st ends in ELOOP.
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    const fs::path named(current);
    const std::string name = named.filename().string();
    // A path ending in "/", "." or ".." has no name to create or replace. A folder there is
    // refused as a folder, and anything else as missing.
    if (name.empty() || name == "." || name == "..") {
      if (fileKindOf(current) == FileKind::Directory) return fail(FOLDER_REFUSAL);
      return fail(std::strerror(ENOENT));
    }
    int error = 0;
    // A bare name is resolved against the working folder ".".
    const std::string folder = realFolder(named.has_parent_path() ? named.parent_path().string() : ".", error);
    if (folder.empty()) {
      // A parent that is missing or not a folder after a hop means the link leads nowhere usable.
      // On hop 0 it is the caller's own missing folder, so it gets the system's message.
      if (hop > 0 && (error == ENOENT || error == ENOTDIR)) return danglingLink(current);
      return fail(std::strerror(error));
    }
    // This avoids a double slash at the root: "/" and "tmp" give "/tmp".
    const std::string full = folder == "/" ? "/" + name : folder + "/" + name;
    // Matched on the resolved folder, so "/proc" and everything below it are handed over before
    // lstat is tried.
    if (folder == "/proc" || folder.rfind("/proc/", 0) == 0) return processFileTarget(folder, name, full);

    struct stat st {};
    // A missing name on the first hop becomes a new file in a real folder. A missing name after a
    // hop is a dangling link and is refused.
    if (::lstat(full.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(std::strerror(errno));
      if (hop > 0) return danglingLink(full);
      return OutputTarget{OutputTarget::Way::NewFile, full, -1};
    }
    if (S_ISLNK(st.st_mode)) {
      // Read into a PATH_MAX buffer and then cut to the length readlink returned, because readlink
      // adds no terminating null.
      std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
      if (n < 0) return fail(std::strerror(errno));
      target.resize(static_cast<std::size_t>(n));
      // A relative target is taken against the link's own folder, not the working folder: a link
      // /a/b pointing to "c/d" continues with "/a/c/d".
      current = !target.empty() && target.front() == '/' ? target : folder + "/" + target;
      continue;
    }
    const FileKind kind = kindOfMode(st.st_mode);
    if (const std::string refusal = refusalFor(kind); !refusal.empty()) return fail(refusal);
    // After the refusals, what is not a regular file can only be a pipe or a character device.
    if (kind == FileKind::Regular) return OutputTarget{OutputTarget::Way::ReplaceFile, full, -1};
    return OutputTarget{kind == FileKind::Pipe ? OutputTarget::Way::Pipe : OutputTarget::Way::Device, full, -1};
  }
  // Reached only when the hop count runs out while links are still being followed.
  return fail(std::strerror(ELOOP));
}

#else  // Windows: files and folders only; devices and pipes are not written.

// fs::status follows links. An error or a nonexistent path is Missing, and anything that is
// neither a regular file nor a folder is Other.
FileKind fileKindOf(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return FileKind::Missing;
  if (fs::is_regular_file(status)) return FileKind::Regular;
  if (fs::is_directory(status)) return FileKind::Directory;
  return FileKind::Other;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // An error, such as either path missing, sets ec and counts as not the same file.
  return fs::equivalent(a, b, ec) && !ec;
}

bool sameFileAsDescriptor(const std::string&, int) { return false; }

Result<OutputTarget> inspectOutputPath(const std::string& path) {
  switch (fileKindOf(path)) {
    case FileKind::Missing: return OutputTarget{OutputTarget::Way::NewFile, path, -1};
    case FileKind::Directory: return fail(FOLDER_REFUSAL);
    case FileKind::Regular: {
      std::error_code ec;
      // The path is made canonical so links are followed; when that fails, the path is kept as
      // given.
      const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
      return OutputTarget{OutputTarget::Way::ReplaceFile, ec ? path : resolved.string(), -1};
    }
    default: return fail("this path is not a regular file");
  }
}

#endif

}  // namespace linewright::document
