#include "src/payload/json_text.h"

#include <vector>

namespace linewright::engine {

std::string appendPointer(const std::string& base, std::string_view token) {
  std::string out = base;
  out += '/';
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

namespace {

struct Frame {
  bool isArray = false;
  std::size_t index = 0;
  std::string key;
  std::set<std::string> seen;
};

std::string pathOf(const std::vector<Frame>& frames, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    const Frame& f = frames[i];
    path = appendPointer(path, f.isArray ? std::to_string(f.index) : f.key);
  }
  return path;
}

}  // namespace

Result<ParsedJson> parseJsonText(std::string_view text) {
  using json = nlohmann::json;
  ParsedJson out;
  std::vector<Frame> frames;
  // Called once a child value is complete: moves an enclosing array on to its next index.
  auto childDone = [&frames] {
    if (!frames.empty() && frames.back().isArray) ++frames.back().index;
  };
  json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        frames.push_back(Frame{});
        break;
      case json::parse_event_t::array_start:
        { Frame f; f.isArray = true; frames.push_back(std::move(f)); }
        break;
      case json::parse_event_t::key: {
        Frame& top = frames.back();
        top.key = parsed.get<std::string>();
        if (!top.seen.insert(top.key).second) {
          out.duplicateKeys.insert(appendPointer(pathOf(frames, frames.size() - 1), top.key));
        }
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames.pop_back();
        childDone();
        break;
      case json::parse_event_t::value:
        childDone();
        break;
    }
    return true;
  };
  try {
    out.value = json::parse(text.begin(), text.end(), callback);
  } catch (const json::exception& e) {
    std::string what = e.what();
    // drop nlohmann's "[json.exception.parse_error.101] " prefix
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    return fail("invalid JSON: " + what);
  }
  return out;
}

}  // namespace linewright::engine
