/*
 * Filters, formats and writes log events. The filter, the capture hook and the colour flag are
 * each held in an atomic. A new filter is published whole as an immutable shared object, so
 * enabled() reads one consistent filter while setFilter replaces it. write() asks enabled(), then
 * hands the record to the capture if one is set, or else formats it with formatLine and writes it
 * to standard error.
 */
#include "src/log/log.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "src/core/display_text.h"
#include "src/core/text.h"

namespace linewright::log {
namespace {

using engine::trim;

struct Directive {
  std::string target;  // empty: the default level
  Level level;
};

// Without a bare level the fallback stays Off, so "linewright::commands=debug" alone silences
// every other target. Sorting longest target first lets enabled() stop at the first match, the
// most specific one.
struct Filter {
  Level fallback = Level::Off;
  std::vector<Directive> directives;  // longest target first
};

std::shared_ptr<const Filter> defaultFilter() {
  auto f = std::make_shared<Filter>();
  f->fallback = Level::Info;
  return f;
}

// Starts at the default so enabled() works before initFromEnvironment runs.
std::atomic<std::shared_ptr<const Filter>> g_filter{defaultFilter()};
std::atomic<std::shared_ptr<const Capture>> g_capture{nullptr};
std::atomic<bool> g_colour{true};

// Case-insensitive: "WARN" and "Warn" both give Warn; anything outside the six names, such as
// "warning", fails.
bool parseLevel(std::string_view text, Level& out) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::pair<const char*, Level> names[] = {
      {"off", Level::Off},   {"error", Level::Error}, {"warn", Level::Warn},
      {"info", Level::Info}, {"debug", Level::Debug}, {"trace", Level::Trace}};
  for (const auto& [name, level] : names) {
    if (lower == name) {
      out = level;
      return true;
    }
  }
  return false;
}

bool validTarget(std::string_view t) {
  if (t.empty()) return false;
  return std::all_of(t.begin(), t.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == ':' || c == '-';
  });
}

// A bare level sets the fallback (a later one wins), a bare valid target allows it everything up
// to Trace, and target=level sets that target. Any invalid part, an empty part before a comma
// (",info" or "info,,debug") or text with no part gives nullptr; a trailing comma ("info,") is
// accepted.
std::shared_ptr<const Filter> parseFilter(std::string_view text) {
  auto filter = std::make_shared<Filter>();
  bool any = false;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view part = trim(text.substr(0, comma));
    if (!part.empty()) {
      any = true;
      const auto eq = part.find('=');
      Level level;
      if (eq == std::string_view::npos) {
        if (parseLevel(part, level)) {
          filter->fallback = level;
        } else if (validTarget(part)) {
          filter->directives.push_back({std::string(part), Level::Trace});
        } else {
          return nullptr;
        }
      } else {
        const auto target = trim(part.substr(0, eq));
        if (!validTarget(target) || !parseLevel(trim(part.substr(eq + 1)), level)) return nullptr;
        filter->directives.push_back({std::string(target), level});
      }
    } else if (comma != std::string_view::npos || !any) {
      // an empty directive between commas, or nothing at all
      if (comma != std::string_view::npos) return nullptr;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (!any) return nullptr;
  // Stable, so of two directives for the same target the one written first is found first in
  // enabled().
  std::stable_sort(filter->directives.begin(), filter->directives.end(),
                   [](const Directive& a, const Directive& b) { return a.target.size() > b.target.size(); });
  return filter;
}

// Matches whole path segments: the prefix "linewright::commands" covers "linewright::commands" and
// "linewright::commands::run" but not "linewright::commandsx".
bool targetMatches(std::string_view target, std::string_view prefix) {
  if (target.size() < prefix.size() || target.substr(0, prefix.size()) != prefix) return false;
  return target.size() == prefix.size() || target.substr(prefix.size(), 2) == "::";
}

const char* levelName(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return " WARN";
    case Level::Info: return " INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "  OFF";
}

const char* levelColour(Level level) {
  switch (level) {
    case Level::Error: return "\x1b[31m";
    case Level::Warn: return "\x1b[33m";
    case Level::Info: return "\x1b[32m";
    case Level::Debug: return "\x1b[34m";
    case Level::Trace: return "\x1b[35m";
    case Level::Off: break;
  }
  return "";
}

// UTC as YYYY-MM-DDThh:mm:ss.ffffffZ, with the microseconds taken from the part of the current
// second that the cast to seconds cut off.
std::string timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto secs = time_point_cast<seconds>(now);
  const auto micros = duration_cast<microseconds>(now - secs).count();
  const std::time_t t = system_clock::to_time_t(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(micros));
  return buf;
}

