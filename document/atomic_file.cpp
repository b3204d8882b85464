#include "document/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace linewright::document {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int error) { return std::strerror(error); }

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

#ifndef _WIN32
// Writes all of `bytes` to `fd`, waiting when a descriptor that does not block is full.
Status writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        (void)::poll(&ready, 1, -1);
        continue;
      }
      return fail(systemReason(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The same for a pipe or device: a reader that has gone away ends the write with "Broken pipe"
// instead of ending the program (the window, too). SIGPIPE is held back in this thread while
// writing, and one raised meanwhile is taken away again.
Status writeAllToPipe(int fd, std::string_view bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  Status written = writeAllTo(fd, bytes);
  if (!written && !alreadyPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}
#endif

}  // namespace

AtomicFile::~AtomicFile() { cancel(); }

Status AtomicFile::open(const std::string& path) {
  cancel();
  m_error.clear();
  m_direct = false;
  auto target = inspectOutputPath(path);
  if (!target) return fail(target.error());
  m_output = *target;
  if (m_output.way != OutputTarget::Way::NewFile && m_output.way != OutputTarget::Way::ReplaceFile) {
    return openDirect(m_output);
  }
  m_target = target->path;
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

Status AtomicFile::openDirect(const OutputTarget& target) {
#ifndef _WIN32
  m_target = target.path;
  int fd = -1;
  if (target.way == OutputTarget::Way::Descriptor) {
    // A copy of the descriptor: closing it at commit leaves the process's own one open.
    fd = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return fail(systemReason(errno));
  } else {
    // Never created, never truncated; without waiting, so a pipe nobody reads from is refused
    // at once (ENXIO) instead of holding the program until some reader comes.
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (target.way == OutputTarget::Way::OpenedFile) flags |= O_APPEND;
    fd = ::open(target.path.c_str(), flags);
    if (fd < 0) {
      if (errno == ENXIO) return fail("this path is a pipe (FIFO) with no program reading from it");
      return fail(systemReason(errno));
    }
    struct stat st {};
    const bool same = ::fstat(fd, &st) == 0 && (target.way == OutputTarget::Way::OpenedFile ||
                                                (target.way == OutputTarget::Way::Pipe ? S_ISFIFO(st.st_mode)
                                                                                       : S_ISCHR(st.st_mode)));
    if (!same) {
      ::close(fd);
      return fail("the file at this path changed while it was being opened");
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  m_fd = fd;
  m_direct = true;
  return {};
#else
  (void)target;
  return fail("this path is not a regular file");
#endif
}

bool AtomicFile::write(std::string_view bytes) {
  if (!m_error.empty() || (m_temporary.empty() && !m_direct)) return false;
#ifndef _WIN32
  if (Status written = m_direct ? writeAllToPipe(m_fd, bytes) : writeAllTo(m_fd, bytes); !written) {
    m_error = written.error();
    return false;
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
#ifndef _WIN32
  if (m_direct) {
    m_direct = false;
    const int fd = std::exchange(m_fd, -1);
    const bool closed = fd >= 0 && ::close(fd) == 0;
    if (!m_error.empty()) return fail(m_error);
    if (!closed) return fail(systemReason(fd < 0 ? EBADF : errno));
    return {};
  }
#endif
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
  m_direct = false;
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

Result<OutputTarget> writeOutputFile(const std::string& path, std::string_view bytes) {
  AtomicFile file;
  if (Status opened = file.open(path); !opened) return fail(opened.error());
  file.write(bytes);
  if (Status committed = file.commit(); !committed) return fail(committed.error());
  return file.target();
}

Status writeToDescriptor(int fd, std::string_view bytes) {
#ifndef _WIN32
  return writeAllToPipe(fd, bytes);
#else
  std::FILE* stream = fd == 2 ? stderr : stdout;
  _setmode(_fileno(stream), _O_BINARY);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || std::fflush(stream) != 0) {
    return fail(systemReason(errno));
  }
  return {};
#endif
}

}  // namespace linewright::document
