#include "document/template_flows.h"

#include <functional>
#include <new>

#include "document/atomic_file.h"
#include "document/file_checks.h"
#include "document/json_text_io.h"
#include "document/regular_file.h"
#include "document/template_file.h"

namespace linewright::document {

Status writeTemplateFile(const std::string& path, const std::string& text) {
  if (Status check = validateFilePath(path); !check) return check;
  if (Status written = writeFileAtomically(path, text); !written) {
    return fail("Failed to write template file: " + written.error());
  }
  return {};
}

namespace {

// Checks the path, then lets `write` hand the text to the file piece by piece.
Status writeTextPieces(const std::string& path,
                       const std::function<void(const std::function<void(std::string_view)>&)>& write) {
  if (Status check = validateFilePath(path); !check) return check;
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
  const Status check = source == PathSource::Typed ? validateTypedFilePath(path) : validateFilePath(path);
  if (!check) return fail(check.error());
  auto text = readRegularFile(path, MAX_TEMPLATE_FILE_BYTES, "template file");
  if (!text) return fail("Failed to read template file: " + text.error());
  try {
    return decodeTemplateText(text->view());
  } catch (const std::bad_alloc&) {
    // The text fitted but its document does not: say so rather than end the program.
    return fail("Failed to read template file: " + path + ": not enough memory to open it");
  }
}

}  // namespace linewright::document
