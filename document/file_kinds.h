#pragma once
// What a path names on the local system before anything is read from it or written to it: a
// regular file, a folder, a pipe, a device, a link that leads nowhere, or one of this process's
// own open descriptors (/dev/stdout, /dev/fd/N). The readers and the output writer decide from
// this what they may do; only regular files are read, and only regular files are replaced.

#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::document {

enum class FileKind { Missing, Regular, Directory, Pipe, CharacterDevice, BlockDevice, Socket, Other };

// The kind of what `path` names, symbolic links followed; Missing when nothing is there (also for
// a link that leads nowhere, or a path that cannot be examined).
FileKind fileKindOf(const std::string& path);
// "a folder", "a pipe (FIFO)", "a device", "a disk device", "a socket", "not a regular file"; "" for
// Missing and Regular.
std::string_view kindDescription(FileKind kind);

// "standard input", "standard output", "standard error", "descriptor N".
std::string descriptorDescription(int fd);

// True when both paths name one existing file (same device and inode), through any links. False
// when either is missing.
bool sameFile(const std::string& a, const std::string& b);
// True when `path` names the file open as descriptor `fd` (e.g. 0, standard input).
bool sameFileAsDescriptor(const std::string& path, int fd);

// Where and how an output path is written.
struct OutputTarget {
  enum class Way {
    NewFile,       // nothing there yet: created beside in one step (temporary file and rename)
    ReplaceFile,   // a regular file, behind any links: replaced in one step, the links kept
    Pipe,          // a FIFO: written directly, never replaced
    Device,        // a character device (/dev/null, a terminal): written directly, never replaced
    Descriptor,    // one of this process's open descriptors (/dev/stdout, /dev/fd/N): written to it
    OpenedFile,    // an open file of another process (/proc/PID/fd/N): written directly, appended
  };
  Way way = Way::NewFile;
  // NewFile, ReplaceFile: the real file (links followed, folder resolved); otherwise the path
  // to open, as it was given.
  std::string path;
  int descriptor = -1;  // Descriptor only
};

// Examines `path` for writing. Refusals, each a reason that follows "Cannot write PATH: ":
// "this path is a folder, not a file", a disk device, a socket, a symbolic link whose target
// does not exist (not written through, as cp does not either), or the system's reason
// ("No such file or directory" for a missing folder, "Too many levels of symbolic links").
Result<OutputTarget> inspectOutputPath(const std::string& path);

}  // namespace linewright::document
