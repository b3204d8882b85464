// One QR code, one set of options: what a code read from a template file holds is what the QR
// editor shows and writes back, what undo and redo bring back and what the PDF is built from,
// whatever the file left out or spelled in another way. A code added from the palette has the
// defaults the editor starts from.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "document/payload_conversion.h"
#include "document/qr_options.h"
#include "document/template_file.h"
#include "ui/shell/shell.h"

using namespace linewright::ui;
namespace doc = linewright::document;
namespace engine = linewright::engine;
using json = nlohmann::json;

namespace {

json fileWithCode(const json& changes) {
  json options{{"data", "https://example.org/letters"},
               {"size", 180},
               {"foreground_color", {0, 0, 0}},
               {"background_color", {255, 255, 255}},
               {"error_correction", "M"},
               {"shape", "square"}};
  options.update(changes);
  return json{{"version", "1.0"},
              {"template",
               {{"lineSpacing", 10},
                {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}},
                {"qrCodeElements", json::array({{{"type", "qr"},
                                                 {"id", "code-1"},
                                                 {"options", options},
                                                 {"position", {{"x", 10}, {"y", 10}}}}})}}},
              {"metadata", {{"created", "2025-01-31T09:15:00.000Z"}}}};
}

struct Case {
  const char* what;
  json changes;  // over a plain code on white
  const char* shape;
  double transparency;
  const char* corner;
};

const Case CASES[] = {
    {"nothing optional, shape \"circles\"", {{"shape", "circles"}}, "circle", 100, "square"},
    {"a grey background without transparency", {{"background_color", {240, 240, 240}}}, "square", 0, "square"},
    {"transparency and corner style given", {{"transparency", 40}, {"corner_style", "rounded"}}, "square", 40, "rounded"},
    {"a corner style in capitals", {{"corner_style", "DIAMOND"}}, "square", 100, "diamond"},
    {"an unknown corner style", {{"corner_style", "star"}}, "square", 100, "square"},
    {"a gradient at level H",
     {{"error_correction", "H"},
      {"foreground_gradient", {{"start_color", {10, 20, 30}}, {"end_color", {40, 50, 60}}, {"direction", "diagonal"}}}},
     "square", 100, "square"},
};

}  // namespace

TEST(QrOptionPaths, AFileCodeKeepsOneSetOfOptionsThroughEditorHistoryAndExport) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    // Opened from a file.
    const auto opened = doc::decodeTemplateText(fileWithCode(c.changes).dump());
    ASSERT_TRUE(opened.ok()) << opened.error();
    const doc::QRCodeOptions fromFile = opened->qrCodeElements.at(0).options;
    EXPECT_EQ(engine::moduleShapeName(fromFile.shape), c.shape);
    EXPECT_EQ(fromFile.transparency, c.transparency);
    ASSERT_TRUE(fromFile.corner_style.has_value());
    EXPECT_EQ(engine::cornerStyleName(*fromFile.corner_style), c.corner);

    // Selected in the editor: what it shows is what the shell remembers, and writing it back
    // changes nothing in the code.
    Shell shell;
    shell.replaceDocument(*opened);
    ASSERT_EQ(shell.selection(), (Selection{ElementKind::Qr, 0}));
    const doc::QROptions shown = doc::convertElementOptionsToQROptions(shell.document().qrCodeElements[0].options);
    EXPECT_EQ(shell.uiState().qrOptions, shown);
    shell.handleQROptionsChange(shown);
    EXPECT_EQ(shell.document().qrCodeElements[0].options, fromFile);

    // Brought back by undo and redo around another change.
    shell.handleUpdateQRPosition(0, 30, 40);
    shell.undo();
    EXPECT_EQ(shell.document().qrCodeElements[0].options, fromFile);
    shell.redo();
    EXPECT_EQ(shell.document().qrCodeElements[0].options, fromFile);
    EXPECT_EQ(shell.document().qrCodeElements[0].position.x, 30);

    // Exported: the PDF is built from the same values.
    const auto payload = doc::convertTemplateToBackend(doc::buildTemplatePayload(shell.document()));
    ASSERT_TRUE(payload.ok()) << payload.error();
    const auto& sent = payload->qr_codes.at(0).options;
    EXPECT_EQ(sent.shape, c.shape);
    EXPECT_EQ(sent.transparency, std::optional<std::uint8_t>(std::uint8_t(c.transparency)));
    EXPECT_EQ(sent.corner_style, std::optional<std::string>(c.corner));
    EXPECT_EQ(sent.error_correction, engine::qrLevelName(fromFile.error_correction));
    EXPECT_EQ(sent.size, 180u);
  }
}

TEST(QrOptionPaths, APaletteCodeHasTheDefaultsTheEditorStartsFrom) {
  Shell shell;
  shell.handleAddQR();
  const doc::QRCodeOptions added = shell.document().qrCodeElements.at(0).options;
  EXPECT_EQ(added, doc::newQRCodeOptions());
  EXPECT_EQ(added.size, doc::DEFAULT_QR_SIZE);
  EXPECT_EQ(added.transparency, doc::DEFAULT_TRANSPARENCY_WHITE);
  EXPECT_EQ(added.corner_style, doc::CornerStyle::Square);
  // The editor shows it as the remembered options of a new window, and writes back the same code.
  EXPECT_EQ(doc::convertElementOptionsToQROptions(added), doc::initialQROptions());
  shell.handleQROptionsChange(doc::convertElementOptionsToQROptions(added));
  EXPECT_EQ(shell.document().qrCodeElements.at(0).options, added);
}
