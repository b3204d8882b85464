#include "document/template_flows.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

#include "document/atomic_file.h"
#include "document/file_checks.h"
#include "document/json_text_io.h"
#include "document/template_file.h"

namespace linewright::document {
namespace {

DialogFilter templateFilter() { return DialogFilter{TEMPLATE_FILTER_NAME, {"json"}}; }

std::string pathError(const PathCheck& check) { return check.error.empty() ? "Invalid file path" : check.error; }

// A file's contents, read without first zero-filling a buffer of its size.
struct FileText {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

std::string megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", bytes / (1024.0 * 1024.0));
  return text;
}

// Failure: "{path}: {reason}", the reason being the system's, the size bound or the lack of memory.
Result<FileText> readTextFile(const std::string& path) {
  const auto failure = [&path](const std::string& reason) { return fail(path + ": " + reason); };
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return failure(std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) return failure(std::strerror(errno));
  if (static_cast<std::uint64_t>(size) > MAX_TEMPLATE_FILE_BYTES) {
    return failure("the file holds " + megabytes(double(size)) + " MB, more than the " +
                   std::to_string(MAX_TEMPLATE_FILE_BYTES / (1024 * 1024)) + " MB a template file may hold");
  }
  FileText text;
  try {
    text.data.reset(new char[static_cast<std::size_t>(size) + 1]);
  } catch (const std::bad_alloc&) {
    return failure("not enough memory to read " + megabytes(double(size)) + " MB");
  }
  text.size = static_cast<std::size_t>(size);
  in.seekg(0);
  if (!in.read(text.data.get(), size)) return failure(in.eof() ? "unexpected end of file" : std::strerror(errno));
  return text;
}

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

Result<TemplateDocument> openTemplateFile(const std::string& path) {
  const PathCheck check = validateFilePath(path);
  if (!check.valid) return fail(pathError(check));
  auto text = readTextFile(path);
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
