/*
 * Tests the generate_qr_code command as registered on a CommandRouter: its binary answer is the
 * renderer's PNG and scans back to the data, logo ratio, byte and dimension limits are refused
 * with exact messages in a fixed order, renderer errors pass through, completion is logged only
 * when the worker ran, argument errors name the key, and the command-line program writes the same
 * PNG. run and errorOf build a new router for each call, so the cases share no router state.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "qr/qr_test_support.h"
#include "src/commands/command_router.h"
#include "src/commands/qr_command.h"
#include "src/log/log.h"
#include "src/payload/payload_reader.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

using testing::qrOptions;
using testing::solidPng;

// Options are turned into JSON with toJson and passed under the "options" key, which
// ArgumentErrorsNameTheKey shows the command requires.
CommandResult run(const QRCodeOptions& o) {
  CommandRouter router;
  registerQrCommand(router);
  return router.invokeAndWait("generate_qr_code", {{"options", toJson(o)}});
}

std::string errorOf(const QRCodeOptions& o) {
  const CommandResult r = run(o);
  return r.ok() ? std::string("(no error)") : r.error();
}

// The ratio follows with two decimals, as in "0.00" and "-1.00".
const std::string NOT_POSITIVE = "Logo size ratio must be greater than 0, but got ";
// This prefix continues with the level's upper bound in percent, the level as given and the ratio
// as given.
const std::string OUT_OF_RANGE = "Logo size ratio must be between 0.1 and ";

TEST(GenerateQrCode, AnswersWithTheRenderersPngAsBinary) {
  const QRCodeOptions o = qrOptions("https://example.com/command", 200, "Q", "rounded");
  const CommandResult r = run(o);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r->is_binary());
  const std::vector<std::uint8_t> bytes(r->get_binary().begin(), r->get_binary().end());
  auto direct = render_styled_qr(o);
  ASSERT_TRUE(direct.ok());
  // Equal bytes mean the command's answer carries the renderer's PNG unchanged.
  EXPECT_EQ(bytes, direct.value());
  EXPECT_EQ(testing::zxingDecodePng(bytes), "https://example.com/command");
}

TEST(GenerateQrCode, LogoRatioEdges) {
  struct Case {
    const char* level;
    float ratio;
    std::string error;  // empty: accepted
  };
  // The upper bound is 30% for M and Q and 40% for H, both ends inclusive: 0.1 and 0.3 pass at M,
  // 0.09 and 0.31 do not. A lower-case "h" gets the 30% bound, so the level is matched
  // case-sensitively here.
  const Case cases[] = {
      {"M", 0.1f, ""},
      {"M", 0.3f, ""},
      {"H", 0.4f, ""},
      {"H", 0.35f, ""},
      {"M", 0.31f, OUT_OF_RANGE + "30% (inclusive) for error correction level M, but got 0.31"},
      {"M", 0.09f, OUT_OF_RANGE + "30% (inclusive) for error correction level M, but got 0.09"},
      {"H", 0.41f, OUT_OF_RANGE + "40% (inclusive) for error correction level H, but got 0.41"},
      {"h", 0.35f, OUT_OF_RANGE + "30% (inclusive) for error correction level h, but got 0.35"},
      {"Q", 0.35f, OUT_OF_RANGE + "30% (inclusive) for error correction level Q, but got 0.35"},
      {"M", 0.0f, NOT_POSITIVE + "0.00"},
      {"M", -1.0f, NOT_POSITIVE + "-1.00"},
  };
  for (const Case& c : cases) {
    // The ratio is checked with or without a logo.
    QRCodeOptions o = qrOptions("ratio", 100, c.level);
    o.logo_size_ratio = c.ratio;
    EXPECT_EQ(errorOf(o), c.error.empty() ? "(no error)" : c.error) << c.level << " " << c.ratio;
  }
}

TEST(GenerateQrCode, LogoByteLimitComesBeforeDecoding) {
  QRCodeOptions o = qrOptions("bytes", 100, "H");
  // MAX_LOGO_BYTES zero bytes sit exactly at the limit, so the size check passes and decoding
  // fails, as zeros are no picture format.
  o.logo_data = makeBytes(std::vector<std::uint8_t>(MAX_LOGO_BYTES, 0));
  const std::string atLimit = errorOf(o);  // passes the size check, then fails to decode
  EXPECT_EQ(atLimit.rfind("Failed to decode logo image data: ", 0), 0u) << atLimit;
  EXPECT_NE(atLimit.find(". Please ensure the image is in a valid format (PNG, JPEG, etc.)."), std::string::npos);

  o.logo_data = makeBytes(std::vector<std::uint8_t>(MAX_LOGO_BYTES + 1, 0));
  // One byte over the limit still prints as 5.00 MB on both sides, since two decimals cannot show
  // one byte.
  EXPECT_EQ(errorOf(o), "Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
  // The ratio is checked first.
  o.logo_size_ratio = 0.0f;
  EXPECT_EQ(errorOf(o), NOT_POSITIVE + "0.00");
}

TEST(GenerateQrCode, LogoDimensionLimit) {
  QRCodeOptions o = qrOptions("wide", 100, "H");
  // Only the width is over, by one pixel, and that alone is refused; 10000 wide passes, so the
  // limit is inclusive.
  o.logo_data = makeBytes(solidPng(10001, 2, {0, 0, 0}));
  EXPECT_EQ(errorOf(o),
            "Logo image dimensions (10001x2 pixels) are too large. Maximum allowed dimension is 10000 pixels. "
            "The image will be automatically resized if uploaded through the UI.");
  o.logo_data = makeBytes(solidPng(10000, 2, {0, 0, 0}));
  EXPECT_EQ(errorOf(o), "(no error)");
}

TEST(GenerateQrCode, EmptyLogoIsNoLogo) {
  // With and without a ratio: an empty logo is drawn as no logo at all, pixel for pixel.
  for (const std::optional<float> ratio : {std::optional<float>(), std::optional<float>(0.3f)}) {
    QRCodeOptions plain = qrOptions("empty logo", 100, "H");
    plain.logo_size_ratio = ratio;
    QRCodeOptions empty = plain;
    empty.logo_data = makeBytes({});
    const CommandResult withEmpty = run(empty);
    const CommandResult without = run(plain);
    ASSERT_TRUE(withEmpty.ok()) << withEmpty.error();
    ASSERT_TRUE(without.ok()) << without.error();
    ASSERT_TRUE(withEmpty->is_binary());
    EXPECT_EQ(withEmpty->get_binary(), without->get_binary());
    const std::vector<std::uint8_t> png(withEmpty->get_binary().begin(), withEmpty->get_binary().end());
    EXPECT_EQ(testing::zxingDecodePng(png), "empty logo");
  }
}

TEST(GenerateQrCode, RendererErrorsPassThrough) {
  EXPECT_EQ(errorOf(qrOptions("  ", 100)), "QR code data cannot be empty");
  // 1274 bytes is one more than the 1273 bytes a version-40 symbol holds in byte mode at H.
  EXPECT_EQ(errorOf(qrOptions(std::string(1274, 'a'), 100, "H")), "Failed to generate QR code: data too long");
  // Size 0 is not caught by the command's own bound, which SizeBoundIsCheckedBeforeTheWorker shows
  // for large sizes; it reaches the renderer, whose image encoder refuses it.
  EXPECT_EQ(errorOf(qrOptions("x", 0)),
            "Failed to encode QR code image: the size is 0 pixels; it must be between 1 and 4096 pixels");
}

TEST(GenerateQrCode, SizeBoundIsCheckedBeforeTheWorker) {
  QRCodeOptions o = qrOptions("huge", 100000);
  EXPECT_EQ(errorOf(o),
            "QR code size (100000 pixels) exceeds maximum allowed size (4096 pixels). Please use a smaller size.");
  o.logo_size_ratio = 0.5f;  // earlier checks keep their order
  // With a ratio of 0.5 as well, the ratio message comes back instead of the size message: the
  // ratio check runs before the size bound.
  EXPECT_EQ(errorOf(o).rfind(OUT_OF_RANGE, 0), 0u);
}

TEST(GenerateQrCode, LogsCompletionOnlyWhenTheWorkerRan) {
  std::mutex mutex;
  std::vector<log::Record> records;
  log::setCaptureForTesting([&](const log::Record& r) {
    std::lock_guard lock(mutex);
    records.push_back(r);
  });
  ASSERT_TRUE(run(qrOptions("logged", 100)).ok());
  EXPECT_FALSE(run(qrOptions(" ", 100)).ok());  // the worker's error is logged too
  QRCodeOptions early = qrOptions("refused", 100);
  early.logo_size_ratio = -1.0f;
  EXPECT_FALSE(run(early).ok());  // refused before the worker: no line
  log::setCaptureForTesting(nullptr);

  int completions = 0;
  for (const auto& r : records) {
    // Only completion lines are checked; other records, such as the logged worker error, are
    // skipped.
    if (r.message != "QR code generation completed") continue;
    ++completions;
    EXPECT_EQ(r.level, log::Level::Info);
    EXPECT_EQ(r.target, "linewright::commands");
    ASSERT_EQ(r.fields.size(), 1u);
    EXPECT_EQ(r.fields[0].name, "duration_ms");
    EXPECT_GE(std::strtod(r.fields[0].value.c_str(), nullptr), 0.0);
  }
  // Two completions: the accepted run and the blank-data run both reached the worker, the ratio -1
  // run did not.
  EXPECT_EQ(completions, 2);
}

TEST(GenerateQrCode, ArgumentErrorsNameTheKey) {
  CommandRouter router;
  registerQrCommand(router);
  const CommandResult missing = router.invokeAndWait("generate_qr_code", nlohmann::json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("options"), std::string::npos) << missing.error();
  // A size of -1 cannot be read as a size, and that error must name the command.
  const CommandResult badSize = router.invokeAndWait(
      "generate_qr_code", {{"options", {{"data", "x"}, {"size", -1}, {"foreground_color", {0, 0, 0}},
                                        {"background_color", {255, 255, 255}}, {"error_correction", "M"},
                                        {"shape", "square"}}}});
  ASSERT_FALSE(badSize.ok());
  EXPECT_NE(badSize.error().find("generate_qr_code"), std::string::npos) << badSize.error();
}

TEST(GenerateQrCode, CommandLineWritesThePngFile) {
  const std::string cli = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";
  if (!std::ifstream(cli).good()) GTEST_SKIP() << "linewright-cli is not built";
  QRCodeOptions o = qrOptions("https://example.com/cli", 200, "H", "rounded");
  o.corner_style = "square";
  o.logo_data = makeBytes(solidPng(30, 20, {200, 0, 0}));
  // BytesForm::Array writes the logo bytes as an array of numbers in the arguments text given to
  // the program.
  const std::string args = nlohmann::json{{"options", toJson(o, BytesForm::Array)}}.dump();
  const std::string out = testing::tempPath("code.png");
  // The invoke subcommand with --out writes the command's PNG to that file, which is then compared
  // with a direct render.
  const auto r = testing::runProcess(cli, {"invoke", "generate_qr_code", "--out", out}, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream file(out, std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  auto direct = render_styled_qr(o);
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(png, direct.value());
  EXPECT_EQ(testing::zxingDecodePng(png), "https://example.com/cli");

  // Blank data and an unknown shape together; the expected failure is a non-zero exit with the
  // empty-data message in the error output.
  const auto refused = testing::runProcess(cli, {"invoke", "generate_qr_code"},
                                           R"({"options":{"data":" ","size":100,"foreground_color":[0,0,0],)"
                                           R"("background_color":[255,255,255],"error_correction":"M","shape":"x"}})");
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("QR code data cannot be empty"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace linewright::engine
