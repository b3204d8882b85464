/*
 * ApplicationScope stores the program's arguments in file-level globals so that
 * ensureGuiApplication can later hand them to the picture module's application. A null g_argv
 * means no scope is active, and the call then does nothing. templateNeedsFonts searches a
 * template's qr_codes for a logo_vector_data string in which svgMayHoldText finds a text tag, so
 * callers start the application only in that case.
 */
#include "cli/gui_application.h"

#include <nlohmann/json.hpp>

#include "src/image/gui_imaging.h"
#include "src/log/log.h"

namespace linewright::cli {
namespace {

int g_argc = 0;
char** g_argv = nullptr;

}  // namespace

ApplicationScope::ApplicationScope(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

ApplicationScope::~ApplicationScope() {
  // The application is released only when loadedGuiImaging returns a module, and g_argv is cleared
  // so that any later ensureGuiApplication call does nothing.
  if (engine::GuiImaging* imaging = engine::loadedGuiImaging()) imaging->releaseApplication();
  g_argv = nullptr;
}

void ensureGuiApplication() {
  if (!g_argv) return;
  // The application lives in the picture module, which brings Qt Gui; loaded only now.
  auto imaging = engine::guiImaging();
  if (!imaging) {
    // Drawing then fails with the same reason, which the command reports.
    log::warn("linewright::cli", "the graphical application for SVG text cannot be made",
              {log::field("reason", imaging.error())});
    return;
  }
  (*imaging)->ensureApplication(g_argc, g_argv);
}

bool svgMayHoldText(std::string_view svg) {
  for (std::size_t at = svg.find("text"); at != std::string_view::npos; at = svg.find("text", at + 1)) {
    // A match at offset 0 has nothing before it. A "text" preceded by any character other than '<'
    // or ':', as in "context", is skipped.
    if (at == 0) continue;
    const char before = svg[at - 1];
    if (before == '<' || before == ':') return true;  // <text, <textArea, <svg:text
  }
  return false;
}

bool templateNeedsFonts(const nlohmann::json& templateJson) {
  if (!templateJson.is_object()) return false;
  const auto codes = templateJson.find("qr_codes");
  if (codes == templateJson.end() || !codes->is_array()) return false;
  for (const auto& code : *codes) {
    if (!code.is_object()) continue;
    const auto options = code.find("options");
    if (options == code.end() || !options->is_object()) continue;
    const auto svg = options->find("logo_vector_data");
    if (svg != options->end() && svg->is_string() && svgMayHoldText(svg->get_ref<const std::string&>())) return true;
  }
  return false;
}

}  // namespace linewright::cli
