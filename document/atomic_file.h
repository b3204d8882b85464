#pragma once
// Writing over a user's file without ever leaving it half written: the bytes go into a temporary
// file beside the target, are flushed to disk, and the temporary file is then renamed over the
// target in one step. Until that rename the old file is untouched; on any failure (or when the
// writer is dropped without commit) the temporary file is removed and the old file stays.

#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::document {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Drops the temporary file when commit() was not reached.
  ~AtomicFile();

  // Creates the temporary file beside `path` (a symbolic link is followed, so the file it points
  // to is replaced and the link kept). Failure: the system's reason, e.g. "Permission denied".
  Status open(const std::string& path);
  // Appends bytes; false once any write has failed (the reason is kept for commit()).
  bool write(std::string_view bytes);
  // Flushes, takes over the old file's permissions and renames over the target. Failure: the
  // first write error or the system's reason; the old file is then as it was.
  Status commit();
  // Removes the temporary file; the target is left as it was.
  void cancel();

 private:
  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
  void* m_handle = nullptr;  // FILE* where there is no POSIX descriptor
  std::string m_error;
};

// The whole of `bytes` written with AtomicFile; failure as above.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace linewright::document
