#include "src/payload/bounded_json.h"

#include <cstdint>
#include <utility>

#include "src/payload/json_text.h"

namespace linewright::engine {
namespace {

using json = nlohmann::json;

// Strings longer than this are moved out of the parser's buffer rather than copied.
constexpr std::size_t MOVE_STRING_FROM = 4096;

// Builds the value from the parser's events, as nlohmann's own reader does, and applies the bounds.
class BoundedReader final : public nlohmann::json_sax<json> {
 public:
  BoundedReader(json& root, const JsonBounds& bounds, std::set<std::string>& duplicates)
      : m_root(root), m_bounds(bounds), m_duplicates(duplicates) {}

  bool null() override { return scalar(json(nullptr)); }
  bool boolean(bool v) override { return scalar(json(v)); }
  bool number_integer(number_integer_t v) override { return scalar(json(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    if (collectingBytes() && v <= 255) return addByte(static_cast<std::uint8_t>(v));
    return scalar(json(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return scalar(json(v)); }
  bool string(string_t& v) override {
    if (v.size() < MOVE_STRING_FROM) return scalar(json(v));
    string_t taken = std::move(v);
    if (taken.capacity() > taken.size() + taken.size() / 2) taken.shrink_to_fit();
    return scalar(json(std::move(taken)));
  }
  bool binary(binary_t& v) override { return scalar(json(std::move(v))); }

  bool start_object(std::size_t) override {
    if (!beforeValue()) return false;
    if (skipping()) return open(false);
    if (!count()) return false;
    m_stack.push_back(place(json(json::value_t::object)));
    return open(false);
  }
  bool key(string_t& k) override {
    Frame& top = m_frames.back();
    top.key = k;
    if (m_bounds.collectDuplicateKeys && !top.seen.insert(k).second)
      m_duplicates.insert(pointerTo(m_frames.size() - 1, k));
    if (!skipping()) m_member = &m_stack.back()->get_ref<json::object_t&>()[k];
    return true;
  }
  bool end_object() override {
    m_frames.pop_back();
    if (!skipping()) m_stack.pop_back();
    return afterValue();
  }

  bool start_array(std::size_t) override {
    if (!beforeValue()) return false;
    if (skipping()) return open(true);
    const JsonBounds::ByteList* list = byteListFor();
    if (list) {
      // Kept aside as bytes; it reaches the value at its end, as binary or (when an item is no
      // byte) as the array it is.
      m_bytesAt = m_frames.size() + 1;
      m_bytesList = list;
      m_bytes.clear();
      m_byteCount = 0;
      m_bytesAsArray = false;
      return open(true);
    }
    if (!count()) return false;
    m_stack.push_back(place(json(json::value_t::array)));
    return open(true);
  }
  bool end_array() override {
    const bool byteList = m_bytesAt != 0 && m_frames.size() == m_bytesAt;
    m_frames.pop_back();
    if (byteList) {
      m_bytesAt = 0;
      if (m_bytesList->maxBytes != 0 && m_byteCount > m_bytesList->maxBytes) {
        return bound(fieldOf(m_frames.size()) + ": " + m_bytesList->tooLong(m_byteCount));
      }
      if (!m_bytesAsArray) {
        json::binary_t bytes(std::move(m_bytes));
        m_bytes = {};
        if (!count()) return false;
        place(json(std::move(bytes)));
        return afterValue();
      }
    }
    if (!skipping()) m_stack.pop_back();
    return afterValue();
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at ...": the tag means nothing to a reader.
    if (const auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    m_failure = std::move(what);
    m_kind = JsonFailure::Syntax;
    return false;
  }

  const std::string& failure() const { return m_failure; }
  JsonFailure failureKind() const { return m_kind; }

 private:
  struct Frame {
    bool isArray = false;
    std::size_t index = 0;  // of the next item, in an array
    std::string key;        // of the current member, in an object
    std::set<std::string> seen;
  };

  // True inside a byte list that is over its limit: its items are only counted.
  bool skipping() const { return m_bytesAt != 0 && m_bytesList->maxBytes != 0 && m_byteCount > m_bytesList->maxBytes; }
  // True while the items of a byte list are taken as bytes.
  bool collectingBytes() const { return m_bytesAt != 0 && m_frames.size() == m_bytesAt && !m_bytesAsArray; }

  const JsonBounds::ByteList* byteListFor() const {
    if (m_bytesAt != 0 || m_frames.empty() || m_frames.back().isArray) return nullptr;
    for (const auto& list : m_bounds.byteLists) {
      if (list.key == m_frames.back().key) return &list;
    }
    return nullptr;
  }

  bool addByte(std::uint8_t b) {
    ++m_byteCount;
    if (!skipping()) m_bytes.push_back(b);
    return afterValue();
  }

  // A byte list's item that is no byte: the list becomes the array it is, with the bytes so far.
  bool becomeArray() {
    m_bytesAsArray = true;
    if (!count(m_bytes.size() + 1)) return false;
    json array(json::value_t::array);
    auto& items = array.get_ref<json::array_t&>();
    items.reserve(m_bytes.size() + 1);
    for (const std::uint8_t b : m_bytes) items.emplace_back(static_cast<number_unsigned_t>(b));
    m_bytes = {};
    m_stack.push_back(place(std::move(array)));
    return true;
  }

  // Every value passes here first: a direct item of a byte list is counted against its limit, and
  // one that is no byte turns the list into an array.
  bool beforeValue() {
    if (m_bytesAt == 0 || m_frames.size() != m_bytesAt) return true;
    ++m_byteCount;
    if (skipping() || m_bytesAsArray) return true;
    return becomeArray();
  }

  bool scalar(json value) {
    if (!beforeValue()) return false;
    if (skipping()) return afterValue();
    if (!count()) return false;
    place(std::move(value));
    return afterValue();
  }

  bool open(bool isArray) {
    Frame f;
    f.isArray = isArray;
    m_frames.push_back(std::move(f));
    return true;
  }

  bool afterValue() {
    if (!m_frames.empty() && m_frames.back().isArray) ++m_frames.back().index;
    return true;
  }

  bool count(std::size_t n = 1) {
    m_values += n;
    if (m_values <= m_bounds.maxValues) return true;
    return bound("the text holds more than " + std::to_string(m_bounds.maxValues) +
                 " JSON values, the most that is read");
  }

  bool bound(std::string message) {
    m_failure = std::move(message);
    m_kind = JsonFailure::Bound;
    return false;
  }

  // Where the next value goes: the root, the next item of the open array, or the current member.
  json* place(json value) {
    if (m_stack.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    json& top = *m_stack.back();
    if (top.is_array()) {
      auto& items = top.get_ref<json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *m_member = std::move(value);
    return m_member;
  }

  // "template.qr_codes[0].options" for the first `depth` frames plus their current keys and indices.
  std::string fieldOf(std::size_t depth) const {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) {
      const Frame& f = m_frames[i];
      if (f.isArray) {
        out += "[" + std::to_string(f.index) + "]";
      } else {
        if (!out.empty()) out += '.';
        out += f.key;
      }
    }
    return out;
  }

  std::string pointerTo(std::size_t depth, const std::string& key) const {
    std::string path;
    for (std::size_t i = 0; i < depth; ++i) {
      const Frame& f = m_frames[i];
      path = appendPointer(path, f.isArray ? std::to_string(f.index) : f.key);
    }
    return appendPointer(path, key);
  }

  json& m_root;
  const JsonBounds& m_bounds;
  std::set<std::string>& m_duplicates;
  std::vector<Frame> m_frames;  // every open array and object of the text
  std::vector<json*> m_stack;   // the open arrays and objects that are being built
  json* m_member = nullptr;
  std::size_t m_values = 0;

  std::size_t m_bytesAt = 0;  // frame count inside the byte list being read, 0 when none
  const JsonBounds::ByteList* m_bytesList = nullptr;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_byteCount = 0;
  bool m_bytesAsArray = false;

  std::string m_failure;
  JsonFailure m_kind = JsonFailure::Syntax;
};

}  // namespace

Result<BoundedJson> parseBoundedJson(std::string_view text, const JsonBounds& bounds, JsonFailure* failure) {
  BoundedJson out;
  BoundedReader reader(out.value, bounds, out.duplicateKeys);
  const bool ok = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json, true, false);
  if (!ok) {
    if (failure) *failure = reader.failureKind();
    return fail(reader.failure());
  }
  return out;
}

}  // namespace linewright::engine
