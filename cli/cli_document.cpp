#include "cli/cli_document.h"
#include "cli/cli_messages.h"
#include "cli/cli_output.h"
#include "cli/gui_application.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "document/builtin_presets.h"
#include "document/file_checks.h"
#include "document/page_change.h"
#include "document/payload_conversion.h"
#include "document/script_detection.h"
#include "document/template_file.h"
#include "document/template_flows.h"
#include "document/validation.h"
#include "src/commands/command_router.h"
#include "src/core/display_text.h"
#include "src/core/out_of_memory.h"
#include "src/log/log.h"
#include "src/pdf/generator/page_budget.h"
#include "src/pdf/generator/qr_in_place_verdict.h"
#include "src/pdf/text/text_layout.h"
#include "src/qr/qr_scan_verdict.h"
#include "src/qr/qr_style.h"

namespace linewright::cli {
namespace {

constexpr const char* LOG_TARGET = "linewright::cli";

int failWith(const std::string& message) {
  printError(message);
  return 1;
}

// Splits "NAME [-o FILE]" style arguments ("-o -": standard output); false (with `why`) on anything else.
bool readArgs(const std::vector<std::string>& args, std::string& positional, std::string& out, std::string& why) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--out") {
      if (i + 1 >= args.size()) {
        why = args[i] + " needs a file name";
        return false;
      }
      out = args[++i];
    } else if (positional.empty() && !args[i].starts_with("-")) {
      positional = args[i];
    } else {
      why = "Unexpected argument: " + args[i];
      return false;
    }
  }
  return true;
}

// A file is written beside the target and renamed over it, so a failure midway keeps the earlier
// file; a pipe or device is written as it is; "-" is standard output.
Result<WrittenOutput> writeBytes(const std::string& path, const void* data, std::size_t size) {
  if (path != STANDARD_OUTPUT_NAME) {
    if (Status check = document::validateTypedFilePath(path); !check) return fail(check.error());
  }
  return writeOutput(path, {static_cast<const char*>(data), size});
}

// A warning line for every code of the page that will not scan where it stands. The checks draw at
// most as many pixels as a page's pictures may (thousands of codes would otherwise take hours);
// the codes left over are named in one line.
void warnAboutUnscannableCodes(const engine::TemplateData& data) {
  std::uint64_t allowance = engine::pdf::PAGE_DRAWN_PIXELS;
  for (std::size_t i = 0; i < data.qr_codes.size(); ++i) {
    const auto& options = data.qr_codes[i].options;
    auto verdict = engine::qr_scan_verdict_in_place(data, i, std::nullopt, &allowance);
    if (!verdict && verdict.error() == engine::QR_SCAN_ALLOWANCE_SPENT) {
      std::fprintf(stderr,
                   "Warning: QR codes %zu to %zu were not checked for scanning: checking them would draw more than "
                   "%llu million pixels\n",
                   i + 1, data.qr_codes.size(),
                   static_cast<unsigned long long>(engine::pdf::PAGE_DRAWN_PIXELS / 1'000'000));
      return;
    }
    if (!verdict || verdict->outcome == engine::QrScanOutcome::Scans) continue;  // a failure is the build's to report
    std::fprintf(stderr, "Warning: %s: %s\n", engine::qrCodeLabel(i + 1, options.data).c_str(),
                 engine::qrScanVerdictText(verdict.value()).c_str());
  }
}

// A warning line for every text (and the watermark) with characters no font of its chain can
// show: they are left out of the page.
void warnAboutUnprintableText(const engine::TemplateData& data) {
  const auto report = [](const std::string& what, const std::string& font, const std::string& text) {
    auto missing = engine::pdf::unprintableCharacters(font, text);
    if (!missing || missing->empty()) return;  // a failure is the build's to report
    std::fprintf(stderr, "Warning: %s (\"%s\"): %s\n", what.c_str(), engine::leadingCharacters(text, 30).c_str(),
                 engine::pdf::unprintableWarning(engine::pdf::fontLabelFor(font), *missing).c_str());
  };
  for (std::size_t i = 0; i < data.text_elements.size(); ++i) {
    report("Text element " + std::to_string(i + 1), data.text_elements[i].font, data.text_elements[i].text);
  }
  if (data.watermark) report("Watermark", "Helvetica", data.watermark->text);
}

// "a4, letter, legal, a5, b5".
std::string pageSizeChoices() {
  std::string out;
  for (const engine::PageSize size : engine::PAGE_SIZES) out += (out.empty() ? "" : ", ") + std::string(engine::pageSizeName(size));
  return out;
}

// The document moved onto paper of size `size`, with a warning for each element moved inside the
// new content area.
document::TemplateDocument onPaper(document::TemplateDocument doc, engine::PageSize size) {
  document::PageSizeChange change = document::changePageSize(std::move(doc), size);
  for (const document::MovedElement& moved : change.moved) {
    const char* kind = moved.ref.kind == document::ElementKind::Qr     ? "QR code"
                       : moved.ref.kind == document::ElementKind::Text ? "Text element"
                                                                       : "Image";
    std::fprintf(stderr, "Warning: %s %zu would lie outside the content area on %s paper; it was moved inside\n", kind,
                 moved.index + 1, std::string(engine::pageSizeName(size)).c_str());
  }
  return std::move(change.document);
}

