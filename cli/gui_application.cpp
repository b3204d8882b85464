#include "cli/gui_application.h"

#include <QGuiApplication>
#include <memory>

#include <nlohmann/json.hpp>

namespace linewright::cli {
namespace {

int g_argc = 0;
char** g_argv = nullptr;
std::unique_ptr<QGuiApplication> g_app;

}  // namespace

ApplicationScope::ApplicationScope(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

ApplicationScope::~ApplicationScope() {
  g_app.reset();
  g_argv = nullptr;
}

void ensureGuiApplication() {
  if (g_app || QCoreApplication::instance() || !g_argv) return;
  // The offscreen platform opens no window and needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  g_app = std::make_unique<QGuiApplication>(g_argc, g_argv);
}

bool svgMayHoldText(std::string_view svg) {
  for (std::size_t at = svg.find("text"); at != std::string_view::npos; at = svg.find("text", at + 1)) {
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
