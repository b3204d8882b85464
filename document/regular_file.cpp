/*
 * Opens a file for reading only after confirming it is a regular file no larger than the caller's
 * limit, then reads it whole into one buffer. RegularFile owns either a POSIX descriptor or, on
 * Windows, a C FILE handle. open() checks the file and records its size, and readAll() must then
 * deliver exactly that many bytes. readRegularFile chains the two: it allocates the buffer from
 * the size open() recorded and prefixes every failure with the path. Moves hand the descriptor or
 * handle over, so only one object ever closes it.
 */
#include "document/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "document/file_kinds.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace linewright::document {
namespace {

Error notRegular(FileKind kind, std::string_view noun) {
  return fail("this is " + std::string(kindDescription(kind)) + ", not a " + std::string(noun));
}

// The limit is printed in whole megabytes by integer division, so 268435456 gives "256". The size
// keeps two decimals, so 314572800 bytes reads "300.00".
Error tooLarge(std::uint64_t size, std::uint64_t maxBytes, std::string_view noun) {
  return fail("the file holds " + megabytesText(double(size)) + " MB, more than the " +
              std::to_string(maxBytes / (1024 * 1024)) + " MB a " + std::string(noun) + " may hold");
}

}  // namespace

std::string megabytesText(double bytes) {
  char text[32];
  // Divides by 1048576, so 1572864 bytes gives "1.50".
  std::snprintf(text, sizeof text, "%.2f", bytes / (1024.0 * 1024.0));
  return text;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_handle(std::exchange(other.m_handle, nullptr)), m_size(other.m_size) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    // The object's own descriptor or handle is closed before it takes the other's. The self check
    // keeps an object from closing what it is about to take.
    close();
    m_fd = std::exchange(other.m_fd, -1);
    m_handle = std::exchange(other.m_handle, nullptr);
    m_size = other.m_size;
  }
  return *this;
}

RegularFile::~RegularFile() { close(); }

void RegularFile::close() {
#ifndef _WIN32
  // std::exchange sets the member to -1 before closing, so a second close() does nothing.
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
#else
  if (m_handle) std::fclose(static_cast<std::FILE*>(std::exchange(m_handle, nullptr)));
#endif
}

#ifndef _WIN32

Result<RegularFile> RegularFile::open(const std::string& path, std::uint64_t maxBytes, std::string_view noun) {
  // Looked at before it is opened: opening some devices already does something (a tape rewinds).
  struct stat st {};
  // stat() follows links, so a link to a regular file passes. A missing path fails here with the
  // system's reason.
  if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return notRegular(fileKindOf(path), noun);
  // Without waiting: should the file have been swapped for a pipe meanwhile, open() returns at once
  // and the check below refuses it.
  RegularFile file;
  // O_NOCTTY keeps a terminal from becoming the controlling terminal, and O_CLOEXEC keeps the
  // descriptor out of child processes.
  file.m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.m_fd < 0) return fail(std::strerror(errno));
  // Every early return from here on destroys `file`, which closes the descriptor.
  if (::fstat(file.m_fd, &st) != 0) return fail(std::strerror(errno));
  // Checked again on the open descriptor, since the path may have been replaced between stat() and
  // open(). Only a folder is named precisely here; every other kind is reported as Other.
  if (!S_ISREG(st.st_mode)) return notRegular(S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other, noun);
  const int flags = ::fcntl(file.m_fd, F_GETFL);
  // Blocking mode is restored for the reads. If F_GETFL fails, the flag stays set and the method
  // goes on.
  if (flags >= 0) (void)::fcntl(file.m_fd, F_SETFL, flags & ~O_NONBLOCK);
  file.m_size = static_cast<std::uint64_t>(st.st_size);
  // The limit is checked against the size of the file actually opened, not the one stat() saw.
  if (file.m_size > maxBytes) return tooLarge(file.m_size, maxBytes, noun);
  return file;
}

Status RegularFile::readAll(char* into) {
  // A closed or moved-from object fails with EBADF's text.
  if (m_fd < 0) return fail(std::strerror(EBADF));
  std::uint64_t done = 0;
  while (done < m_size) {
    // read() may return fewer bytes than asked, so the loop resumes at `done`. An empty file never
    // enters the loop and succeeds.
    const ssize_t n = ::read(m_fd, into + done, static_cast<std::size_t>(m_size - done));
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    // Zero bytes before size() is reached means the file shrank after open().
    if (n == 0) return fail("unexpected end of file");
    done += static_cast<std::uint64_t>(n);
  }
  return {};
}

#else

Result<RegularFile> RegularFile::open(const std::string& path, std::uint64_t maxBytes, std::string_view noun) {
  const FileKind kind = fileKindOf(path);
  // Missing is let through so that fopen() fails with the system's own reason, as stat() does on
  // POSIX.
  if (kind != FileKind::Regular && kind != FileKind::Missing) return notRegular(kind, noun);
  RegularFile file;
  std::FILE* handle = std::fopen(path.c_str(), "rb");
  if (!handle) return fail(std::strerror(errno));
  file.m_handle = handle;
  std::error_code ec;
  // The size is taken from the path, not from the open handle.
  file.m_size = std::filesystem::file_size(path, ec);
  if (ec) return fail(ec.message());
  if (file.m_size > maxBytes) return tooLarge(file.m_size, maxBytes, noun);
  return file;
}

Status RegularFile::readAll(char* into) {
  auto* handle = static_cast<std::FILE*>(m_handle);
  if (!handle) return fail(std::strerror(EBADF));
  // A single fread() for the whole size. A short count means either an error or an early end, and
  // ferror() tells them apart.
  const std::size_t n = std::fread(into, 1, static_cast<std::size_t>(m_size), handle);
  if (n != m_size) return fail(std::ferror(handle) ? std::strerror(errno) : "unexpected end of file");
  return {};
}

#endif

Result<FileBytes> readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string_view noun) {
  // Every failure below is reported as "path: reason".
  const auto failure = [&path](const std::string& reason) { return fail(path + ": " + reason); };
  auto opened = RegularFile::open(path, maxBytes, noun);
  if (!opened) return failure(opened.error());
  FileBytes bytes;
  try {
    // One byte more than the size is allocated. bytes.size leaves it out and readAll() never
    // writes it. new[] also leaves the buffer unfilled.
    bytes.data.reset(new char[static_cast<std::size_t>(opened->size()) + 1]);
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes a message naming the size instead of an escaping exception.
    return failure("not enough memory to read " + megabytesText(double(opened->size())) + " MB");
  }
  bytes.size = static_cast<std::size_t>(opened->size());
  if (Status read = opened->readAll(bytes.data.get()); !read) return failure(read.error());
  return bytes;
}

}  // namespace linewright::document