// Longest message written whole; values from files are cut much shorter where they are quoted.
constexpr std::size_t MESSAGE_LIMIT = 2000;

}  // namespace

Field field(std::string name, std::string_view text) { return {std::move(name), std::string(text), true}; }
Field field(std::string name, const char* text) { return field(std::move(name), std::string_view(text)); }
Field field(std::string name, double number) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  return {std::move(name), std::string(buf, end), false};
}
Field field(std::string name, long long number) { return {std::move(name), std::to_string(number), false}; }
Field field(std::string name, unsigned long long number) { return {std::move(name), std::to_string(number), false}; }
Field field(std::string name, int number) { return {std::move(name), std::to_string(number), false}; }

bool setFilter(std::string_view directives) {
  auto parsed = parseFilter(directives);
  if (!parsed) return false;
  g_filter.store(std::move(parsed));
  return true;
}

void setColour(bool on) { g_colour.store(on); }

// Unlike setFilter alone, an absent or unparsable LINEWRIGHT_LOG resets to the default filter;
// NO_COLOR set but empty leaves colour on.
void initFromEnvironment() {
  const char* spec = std::getenv("LINEWRIGHT_LOG");
  if (!spec || !setFilter(spec)) g_filter.store(defaultFilter());
  const char* noColour = std::getenv("NO_COLOR");
  setColour(!(noColour && *noColour));
}

// The first matching directive, which is the longest, sets the limit, or else the fallback does; a
// level passes when it is no more verbose than the limit. With "warn,linewright=debug", Info on
// "linewright::commands" passes (3 <= 4) and Info on "qt" does not (3 > 2). Off never passes.
bool enabled(Level level, std::string_view target) {
  const auto filter = g_filter.load();
  Level limit = filter->fallback;
  for (const auto& d : filter->directives) {
    if (targetMatches(target, d.target)) {
      limit = d.level;
      break;
    }
  }
  return level != Level::Off && static_cast<int>(level) <= static_cast<int>(limit);
}

std::string formatLine(const Record& record, bool colour) {
  std::string line;
  line.reserve(96 + record.message.size());
  // With colour on, the timestamp and target are dim, the level has its own colour and field names
  // are italic, each followed by a reset.
  if (colour) line += "\x1b[2m";
  line += timestamp();
  if (colour) line += "\x1b[0m";
  line += ' ';
  if (colour) line += levelColour(record.level);
  line += levelName(record.level);
  if (colour) line += "\x1b[0m";
  line += ' ';
  if (colour) line += "\x1b[2m";
  line += record.target;
  line += ':';
  if (colour) line += "\x1b[0m";
  line += ' ';
  // Messages and values may carry text from files: escaped, so that a line feed cannot forge a
  // second line nor an escape sequence reach the terminal, and cut, so that one value cannot flood it.
  line += engine::displayText(record.message, MESSAGE_LIMIT);
  for (const auto& f : record.fields) {
    line += ' ';
    if (colour) line += "\x1b[3m";
    line += f.name;
    if (colour) line += "\x1b[0m";
    line += '=';
    // Text fields are written through displayQuoted, numbers through displayText.
    line += f.quoted ? engine::displayQuoted(f.value) : engine::displayText(f.value);
  }
  return line;
}

void write(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields) {
  if (!enabled(level, target)) return;
  Record record{level, std::string(target), std::string(message), std::vector<Field>(fields)};
  // The loaded shared_ptr keeps this capture alive for the call even if another one is stored
  // meanwhile. A capture replaces standard-error output entirely.
  if (const auto capture = g_capture.load()) {
    (*capture)(record);
    return;
  }
  std::string line = formatLine(record, g_colour.load());
  line += '\n';
  // one write per line keeps lines from different threads whole
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void setCaptureForTesting(Capture capture) {
  // An empty function is stored as nullptr, which write() treats as no capture.
  g_capture.store(capture ? std::make_shared<const Capture>(std::move(capture)) : nullptr);
}

}  // namespace linewright::log
