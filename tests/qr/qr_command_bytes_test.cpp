// generate_qr_code answers with the same PNG bytes since the renderer draws into a raster and
// only the command encodes PNG: the SHA-256 of each file below was taken from the command line
// of the build before that change, for codes whose corner style was already the square one.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "src/commands/command_router.h"
#include "src/commands/qr_command.h"
#include "src/log/log.h"

namespace linewright::engine {
namespace {

// A 6 x 4 RGBA PNG of six colours, some half or fully transparent.
const std::vector<std::uint8_t> LOGO{
    137, 80,  78,  71,  13,  10,  26,  10,  0,   0,   0,   13,  73,  72,  68,  82,  0,   0,   0,   6,   0,   0,   0,
    4,   8,   6,   0,   0,   0,   173, 4,   78,  67,  0,   0,   0,   41,  73,  68,  65,  84,  120, 156, 109, 200, 65,
    1,   0,   48,  12,  132, 48,  148, 160, 117, 242, 206, 21,  51,  208, 60,  195, 52,  231, 211, 5,   80,  68,  141,
    43,  167, 113, 165, 243, 113, 165, 174, 15,  157, 22,  45,  53,  66,  128, 163, 12,  0,   0,   0,   0,   73,  69,
    78,  68,  174, 66,  96,  130};

// Six option sets go through the registered command, and the SHA-256 of each returned PNG must
// equal the digest in the table, so any change to the encoded bytes fails, even one that draws the
// same picture. The cases cover all four error-correction levels, six module shapes, three
// gradient directions, a logo, and partial and full transparency.
TEST(GenerateQrCode, PngBytesAreThoseOfTheRendererBeforeItDrewIntoARaster) {
  // Options are kept as JSON text and parsed per case; the digest is lowercase hex, the form
  // toHex() produces.
  const struct Case {
    const char* options;
    const char* sha256;
  } cases[] = {
      {R"({"data": "https://example.com/golden", "size": 200, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255], "error_correction": "M", "shape": "square"})",
       "1e10de26ba5fe89cc6bbc34ecfa8a894979bd370dd81f9e0599adbf930138097"},
      {R"({"data": "golden dots with a gradient", "size": 333, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255], "error_correction": "H", "shape": "dots", "corner_style": "square", "foreground_gradient": {"start_color": [10, 60, 20], "end_color": [60, 10, 90], "direction": "diagonal"}})",
       "2fd457519b579b2582e3d06fe3e934913f49a007ed57c53869c47449f44d2084"},
      {R"({"data": "logo and half see-through", "size": 100, "foreground_color": [0, 0, 0], "background_color": [250, 240, 200], "error_correction": "Q", "shape": "rounded", "logo_data": "LOGO", "logo_size_ratio": 0.25, "transparency": 50})",
       "8a3cb5b1785102222d0345f340c48f34e0a9c5d07aa9ba307d0d76d6bfb982a6"},
      {R"({"data": "circles, horizontal gradient, fully see-through", "size": 500, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255], "error_correction": "L", "shape": "circle", "foreground_gradient": {"start_color": [200, 0, 0], "end_color": [0, 0, 200], "direction": "horizontal"}, "transparency": 100})",
       "7d5260c129f263699e3a40b3fae6c17e36dc3f6e64b6a65259d2659f091b7a59"},
      {R"({"data": "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "size": 50, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255], "error_correction": "M", "shape": "squircle"})",
       "bc2a7e54816df8a4f8d39839611b1528ded92e7615dc08f427471a90980f9249"},
      {R"({"data": "Diamond modules, vertical gradient, logo", "size": 290, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255], "error_correction": "H", "shape": "diamond", "logo_data": "LOGO", "logo_size_ratio": 0.4, "foreground_gradient": {"start_color": [0, 0, 0], "end_color": [90, 90, 90], "direction": "vertical"}})",
       "5b1ff05c878e3d4c339972014079b97cceb562d1435fa98a20a96efccdd26d14"},
  };
  // Every log record of the run goes to a callback that does nothing, so the command's logging
  // prints nothing while the cases run.
  log::setCaptureForTesting([](const log::Record&) {});
  CommandRouter router;
  registerQrCommand(router);
  for (const Case& c : cases) {
    nlohmann::json options = nlohmann::json::parse(c.options);
    // The JSON text carries the string "LOGO" only as a marker; it is swapped for the LOGO bytes,
    // which nlohmann::json stores as an array of numbers.
    if (options.contains("logo_data")) options["logo_data"] = LOGO;
    const CommandResult result = router.invokeAndWait("generate_qr_code", {{"options", options}});
    ASSERT_TRUE(result.ok()) << result.error();
    // A successful answer is a JSON binary value holding the PNG file, not an array or a string.
    ASSERT_TRUE(result->is_binary());
    const auto& png = result->get_binary();
    // QCryptographicHash takes a QByteArray, so the bytes are copied into one; the qsizetype cast
    // matches Qt's size type.
    const QByteArray bytes(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    // The case's data string is streamed with a failure so the message tells which case changed.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), c.sha256)
        << options.at("data");
  }
  log::setCaptureForTesting(nullptr);
}

}  // namespace
}  // namespace linewright::engine
