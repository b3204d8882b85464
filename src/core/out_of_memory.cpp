/*
 * Holds the shared out-of-memory wording and the terminate handler. The handler rethrows the
 * exception that is ending the process: a bad_alloc writes the program name and a fixed line to
 * standard error with write(2) and exits with code 1; any other exception, or none, goes to the
 * previously installed handler and then to abort.
 */
#include "src/core/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace linewright {
namespace {

const char* g_program = "linewright";
std::terminate_handler g_previous = nullptr;

// Written with write(2): nothing here may allocate, since memory is what ran out.
void writeAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    // An error or a zero-byte write stops the loop instead of retrying, so the output may be cut
    // short.
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void onTerminate() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      writeAll(g_program);
      writeAll(": not enough memory to continue\n");
      ::_exit(1);
    } catch (...) {
    }
  }
  if (g_previous) g_previous();
  std::abort();
}

}  // namespace

std::string notEnoughMemory(std::string_view task) { return "not enough memory to " + std::string(task); }

void exitOnUncaughtOutOfMemory(const char* program) {
  g_program = program;
  const std::terminate_handler previous = std::set_terminate(onTerminate);
  // On a second call the previous handler is onTerminate itself; storing it would make the handler
  // call itself without end.
  if (previous != onTerminate) g_previous = previous;
}

}  // namespace linewright
