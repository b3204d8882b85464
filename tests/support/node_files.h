#pragma once
// Pipes, devices and sockets made inside a test's own temporary folder, so a writer or reader
// that still mistakes them for files can only damage the test's folder, never a system node.

#include <atomic>
#include <string>
#include <thread>

namespace linewright::testing {

// A named pipe at `path` (mkfifo); false when it could not be made.
bool makeFifo(const std::string& path);

// A character device at `path` that behaves as /dev/null: a real node when the test runs as root
// (made with mknod, so replacing it replaces only the test's node), otherwise a symbolic link to
// /dev/null, which a user without rights cannot replace. True when the node itself was made.
bool makeNullDevice(const std::string& path);

// A listening Unix socket bound at `path`; the descriptor, or -1.
int makeSocket(const std::string& path);

// Reads whatever a writer sends into the pipe at `path`. The read end is open from construction,
// so a writer that opens without waiting finds a reader; reading runs on its own thread until the
// writer closes, or until `patienceMs` pass without one.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path, int patienceMs = 10000);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  // Waits for the reading to end; everything received.
  std::string finish();

 private:
  int m_fd = -1;
  std::string m_bytes;
  std::thread m_thread;
};

// Keeps opening the pipe at `path` for writing and closing it again, so a reader that blocks in
// open() until a writer comes (the fault being tested for) gets an empty read instead of holding
// the test forever.
class FifoUnblocker {
 public:
  explicit FifoUnblocker(const std::string& path);
  ~FifoUnblocker();
  FifoUnblocker(const FifoUnblocker&) = delete;
  FifoUnblocker& operator=(const FifoUnblocker&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace linewright::testing
