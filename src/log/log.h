#pragma once
// Engine logging: one line per event on standard error with time, level, target,
// message and named fields. The filter comes from LINEWRIGHT_LOG ("info" by default).

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace linewright::log {

enum class Level { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// A named value attached to an event; text values are written quoted.
struct Field {
  std::string name;
  std::string value;
  bool quoted = false;
};
Field field(std::string name, std::string_view text);
Field field(std::string name, const char* text);
Field field(std::string name, double number);
Field field(std::string name, long long number);
Field field(std::string name, unsigned long long number);
Field field(std::string name, int number);

struct Record {
  Level level;
  std::string target;
  std::string message;
  std::vector<Field> fields;
};

// Parses filter directives such as "info,linewright::commands=debug"; false when unparsable
// (the active filter is then left as it was).
bool setFilter(std::string_view directives);
// Reads LINEWRIGHT_LOG (unparsable or absent: "info") and NO_COLOR (set and non-empty: no colour).
void initFromEnvironment();
void setColour(bool on);

bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message,
           std::initializer_list<Field> fields = {});

inline void error(std::string_view target, std::string_view message, std::initializer_list<Field> f = {}) {
  write(Level::Error, target, message, f);
}
inline void warn(std::string_view target, std::string_view message, std::initializer_list<Field> f = {}) {
  write(Level::Warn, target, message, f);
}
inline void info(std::string_view target, std::string_view message, std::initializer_list<Field> f = {}) {
  write(Level::Info, target, message, f);
}
inline void debug(std::string_view target, std::string_view message, std::initializer_list<Field> f = {}) {
  write(Level::Debug, target, message, f);
}

// Formats one line exactly as it is written (no trailing newline).
std::string formatLine(const Record& record, bool colour);

// Tests see every record that passes the filter; nullptr restores plain standard-error output.
using Capture = std::function<void(const Record&)>;
void setCaptureForTesting(Capture capture);

}  // namespace linewright::log
