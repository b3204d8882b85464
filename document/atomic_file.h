#pragma once
// Writing a user's output file without ever leaving a regular file half written: the bytes go into
// a temporary file beside the target, are flushed to disk, and the temporary file is then renamed
// over the target in one step. Until that rename the old file is untouched; on any failure (or when
// the writer is dropped without commit) the temporary file is removed and the old file stays.
//
// Only a regular file (or a new one) is replaced that way. Anything else keeps being what it is:
// a pipe or a character device (/dev/null, a terminal) is written directly, as `cat > PATH` would,
// without creating or truncating anything; a pipe no program reads from is refused at once instead
// of waiting for a reader; /dev/stdout and /dev/fd/N write to this process's own descriptor. A
// folder, a disk device, a socket and a symbolic link to a missing file are refused (file_kinds.h).

#include <string>
#include <string_view>

#include "document/file_kinds.h"
#include "src/core/result.h"

namespace linewright::document {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Drops the temporary file when commit() was not reached.
  ~AtomicFile();

  // Prepares writing to `path`: creates the temporary file beside a regular or new file (a
  // symbolic link is followed, so the file it points to is replaced and the link kept), or opens a
  // pipe or device for writing. Failure: a refusal of inspectOutputPath(), "this path is a pipe
  // (FIFO) with no program reading from it", or the system's reason, e.g. "Permission denied".
  Status open(const std::string& path);
  // Appends bytes; false once any write has failed (the reason is kept for commit()).
  bool write(std::string_view bytes);
  // Flushes, takes over the old file's permissions and renames over the target (a direct write is
  // only closed). Failure: the first write error or the system's reason; a replaced file is then as
  // it was (what a pipe or device already took cannot be taken back).
  Status commit();
  // Removes the temporary file; the target is left as it was.
  void cancel();
  // Where and how the bytes reach the path given to open() (meaningful once open() succeeded).
  const OutputTarget& target() const { return m_output; }

 private:
  Status openDirect(const OutputTarget& target);

  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
  void* m_handle = nullptr;  // FILE* where there is no POSIX descriptor
  bool m_direct = false;     // written in place: no temporary file, no rename
  OutputTarget m_output;
  std::string m_error;
};

// The whole of `bytes` written with AtomicFile; failure as above.
Status writeFileAtomically(const std::string& path, std::string_view bytes);
// The same, answering where and how the bytes were written (a file replaced or created, a pipe, a
// device, a descriptor of this process).
Result<OutputTarget> writeOutputFile(const std::string& path, std::string_view bytes);
// All of `bytes` to the open descriptor `fd` (1: standard output), as it is: nothing created or
// replaced. A reader that went away gives "Broken pipe" instead of ending the program.
Status writeToDescriptor(int fd, std::string_view bytes);

}  // namespace linewright::document
