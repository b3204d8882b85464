#include "document/template_flows.h"

#include <functional>
#include <new>

#include "document/atomic_file.h"
#include "document/file_checks.h"
#include "document/json_text_io.h"
#include "document/regular_file.h"
#include "document/template_file.h"

namespace linewright::document {
namespace {

DialogFilter templateFilter() { return DialogFilter{TEMPLATE_FILTER_NAME, {"json"}}; }

std::string pathError(const PathCheck& check) { return check.error.empty() ? "Invalid file path" : check.error; }

}  // namespace

FlowError FlowError::cancellation(std::string message) {
  return FlowError{Kind::Cancellation, std::move(message), {}};
}

FlowError FlowError::operation(const std::string& operation, std::string cause) {
  return FlowError{Kind::Operation, "Failed to " + operation + ": " + cause, std::move(cause)};
}

Status writeTemplateFile(const std::string& path, const std::string& text) {
  const PathCheck check = validateFilePath(path);
  if (!check.valid) return fail(pathError(check));
  if (Status written = writeFileAtomically(path, text); !written) {
    return fail("Failed to write template file: " + written.error());
  }
  return {};
}

namespace {

// Checks the path, then lets `write` hand the text to the file piece by piece.
Status writeTextPieces(const std::string& path,
                       const std::function<void(const std::function<void(std::string_view)>&)>& write) {
  const PathCheck check = validateFilePath(path);
  if (!check.valid) return fail(pathError(check));
  // A full disk or a crash midway leaves the previous file as it was: the text goes to a
  // temporary file that replaces the old one only once it is complete.
  AtomicFile out;
  if (Status opened = out.open(path); !opened) return fail("Failed to write template file: " + opened.error());
  write([&out](std::string_view piece) { out.write(piece); });
  if (Status committed = out.commit(); !committed) {
    return fail("Failed to write template file: " + committed.error());
  }
  return {};
}

}  // namespace

Status writeTemplateFile(const std::string& path, const nlohmann::ordered_json& preset) {
  return writeTextPieces(path, [&preset](const auto& sink) { writeJsonText(preset, sink); });
}

Status writeTemplateFile(const std::string& path, const TemplateDocument& document) {
  return writeTextPieces(path, [&document](const auto& sink) { writeTemplateText(document, sink); });
}

Result<TemplateDocument> openTemplateFile(const std::string& path, PathSource source) {
  const PathCheck check = source == PathSource::Typed ? validateTypedFilePath(path) : validateFilePath(path);
  if (!check.valid) return fail(pathError(check));
  auto text = readRegularFile(path, MAX_TEMPLATE_FILE_BYTES, "template file");
  if (!text) return fail("Failed to read template file: " + text.error());
  try {
    return decodeTemplateText(text->view());
  } catch (const std::bad_alloc&) {
    // The text fitted but its document does not: say so rather than end the program.
    return fail("Failed to read template file: " + path + ": not enough memory to open it");
  }
}

FlowResult<FlowDone> saveTemplate(const TemplateDocument& document, FileDialogs& dialogs) {
  const auto path = dialogs.saveFile(templateFilter(), DEFAULT_PRESET_FILENAME);
  if (!path) return FlowError::cancellation("Template save was cancelled by user");
  if (const Status written = writeTemplateFile(*path, document); !written) {
    return FlowError::operation("save template", written.error());
  }
  return FlowDone{};
}

FlowResult<TemplateDocument> loadTemplate(FileDialogs& dialogs) {
  const std::vector<std::string> paths = dialogs.openFiles(templateFilter(), false);
  if (paths.size() != 1 || paths.front().empty()) {
    return FlowError::cancellation("Template load was cancelled by user");
  }
  auto document = openTemplateFile(paths.front());
  if (!document) return FlowError::operation("load template", document.error());
  return std::move(document).value();
}

}  // namespace linewright::document
