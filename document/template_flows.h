#pragma once
// Opening and saving template files once their path is known, and the record of how a file or
// export flow ended without its result.

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "document/template_document.h"
#include "src/core/result.h"

namespace linewright::document {

// How a file or export flow ended without its result: cancelled (a dialog closed without a choice,
// on which the flow ends silently), or an operation that failed with the underlying message.
struct FlowFailure {
  bool cancelled = false;
  std::string operation;  // "save template", "load template", "export PDF"; empty: the message stands alone
  std::string message;    // the underlying message, or the cancellation's own text

  // What is shown and logged: "Failed to {operation}: {message}", or the message alone.
  std::string text() const { return operation.empty() ? message : "Failed to " + operation + ": " + message; }
  // "Operation was cancelled by user" unless the flow names its own ("Template save was cancelled by user").
  static FlowFailure cancellation(std::string message = "Operation was cancelled by user") {
    return FlowFailure{true, {}, std::move(message)};
  }
  static FlowFailure failed(std::string operation, std::string message) {
    return FlowFailure{false, std::move(operation), std::move(message)};
  }
};

inline constexpr const char* TEMPLATE_FILTER_NAME = "Template Preset";
// Largest template file opened, in bytes (256 MiB): room for well over ten 10 MB images, whose
// base64 text is 13.4 MB each. A larger file is refused before it is read.
inline constexpr std::uint64_t MAX_TEMPLATE_FILE_BYTES = 256ull * 1024 * 1024;

// Where a path comes from: a file dialog, or typed by a person (the command line), whose
// relative paths and ".." are resolved against the working folder before the path rule is checked.
enum class PathSource { Dialog, Typed };

// The open flow after the dialog: path check, read, parse, structure check, decoding.
// Failure: the unwrapped message (e.g. "Invalid template preset file format"); reading
// failures name the file: "Failed to read template file: {path}: {reason}", the reason
// being the system's, "this is a folder, not a template file" (also a pipe, a device), the
// size bound or the lack of memory. Only a regular file is read; a pipe is never waited on.
Result<TemplateDocument> openTemplateFile(const std::string& path, PathSource source = PathSource::Dialog);
// The save flow after the dialog: path check, then the text replaces any file at `path` in one
// step (temporary file and rename); a failure leaves the earlier file as it was.
Status writeTemplateFile(const std::string& path, const std::string& text);
// The same, writing the serialised preset's text piece by piece.
Status writeTemplateFile(const std::string& path, const nlohmann::ordered_json& preset);
// The same for the document's template file (the metadata's time is now), image bytes encoded
// while they are written: no text of the whole file is held in memory.
Status writeTemplateFile(const std::string& path, const TemplateDocument& document);

}  // namespace linewright::document