std::string defaultPdfPath(const std::string& templatePath) {
  const auto slash = templatePath.find_last_of('/');
  const auto dot = templatePath.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return templatePath.substr(0, dot) + ".pdf";
  return templatePath + ".pdf";
}

// The rest of render once the template is open: the warnings, the build and the file. The
// document is handed on step by step and each step's copy let go, so a large template is not held
// several times over while its PDF is built.
int renderDocument(document::TemplateDocument doc, const std::string& outPath) {
  // The window asks before opening such a file; here the file is rendered and the lengths reported.
  for (const auto& issue : document::validateQRCodeLengths(doc.qrCodeElements).issues) {
    std::fprintf(stderr, "Warning: QR code (%s): %zu chars (limit: %zu)\n", engine::qrLevelName(issue.level).data(),
                 issue.length, issue.maxLength);
  }

  auto exportTemplate = std::make_unique<document::ExportTemplate>(document::buildTemplatePayload(std::move(doc)));
  for (const auto& warning : document::validateFontRequirements(*exportTemplate)) {
    log::warn(LOG_TARGET, "[PDF Generation] " + warning);
  }
  auto data = document::convertTemplateToBackend(*exportTemplate);
  exportTemplate.reset();
  if (!data) return failWith(document::FlowFailure::failed("export PDF", data.error()).text());

  // The checks judge each code where it stands, so they see the whole page before it is let go.
  warnAboutUnscannableCodes(*data);
  warnAboutUnprintableText(*data);
  nlohmann::json payload = engine::toJson(*data);
  data = engine::TemplateData{};
  if (templateNeedsFonts(payload)) ensureGuiApplication();
  auto result = engine::engineRouter().invokeAndWait("generate_pdf", {{"template", std::move(payload)}});
  if (!result) return failWith(document::FlowFailure::failed("export PDF", result.error()).text());
  if (!result->is_binary()) return failWith("Failed to export PDF: the engine answered without PDF bytes");
  const auto& bytes = result->get_binary();
  const auto written = writeBytes(outPath, bytes.data(), bytes.size());
  if (!written) return failWith(document::FlowFailure::failed("export PDF", written.error()).text());
  std::fprintf(stderr, "%s\n", wroteLine(*written, bytes.size()).c_str());
  return 0;
}

}  // namespace

int runRender(const std::vector<std::string>& args) {
  constexpr const char* USAGE = "Usage: linewright-cli render TEMPLATE.json [-o OUT.pdf] [--page-size SIZE]";
  std::string templatePath, outPath, why;
  std::optional<std::string> sizeName;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--page-size") {
      if (i + 1 >= args.size()) return failWith("--page-size needs a size (" + pageSizeChoices() + ")\n" + USAGE);
      sizeName = args[++i];
    } else if (args[i].starts_with("--page-size=")) {
      sizeName = args[i].substr(std::string_view("--page-size=").size());
    } else {
      rest.push_back(args[i]);
    }
  }
  if (!readArgs(rest, templatePath, outPath, why) || templatePath.empty()) {
    return failWith((why.empty() ? std::string() : why + "\n") + USAGE);
  }
  std::optional<engine::PageSize> pageSize;
  if (sizeName) {
    pageSize = engine::pageSizeFromName(*sizeName);
    if (!pageSize) {
      return failWith("Unknown page size " + engine::displayQuoted(*sizeName, 40) + " (expected one of " +
                      pageSizeChoices() + ")");
    }
  }
  if (outPath.empty()) outPath = defaultPdfPath(templatePath);
  // Before any work: a PDF written over its own template would destroy it.
  if (const Status distinct = refuseInputAsOutput(outPath, templatePath, "the template file being rendered", "-o");
      !distinct) {
    return failWith(document::FlowFailure::failed("export PDF", distinct.error()).text());
  }

  auto opened = document::openTemplateFile(templatePath, document::PathSource::Typed);
  if (!opened) return failWith(document::FlowFailure::failed("load template", opened.error()).text());
  try {
    if (pageSize) return renderDocument(onPaper(std::move(opened).value(), *pageSize), outPath);
    return renderDocument(std::move(opened).value(), outPath);
  } catch (const std::bad_alloc&) {
    return failWith(document::FlowFailure::failed("export PDF", notEnoughMemory("build the PDF")).text());
  }
}

int runPresets(const std::vector<std::string>& args) {
  if (!args.empty()) return failWith("Usage: linewright-cli presets");
  for (const auto& name : document::getBuiltinPresetNames()) {
    const auto meta = document::getPresetMetadata(name);
    std::printf("%-10s %s\n", name.c_str(), meta ? meta->description.c_str() : "");
  }
  return 0;
}

int runPreset(const std::vector<std::string>& args) {
  std::string name, outPath, why;
  if (!readArgs(args, name, outPath, why) || name.empty()) {
    return failWith((why.empty() ? std::string() : why + "\n") + "Usage: linewright-cli preset NAME [-o FILE.json]");
  }
  const auto preset = document::builtinPresetJson(name);
  if (!preset) return failWith("Preset \"" + name + "\" not found");
  const std::string text = document::templateFileText(*preset);
  if (outPath.empty()) {
    std::printf("%s\n", text.c_str());
    return 0;
  }
  if (const auto written = writeBytes(outPath, text.data(), text.size()); !written) return failWith(written.error());
  return 0;
}

}  // namespace linewright::cli
