#pragma once
// What an allocation that failed becomes: one wording for every message that reports it, and a
// last resort for a failure that no caller caught, on whichever thread it happened.

#include <string>
#include <string_view>

namespace linewright {

// "not enough memory to {task}", for example task "build the PDF". The callers put their own
// context in front ("Failed to export PDF: not enough memory to build the PDF").
std::string notEnoughMemory(std::string_view task);

// From now on an uncaught std::bad_alloc, on any thread, ends the process with exit code 1 after
// writing "{program}: not enough memory to continue" to standard error, instead of the abort
// (SIGABRT and "terminate called after throwing ...") that std::terminate gives. Any other
// uncaught exception keeps the usual abort. `program` must outlive the process.
void exitOnUncaughtOutOfMemory(const char* program);

}  // namespace linewright
