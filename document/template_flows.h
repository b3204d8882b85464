#pragma once
// Saving and opening template files through the platform's file dialogs. The dialogs are
// an interface so the window plugs in the real ones and tests plug in scripted ones.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/template_document.h"
#include "src/core/result.h"

namespace linewright::document {

struct DialogFilter {
  std::string name;                     // "Template Preset"
  std::vector<std::string> extensions;  // {"json"}
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or none when the dialog was closed without a choice.
  virtual std::optional<std::string> saveFile(const DialogFilter& filter, const std::string& proposedName) = 0;
  // The chosen paths (empty when closed without a choice).
  virtual std::vector<std::string> openFiles(const DialogFilter& filter, bool multiple) = 0;
};

// How a file or export flow failed: a cancellation (the flow ends silently) or an
// operation error "Failed to {operation}: {message}" carrying the underlying message as its cause.
struct FlowError {
  enum class Kind { Cancellation, Operation };
  Kind kind = Kind::Operation;
  std::string message;
  std::string cause;  // the unwrapped message; empty for cancellations

  bool cancelled() const { return kind == Kind::Cancellation; }
  static FlowError cancellation(std::string message = "Operation was cancelled by user");
  // Wraps `cause` as "Failed to {operation}: {cause}".
  static FlowError operation(const std::string& operation, std::string cause);
};

template <class T>
using FlowResult = std::variant<T, FlowError>;
struct FlowDone {};

inline constexpr const char* TEMPLATE_FILTER_NAME = "Template Preset";
// Largest template file opened, in bytes (256 MiB): room for well over ten 10 MB images, whose
// base64 text is 13.4 MB each. A larger file is refused before it is read.
inline constexpr std::uint64_t MAX_TEMPLATE_FILE_BYTES = 256ull * 1024 * 1024;

// Writes the serialised document to the path chosen in the save dialog.
// Errors: cancellation "Template save was cancelled by user"; "Failed to save template: {message}".
FlowResult<FlowDone> saveTemplate(const TemplateDocument& document, FileDialogs& dialogs);
// Lets the user choose one file and decodes it; the live document is untouched by this call.
// Errors: cancellation "Template load was cancelled by user"; "Failed to load template: {message}".
FlowResult<TemplateDocument> loadTemplate(FileDialogs& dialogs);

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
