#pragma once
// Reading a file a person chose (a template, a picture): only a regular file is opened for
// reading, and it is opened without waiting, so a pipe, a device or a folder gets a message that
// names what it is instead of a read that never ends (a pipe with no writer) or a size that is
// no size (a folder).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::document {

class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Opens `path` when it names a regular file (links followed) of at most `maxBytes` bytes.
  // `noun` names what the file should be ("template file", "file") in the refusals, which follow
  // "PATH: ": "this is a folder, not a template file", "... a pipe (FIFO) ...", "... a device ...",
  // "the file holds 300.00 MB, more than the 256 MB a template file may hold", or the system's
  // reason ("No such file or directory").
  static Result<RegularFile> open(const std::string& path, std::uint64_t maxBytes, std::string_view noun);

  // Size in bytes when opened.
  std::uint64_t size() const { return m_size; }
  // Reads the whole file, size() bytes, into `into`. Failure: the system's reason, or
  // "unexpected end of file" when the file shrank since it was opened.
  Status readAll(char* into);

 private:
  void close();

  int m_fd = -1;
  void* m_handle = nullptr;  // FILE* where there is no POSIX descriptor
  std::uint64_t m_size = 0;
};

// A file's contents, read without first zero-filling a buffer of its size.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

// The whole regular file. Failure: "{path}: {reason}", the reason being one of RegularFile::open's,
// a read failure or "not enough memory to read {n} MB".
Result<FileBytes> readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string_view noun);

// "12.34": bytes as megabytes (MiB) with two decimals.
std::string megabytesText(double bytes);

}  // namespace linewright::document
