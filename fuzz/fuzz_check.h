#pragma once
// The fuzz targets' one way to stop: says which rule an input broke, then traps, so that
// libFuzzer keeps the input as a crash.

#include <cstdio>
#include <string>

namespace linewright::fuzz {

// Stops the run unless `holds`; `rule` (and `detail`, if any) go to standard error first.
inline void require(bool holds, const char* rule, const std::string& detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "fuzz rule broken: %s%s%s\n", rule, detail.empty() ? "" : ": ", detail.c_str());
  __builtin_trap();
}

}  // namespace linewright::fuzz
