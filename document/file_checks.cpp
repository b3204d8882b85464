/*
 * Checks outside files before they are used: an image's first bytes against the PNG and JPEG
 * signatures and its declared media type, and a file path against an ordered list of rules.
 * validateFilePath runs its checks one after another and returns the first failing check's
 * message. validateTypedFilePath first makes a typed path absolute and resolves its dot segments
 * by name. It then runs the same rule on the result and finally rechecks the typed text for
 * encoded traversal that resolving could have removed.
 */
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

// The message for a backslash in a path that is not Windows-style, or for a forbidden character in
// one, with the shared character list appended.
std::string portabilityMessage() {
  return std::string("File path contains illegal characters. ") +
         "This app restricts some characters to keep files portable across Windows/macOS/Linux. " + CHARACTER_NOTE;
}
std::string windowsCharacterMessage() {
  return std::string("File path contains illegal characters. Windows does not allow some characters in file paths. ") +
         CHARACTER_NOTE;
}

// substr clamps when s is shorter than the prefix, so "ab" never starts with "abc".
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Each char is cast to unsigned char first so bytes above 0x7F stay valid arguments for tolower.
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

std::optional<std::string> detectedImageType(std::span<const std::uint8_t> head) {
  if (isValidPNGSignature(head)) return "image/png";
  if (isValidJPEGSignature(head)) return "image/jpeg";
  return std::nullopt;
}

// Declared types are matched by prefix, so "image/png; x=y" still counts as PNG, and "image/jpg"
// counts as JPEG. A type that is neither only needs the bytes to be one of the two formats:
// declared "image/gif" with PNG bytes passes.
Status validateFileSignature(std::span<const std::uint8_t> head, std::string_view declaredType) {
  const bool png = isValidPNGSignature(head);
  const bool jpeg = isValidJPEGSignature(head);
  if (startsWith(declaredType, "image/png") && !png) return fail(PNG_MISMATCH);
  if ((startsWith(declaredType, "image/jpeg") || startsWith(declaredType, "image/jpg")) && !jpeg) {
    return fail(JPEG_MISMATCH);
  }
  if (!png && !jpeg) return fail(NOT_AN_IMAGE);
  return {};
}

Status validateFilePath(std::string_view raw) {
  const auto failWith = [](std::string message) { return fail(std::move(message)); };
  if (raw.empty()) return failWith(PATH_REQUIRED);

  // A native path is what the system opens: "%41" in it is three characters, never an "A".
  const std::string path(raw);

  // Checked before the UNC test below, which the two leading backslashes of these prefixes would
  // also match.
  if (startsWith(path, "\\\\?\\") || startsWith(path, "\\\\.\\")) return failWith(EXTENDED_PATH);

  // A drive path is a letter, a colon and a separator, as in "C:\a" or "c:/a"; "C:a" is not one.
  // Outside drive and UNC paths, any backslash is refused outright.
  const bool drivePath = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                         (path[2] == '/' || path[2] == '\\');
  const bool windowsStyle = drivePath || startsWith(path, "\\\\");
  if (!windowsStyle && path.find('\\') != std::string::npos) return failWith(portabilityMessage());

  // Both separators count here, so "a\..\b" and "a/../b" both fail. A segment must be exactly
  // "..", so "..a" and "a.." pass.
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

  // Starting at offset 2 skips the drive colon, so "C:\a.txt" passes while "C:\a:b" fails on its
  // second colon.
  const std::string_view examined = std::string_view(path).substr(drivePath ? 2 : 0);
  if (examined.find_first_of("<>:\"|?*") != std::string_view::npos) {
    return failWith(windowsStyle ? windowsCharacterMessage() : portabilityMessage());
  }

  // Every byte below 0x20, tab and newline included, fails; UTF-8 bytes of 0x80 and above are
  // allowed.
  if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return failWith(CONTROL_IN_PATH);
  }

  // Matched case-insensitively on the raw text, so "%2E%2e" and "%2F" fail even though nothing
  // here decodes them.
  const std::string lowered = lowerAscii(raw);
  if (lowered.find("%2e%2e") != std::string::npos || lowered.find("%2f") != std::string::npos) {
    return failWith(TRAVERSAL);
  }

  // Length is the last check, so a long path with a forbidden character reports the character
  // instead.
  if (utf16Length(raw) > MAX_FILE_PATH_LENGTH) return failWith(TOO_LONG);
  return {};
}

// True when the typed path holds "%2e%2e" or "%2f" in any letter case, which resolving ".." by
// name could otherwise take out of the path before the rule sees it.
bool hidesTraversal(std::string_view path) {
  const std::string lowered = lowerAscii(path);
  return lowered.find("%2e%2e") != std::string::npos || lowered.find("%2f") != std::string::npos;
}

Status validateTypedFilePath(std::string_view typed) {
  // An empty path goes straight to the rule, so it fails with the required-path message rather
  // than whatever resolving it would give.
  if (typed.empty()) return validateFilePath(typed);
  // Resolved by name only, for the check: the file opened is still the typed path, so the system
  // resolves it exactly as it would for any other program. Only a literal ".." is resolved; an
  // encoded one is refused as before, also where a following ".." would have removed it.
  std::error_code ec;
  // When absolute() fails, the typed text is checked as it stands. From the working folder
  // /home/u, "../letters/a.json" normalises to "/home/letters/a.json", which has no ".." segment
  // and passes.
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(std::string(typed)), ec);
  Status check = validateFilePath(ec ? std::string(typed) : absolute.lexically_normal().string());
  if (!check) return check;
  // This runs only after the rule passed, so other failures keep their own messages. It is needed
  // because normalising "a/%2e%2e/../b" gives "a/b": the encoded segment is dropped together with
  // the ".." after it.
  if (hidesTraversal(typed)) return fail(TRAVERSAL);
  return check;
}

}  // namespace linewright::document
