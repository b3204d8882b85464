#include "document/file_checks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "document/validation.h"
#include "src/image/picture_signatures.h"

namespace linewright::document {
namespace {

constexpr const char* PNG_MISMATCH =
    "File signature does not match PNG MIME type. File may be corrupted or not a PNG image.";
constexpr const char* JPEG_MISMATCH =
    "File signature does not match JPEG MIME type. File may be corrupted or not a JPEG image.";
constexpr const char* NOT_AN_IMAGE =
    "File signature does not match PNG or JPEG format. Please select a valid image file.";

constexpr const char* PATH_REQUIRED = "File path is required";
constexpr const char* EXTENDED_PATH =
    "Windows extended/device paths (e.g., \\\\?\\C:\\...) are not supported. Please choose a shorter/standard path.";
constexpr const char* TRAVERSAL = "Directory traversal detected. Path contains invalid characters.";
constexpr const char* CHARACTER_NOTE = "The following characters are not allowed: < > : \" | ? *";
constexpr const char* CONTROL_IN_PATH =
    "File path contains illegal characters (control characters are not supported).";
constexpr const char* TOO_LONG = "File path is invalid (empty or too long)";

std::string portabilityMessage() {
  return std::string("File path contains illegal characters. ") +
         "This app restricts some characters to keep files portable across Windows/macOS/Linux. " + CHARACTER_NOTE;
}
std::string windowsCharacterMessage() {
  return std::string("File path contains illegal characters. Windows does not allow some characters in file paths. ") +
         CHARACTER_NOTE;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of "%XX" at `at`, or -1.
int percentByte(std::string_view s, std::size_t at) {
  if (at + 3 > s.size() || s[at] != '%') return -1;
  const int hi = hexValue(s[at + 1]);
  const int lo = hexValue(s[at + 2]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool isValidPNGSignature(std::span<const std::uint8_t> b) {
  return engine::looksLikePng(b.data(), b.size());
}

bool isValidJPEGSignature(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 255 && b[1] == 216 && b[2] == 255;
}

SignatureCheck validateFileSignature(std::span<const std::uint8_t> head, std::string_view declaredType) {
  SignatureCheck check;
  const bool png = isValidPNGSignature(head);
  const bool jpeg = isValidJPEGSignature(head);
  if (png) check.detectedType = "image/png";
  else if (jpeg) check.detectedType = "image/jpeg";

  if (startsWith(declaredType, "image/png") && !png) {
    check.error = PNG_MISMATCH;
  } else if ((startsWith(declaredType, "image/jpeg") || startsWith(declaredType, "image/jpg")) && !jpeg) {
    check.error = JPEG_MISMATCH;
  } else if (!png && !jpeg) {
    check.error = NOT_AN_IMAGE;
  } else {
    check.valid = true;
  }
  return check;
}

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    const int lead = percentByte(s, i);
    if (lead < 0) return std::nullopt;
    i += 3;
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    int count = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) count = 2, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) count = 3, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) count = 4, code = lead & 0x07;
    else return std::nullopt;
    std::string seq(1, static_cast<char>(lead));
    for (int k = 1; k < count; ++k) {
      const int next = percentByte(s, i);
      if (next < 0 || (next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | static_cast<char32_t>(next & 0x3F);
      seq += static_cast<char>(next);
      i += 3;
    }
    static constexpr char32_t MIN_FOR_COUNT[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < MIN_FOR_COUNT[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    out += seq;
  }
  return out;
}

PathCheck validateFilePath(std::string_view raw) {
  const auto failWith = [](std::string message) { return PathCheck{false, std::move(message)}; };
  if (raw.empty()) return failWith(PATH_REQUIRED);

  const std::string path = percentDecode(raw).value_or(std::string(raw));

  if (startsWith(path, "\\\\?\\") || startsWith(path, "\\\\.\\")) return failWith(EXTENDED_PATH);

  const bool drivePath = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                         (path[2] == '/' || path[2] == '\\');
  const bool windowsStyle = drivePath || startsWith(path, "\\\\");
  if (!windowsStyle && path.find('\\') != std::string::npos) return failWith(portabilityMessage());

  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  for (std::size_t start = 0;;) {
    const std::size_t end = slashed.find('/', start);
    if (std::string_view(slashed).substr(start, end == std::string::npos ? std::string::npos : end - start) == "..") {
      return failWith(TRAVERSAL);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }

  const std::string_view examined = std::string_view(path).substr(drivePath ? 2 : 0);
  if (examined.find_first_of("<>:\"|?*") != std::string_view::npos) {
    return failWith(windowsStyle ? windowsCharacterMessage() : portabilityMessage());
  }

  if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return failWith(CONTROL_IN_PATH);
  }

  const std::string lowered = lowerAscii(raw);
  if (lowered.find("%2e%2e") != std::string::npos || lowered.find("%2f") != std::string::npos) {
    return failWith(TRAVERSAL);
  }

  if (utf16Length(raw) > MAX_FILE_PATH_LENGTH) return failWith(TOO_LONG);
  return PathCheck{true, {}};
}

// True when percent-encoding hides a traversal in `path`: "%2e%2e" or "%2f" anywhere, or a segment
// that only decodes to ".." (".%2e").
bool hidesTraversal(std::string_view path) {
  const std::string lowered = lowerAscii(path);
  if (lowered.find("%2e%2e") != std::string::npos || lowered.find("%2f") != std::string::npos) return true;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment != ".." && percentDecode(segment).value_or(std::string(segment)) == "..") return true;
    start = end + 1;
  }
  return false;
}

PathCheck validateTypedFilePath(std::string_view typed) {
  if (typed.empty()) return validateFilePath(typed);
  // Resolved by name only, for the check: the file opened is still the typed path, so the system
  // resolves it exactly as it would for any other program. Only a literal ".." is resolved; an
  // encoded one is refused as before, also where a following ".." would have removed it.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(std::string(typed)), ec);
  const PathCheck check = validateFilePath(ec ? std::string(typed) : absolute.lexically_normal().string());
  if (!check.valid) return check;
  if (hidesTraversal(typed)) return PathCheck{false, TRAVERSAL};
  return check;
}

}  // namespace linewright::document
