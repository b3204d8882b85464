#include "support/node_files.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace linewright::testing {

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool makeNullDevice(const std::string& path) {
  if (::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
  // Without root: a link to the real /dev/null, which this user cannot replace.
  const int linked = ::symlink("/dev/null", path.c_str());
  (void)linked;  // when it failed, the caller finds no device there
  return false;
}

int makeSocket(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

FifoReader::FifoReader(const std::string& path, int patienceMs) {
  // Opened without waiting: from here on the pipe has a reader.
  m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) return;
  m_thread = std::thread([this, patienceMs] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    char buffer[65536];
    for (;;) {
      using std::chrono::milliseconds;
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // Until a writer has come and gone, the pipe reports neither data nor hang-up, so poll waits.
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, int(left.count())) <= 0) break;
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      if (n > 0) {
        m_bytes.append(buffer, std::size_t(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        break;
      }
    }
  });
}

FifoReader::~FifoReader() { finish(); }

std::string FifoReader::finish() {
  if (m_thread.joinable()) m_thread.join();
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  return m_bytes;
}

FifoUnblocker::FifoUnblocker(const std::string& path) {
  m_thread = std::thread([this, path] {
    while (!m_stop) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

FifoUnblocker::~FifoUnblocker() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace linewright::testing
