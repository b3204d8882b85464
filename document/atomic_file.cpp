#include "document/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace linewright::document {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int error) { return std::strerror(error); }

// The file that is really replaced: a symbolic link is followed so the link itself survives.
std::string resolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : resolved.string();
}

std::string randomSuffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) c = ALPHABET[generator() % (sizeof(ALPHABET) - 1)];
  return suffix;
}

// ".name.tmp-xxxxxxxx" in the target's folder: hidden, and on the same file system for the rename.
std::string temporaryNameFor(const std::string& target) {
  const fs::path p(target);
  return (p.parent_path() / ("." + p.filename().string() + ".tmp-" + randomSuffix())).string();
}

}  // namespace

AtomicFile::~AtomicFile() { cancel(); }

Status AtomicFile::open(const std::string& path) {
  cancel();
  m_error.clear();
  m_target = resolvedTarget(path);
  if (fs::path(m_target).filename().empty()) return fail(systemReason(EISDIR));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string candidate = temporaryNameFor(m_target);
#ifndef _WIN32
    // 0666 before the umask: a new file gets the same permissions a plain create would give it.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_fd = fd;
      m_temporary = candidate;
      return {};
    }
#else
    std::FILE* file = std::fopen(candidate.c_str(), "wbx");
    if (file) {
      m_handle = file;
      m_temporary = candidate;
      return {};
    }
#endif
    if (errno != EEXIST) return fail(systemReason(errno));
  }
  return fail(systemReason(EEXIST));
}

bool AtomicFile::write(std::string_view bytes) {
  if (!m_error.empty() || m_temporary.empty()) return false;
#ifndef _WIN32
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      m_error = systemReason(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
#else
  auto* file = static_cast<std::FILE*>(m_handle);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    m_error = systemReason(errno);
    return false;
  }
  return true;
#endif
}

Status AtomicFile::commit() {
  if (m_temporary.empty()) return fail(m_error.empty() ? systemReason(EBADF) : m_error);
  if (!m_error.empty()) {
    const std::string why = m_error;
    cancel();
    return fail(why);
  }
#ifndef _WIN32
  // Keep the replaced file's permission bits (a private file stays private).
  struct stat old {};
  if (::stat(m_target.c_str(), &old) == 0) (void)::fchmod(m_fd, old.st_mode & 07777);
  if (::fsync(m_fd) != 0 && errno != EINVAL) {
    const std::string why = systemReason(errno);
    cancel();
    return fail(why);
  }
  const int fd = std::exchange(m_fd, -1);
  if (::close(fd) != 0) {
    const std::string why = systemReason(errno);
    cancel();
    return fail(why);
  }
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const std::string why = systemReason(errno);
    cancel();
    return fail(why);
  }
  m_temporary.clear();
  // Make the rename itself durable; a folder that cannot be opened or synced is no failure.
  const std::string folder = fs::path(m_target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
#else
  auto* file = static_cast<std::FILE*>(std::exchange(m_handle, nullptr));
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) {
    const std::string why = systemReason(errno);
    cancel();
    return fail(why);
  }
  std::error_code ec;
  fs::rename(m_temporary, m_target, ec);
  if (ec) {
    cancel();
    return fail(ec.message());
  }
  m_temporary.clear();
  return {};
#endif
}

void AtomicFile::cancel() {
#ifndef _WIN32
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
#else
  if (m_handle) std::fclose(static_cast<std::FILE*>(std::exchange(m_handle, nullptr)));
#endif
  if (!m_temporary.empty()) {
    std::remove(m_temporary.c_str());
    m_temporary.clear();
  }
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file;
  if (Status opened = file.open(path); !opened) return opened;
  file.write(bytes);
  return file.commit();
}

}  // namespace linewright::document
