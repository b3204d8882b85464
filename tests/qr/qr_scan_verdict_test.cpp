// The scan verdict: its answers and reasons for codes whose fault is known, its wording against the
// catalogues, and the command line's check-qr and render warnings.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "qr/qr_test_support.h"
#include "src/log/log.h"
#include "src/payload/payload_reader.h"
#include "src/qr/qr_scan_verdict.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

const std::string URL = "https://linewright.example/letters/2026/qr-matrix1";  // 50 characters
// A traced square: what vectorize_logo gives for a plain square logo.
const std::string SQUARE_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><path d="M0 0H64V64H0Z" fill="#142C6E"/></svg>)";

// Draws a 64 by 64 navy square with a white 32 by 32 centre at 16 to 48, fully opaque so it hides
// every module under it, and encodes it as PNG into a QByteArray through a QBuffer before copying
// the bytes into Bytes.
Bytes opaqueLogo() {
  QImage image(64, 64, QImage::Format_RGBA8888);
  image.fill(QColor(20, 30, 110));
  QPainter p(&image);
  p.fillRect(16, 16, 32, 32, Qt::white);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return makeBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Takes the options by value and returns the copy with the logo set; the ratio is not checked
// here, so a ratio above a level's limit reaches the verdict or the command line as given, as the
// 0.35 at level M case relies on.
QRCodeOptions withLogo(QRCodeOptions o, float ratio) {
  o.logo_data = opaqueLogo();
  o.logo_size_ratio = ratio;
  return o;
}

// The level is the one the verdict reports after choosing it, which can differ from the text asked
// for, and the text is the exact sentence qrScanVerdictText gives.
struct Expected {
  QrScanOutcome outcome;
  QrScanReason reason;
  const char* level;
  const char* text;
};

// Each case carries one known fault, or none, and pins outcome, reason, level and wording
// together; the log capture swallows the level warnings the lower-case and logo cases raise and is
// released at the end.
TEST(QrScanVerdict, OutcomeReasonAndWordingForCodesWithAKnownFault) {
  log::setCaptureForTesting([](const log::Record&) {});
  QRCodeOptions seeThrough = testing::qrOptions(URL, 200, "M");
  // Half transparency on the background; the case below expects a plain Scans with no reason.
  seeThrough.transparency = 50;
  QRCodeOptions pale = testing::qrOptions(URL, 200, "H");
  // A near-white foreground; the case expects LowContrast even at level H, so error correction
  // does not rescue poor contrast.
  pale.foreground_color = {225, 225, 225};
  QRCodeOptions fadingGradient = testing::qrOptions(URL, 200, "Q", "rounded");
  // Both ends of the gradient are pale, so every module is pale wherever it falls along the
  // gradient.
  fadingGradient.foreground_gradient = GradientOptions{{235, 235, 235}, {250, 250, 250}, GradientDirection::Vertical};
  // selectLevel takes only the exact upper-case letters, so "h" falls back to level M, where a 0.2
  // logo is still expected to scan.
  QRCodeOptions lowerCaseH = withLogo(testing::qrOptions(URL, 200, "h"), 0.2f);
  // A vector logo is printed at its own ratio, beyond the raster logo's limit of 0.3 for Q.
  QRCodeOptions vectorQ = withLogo(testing::qrOptions(URL, 200, "Q"), 0.45f);
  vectorQ.logo_vectorized = true;
  vectorQ.logo_vector_data = SQUARE_SVG;
  // The same 0.45 ratio as a raster logo: the case expects it to scan at Q, which its label puts
  // down to clamping to 0.3, while the vector copy keeps 0.45 and is blamed on the logo.
  QRCodeOptions rasterQ = vectorQ;
  rasterQ.logo_vectorized = false;
  // Marked vectorised without vector data: the printed code has no logo at all.
  QRCodeOptions droppedLogo = withLogo(testing::qrOptions(URL, 200, "L"), 0.3f);
  droppedLogo.logo_vectorized = true;
  // Vector data with no raster to judge it by: a box of the logo's size stands in for it.
  QRCodeOptions vectorOnly = testing::qrOptions(URL, 200, "L");
  vectorOnly.logo_vectorized = true;
  vectorOnly.logo_vector_data = SQUARE_SVG;
  vectorOnly.logo_size_ratio = 0.3f;

  // Each case pairs a label, used in every failure message, with the options and the full expected
  // verdict.
  const struct Case {
    const char* what;
    QRCodeOptions options;
    Expected expected;
  } cases[] = {
      {"plain", testing::qrOptions(URL, 200, "M"),
       {QrScanOutcome::Scans, QrScanReason::None, "M", "Scans when printed"}},
      // The page prints only a code's colour, so a see-through background is no longer a caveat.
      {"see-through background", seeThrough, {QrScanOutcome::Scans, QrScanReason::None, "M", "Scans when printed"}},
      {"logo at level L", withLogo(testing::qrOptions(URL, 200, "L"), 0.2f),
       {QrScanOutcome::DoesNotScan, QrScanReason::LogoTooLarge, "L",
        "Will not scan when printed: the logo covers too much for level L"}},
      {"largest logo at level H", withLogo(testing::qrOptions(URL, 500, "H"), 0.4f),
       {QrScanOutcome::DoesNotScan, QrScanReason::LogoTooLarge, "H",
        "Will not scan when printed: the logo covers too much for level H"}},
      {"0.2 logo at level H", withLogo(testing::qrOptions(URL, 500, "H", "dots"), 0.2f),
       {QrScanOutcome::Scans, QrScanReason::None, "H", "Scans when printed"}},
      {"dots of 3-pixel modules shrunk to 100", testing::qrOptions(URL, 100, "M", "dots"),
       {QrScanOutcome::ScansOnlyLarger, QrScanReason::ModulesTooSmall, "M",
        "Scans only at larger sizes: modules too small at this size"}},
      {"one-pixel modules skipped at size 50", testing::qrOptions(std::string(200, 'a'), 50, "M"),
       {QrScanOutcome::ScansOnlyLarger, QrScanReason::ModulesTooSmall, "M",
        "Scans only at larger sizes: modules too small at this size"}},
      {"pale foreground", pale,
       {QrScanOutcome::DoesNotScan, QrScanReason::LowContrast, "H",
        "Will not scan when printed: low contrast between foreground and background"}},
      {"gradient of pale colours", fadingGradient,
       {QrScanOutcome::DoesNotScan, QrScanReason::LowContrast, "Q",
        "Will not scan when printed: low contrast between foreground and background"}},
      {"lower-case h is level M", lowerCaseH, {QrScanOutcome::Scans, QrScanReason::None, "M", "Scans when printed"}},
      {"raster logo clamped to 0.3 at Q", rasterQ, {QrScanOutcome::Scans, QrScanReason::None, "Q", "Scans when printed"}},
      {"vector logo at 0.45 at Q", vectorQ,
       {QrScanOutcome::DoesNotScan, QrScanReason::LogoTooLarge, "Q",
        "Will not scan when printed: the logo covers too much for level Q"}},
      {"vectorised without vector data", droppedLogo,
       {QrScanOutcome::Scans, QrScanReason::None, "L", "Scans when printed"}},
      {"vector data alone", vectorOnly,
       {QrScanOutcome::DoesNotScan, QrScanReason::LogoTooLarge, "L",
        "Will not scan when printed: the logo covers too much for level L"}},
  };
  for (const Case& c : cases) {
    auto verdict = qr_scan_verdict(c.options);
    // ASSERT stops at the first case whose verdict cannot be computed, since the comparisons below
    // read its value.
    ASSERT_TRUE(verdict.ok()) << c.what << ": " << verdict.error();
    EXPECT_EQ(verdict->outcome, c.expected.outcome) << c.what;
    EXPECT_EQ(verdict->reason, c.expected.reason) << c.what;
    EXPECT_EQ(verdict->level, c.expected.level) << c.what;
    EXPECT_EQ(qrScanVerdictText(verdict.value()), c.expected.text) << c.what;
  }
  log::setCaptureForTesting(nullptr);
}

// Options the renderer refuses make the verdict fail with the renderer's own message rather than
// give an outcome; whitespace-only data counts as empty, and 3000 bytes at level H are over
// capacity, so only the message's fixed start is compared.
TEST(QrScanVerdict, CodesThatCannotBeMadeGetTheRenderersMessage) {
  QRCodeOptions huge = testing::qrOptions(URL, 5000);
  const std::pair<QRCodeOptions, std::string> cases[] = {
      {testing::qrOptions(" \t ", 200), "QR code data cannot be empty"},
      {testing::qrOptions(std::string(3000, 'x'), 200, "H"), "Failed to generate QR code: "},
      {huge, "QR code size (5000 pixels) exceeds maximum allowed size (4096 pixels). Please use a smaller size."},
  };
  for (const auto& [options, message] : cases) {
    auto verdict = qr_scan_verdict(options);
    ASSERT_FALSE(verdict.ok()) << message;
    // rfind with position 0 returns 0 only when the error begins with the expected message, a
    // starts-with check.
    EXPECT_EQ(verdict.error().rfind(message, 0), 0u) << verdict.error();
  }
}

// snake_case reason code to the camelCase catalogue key the interface looks up.
std::string camel(std::string_view code) {
  std::string out;
  bool upper = false;
  // An underscore is dropped and sets the flag, and the next character is shifted to upper case by
  // ASCII arithmetic, so it must be a lower-case letter: "logo_too_large" gives "logoTooLarge".
  for (char ch : code) {
    if (ch == '_') upper = true;
    else out += upper ? char(ch - 'a' + 'A') : ch, upper = false;
  }
  return out;
}

nlohmann::json catalogue(const std::string& language) {
  // Parsing with exceptions off returns a discarded value for a missing or malformed file, which
  // the tests catch with is_object.
  std::ifstream in(std::string(LINEWRIGHT_SOURCE_DIR) + "/locales/" + language + "/translation.json");
  return nlohmann::json::parse(in, nullptr, false);
}

std::string fill(std::string text, const std::string& name, const std::string& value) {
  const std::string placeholder = "{{" + name + "}}";
  // Only the first occurrence of the placeholder is replaced, and a text without it is returned
  // unchanged.
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// The reasons whose wording the catalogue tests check; None has no reason text and is left out.
const QrScanReason REASONS[] = {QrScanReason::SeeThroughBackground, QrScanReason::LogoTooLarge,
                                QrScanReason::ModulesTooSmall, QrScanReason::LowContrast,
                                QrScanReason::StyleUnreadable, QrScanReason::CoveredOnPage,
                                QrScanReason::WatermarkOverIt};

// Builds each expected English sentence from the catalogue: the reason's text with level Q filled
// in, set into the sentence the outcome selects.
TEST(QrScanVerdict, EnglishWordingIsTheEnglishCatalogues) {
  const nlohmann::json en = catalogue("en");
  ASSERT_TRUE(en.is_object());
  const nlohmann::json& group = en.at("qrScan");
  // Scans with no reason uses the plain "scans" sentence, which has no reason to fill in.
  EXPECT_EQ(qrScanVerdictText({QrScanOutcome::Scans, QrScanReason::None, "M"}), group.at("scans").get<std::string>());
  for (QrScanReason reason : REASONS) {
    const std::string key = camel(qrScanReasonCode(reason));
    const std::string text = fill(group.at("reason").at(key).get<std::string>(), "level", "Q");
    // Each reason is paired with the outcome it comes with: a see-through background only notes a
    // code that scans, small modules scan only larger, and every other reason does not scan.
    const auto outcome = reason == QrScanReason::SeeThroughBackground ? QrScanOutcome::Scans
                         : reason == QrScanReason::ModulesTooSmall    ? QrScanOutcome::ScansOnlyLarger
                                                                      : QrScanOutcome::DoesNotScan;
    const std::string sentenceKey = outcome == QrScanOutcome::Scans             ? "scansWithNote"
                                    : outcome == QrScanOutcome::ScansOnlyLarger ? "scansOnlyLarger"
                                                                                : "doesNotScan";
    EXPECT_EQ(qrScanVerdictText({outcome, reason, "Q"}), fill(group.at(sentenceKey).get<std::string>(), "reason", text))
        << key;
  }
}

// Every one of the ten catalogues must word the four sentences and each reason, and every
// non-English text must differ from the English one, which catches entries copied untranslated.
TEST(QrScanVerdict, EveryCatalogueWordsEveryOutcomeAndReason) {
  const std::vector<std::string> sentences{"scans", "scansWithNote", "scansOnlyLarger", "doesNotScan"};
  const nlohmann::json en = catalogue("en");
  for (const char* language : {"en", "sv", "es", "fr", "fi", "pl", "de", "ja", "ru", "ar"}) {
    const nlohmann::json c = catalogue(language);
    ASSERT_TRUE(c.is_object() && c.contains("qrScan")) << language;
    const nlohmann::json& group = c.at("qrScan");
    for (const std::string& key : sentences) {
      ASSERT_TRUE(group.contains(key)) << language << " qrScan." << key;
      // The conversion to std::string throws if the entry is not a string, which fails the test
      // for that language.
      const std::string text = group.at(key);
      // Only the plain "scans" sentence lacks the {{reason}} slot; every other sentence must carry
      // it.
      EXPECT_EQ(text.find("{{reason}}") != std::string::npos, key != "scans") << language << " qrScan." << key;
      if (std::string(language) != "en") EXPECT_NE(text, en.at("qrScan").at(key).get<std::string>()) << language << " qrScan." << key;
    }
    for (QrScanReason reason : REASONS) {
      const std::string key = camel(qrScanReasonCode(reason));
      ASSERT_TRUE(group.at("reason").contains(key)) << language << " qrScan.reason." << key;
      const std::string text = group.at("reason").at(key);
      // Only the logo reason names the level, so only its text may carry {{level}}.
      EXPECT_EQ(text.find("{{level}}") != std::string::npos, reason == QrScanReason::LogoTooLarge) << language << key;
      if (std::string(language) != "en") EXPECT_NE(text, en.at("qrScan").at("reason").at(key).get<std::string>()) << language << key;
    }
  }
}

// The tests below skip rather than fail when this binary has not been built.
const std::string CLI = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";

std::string argumentsJson(const QRCodeOptions& o) {
  // The logo bytes are written as a JSON array, the form the check-qr command reads back.
  return nlohmann::json{{"options", toJson(o, BytesForm::Array)}}.dump();
}

// check-qr exits 0 when the code scans and 3 for any other verdict, printing the sentence and then
// a line of snake_case codes; invalid input exits 1 with nothing on standard output and the
// message on standard error.
TEST(CheckQrCommandLine, ExitStatusVerdictAndCodes) {
  if (!std::ifstream(CLI).good()) GTEST_SKIP() << "linewright-cli is not built";
  const struct Case {
    const char* what;
    std::string input;
    int exit;
    std::string out;  // exact standard output, or the start of standard error when exit is 1
  } cases[] = {
      {"scans", argumentsJson(testing::qrOptions(URL, 200, "Q", "rounded")), 0,
       "Scans when printed\nverdict=scans reason=none level=Q\n"},
      {"logo too large", argumentsJson(withLogo(testing::qrOptions(URL, 200, "L"), 0.3f)), 3,
       "Will not scan when printed: the logo covers too much for level L\n"
       "verdict=does_not_scan reason=logo_too_large level=L\n"},
      {"modules too small", argumentsJson(testing::qrOptions(URL, 100, "Q", "diamond")), 3,
       "Scans only at larger sizes: modules too small at this size\n"
       "verdict=scans_only_larger reason=modules_too_small level=Q\n"},
      {"not JSON", "{\"options\":", 1, ""},
      {"missing size", R"({"options":{"data":"x"}})", 1, "invalid args `options` for command `check-qr`: "},
      {"ratio above the level's limit", argumentsJson(withLogo(testing::qrOptions(URL, 200, "M"), 0.35f)), 1,
       "Logo size ratio must be between 0.1 and 30% (inclusive) for error correction level M, but got 0.35"},
      {"blank data", argumentsJson(testing::qrOptions("  ", 200)), 1, "QR code data cannot be empty"},
  };
  for (const Case& c : cases) {
    const auto r = testing::runProcess(CLI, {"check-qr"}, c.input);
    EXPECT_EQ(r.exitCode, c.exit) << c.what << ": " << r.err;
    // For "not JSON" the expected start is empty, so the non-empty check on standard error is what
    // holds that case.
    if (c.exit == 1) {
      EXPECT_EQ(r.out, "") << c.what;
      EXPECT_EQ(r.err.rfind(c.out, 0), 0u) << c.what << ": " << r.err;
      EXPECT_FALSE(r.err.empty()) << c.what;
    } else {
      EXPECT_EQ(r.out, c.out) << c.what;
    }
  }
  // A positional argument after check-qr is refused with exit status 1 even when the input is
  // valid.
  EXPECT_EQ(testing::runProcess(CLI, {"check-qr", "extra"}, argumentsJson(testing::qrOptions(URL, 200))).exitCode, 1);
}

// Rendering still exits 0, but writes one warning per code that will not scan; the first code
// scans and gets none, so the numbers, which count codes from 1 in element order, start at 2.
TEST(CheckQrCommandLine, RenderWarnsAboutEveryCodeThatWillNotScan) {
  if (!std::ifstream(CLI).good()) GTEST_SKIP() << "linewright-cli is not built";
  // The id is built from the x position, so each code placed at a different x gets its own id.
  const auto element = [](const QRCodeOptions& o, double x) {
    nlohmann::json options = toJson(o, BytesForm::Array);
    return nlohmann::json{{"type", "qr"}, {"id", "qr-" + std::to_string(int(x))}, {"options", options},
                          {"position", {{"x", x}, {"y", 0}}}};
  };
  // Non-ASCII characters near the cut show that the quoted data is shortened to 30 characters, not
  // bytes, before the ellipsis.
  const std::string longData = "https://linewright.example/ünïcode/" + std::string(40, 'z');
  nlohmann::json codes = nlohmann::json::array();
  codes.push_back(element(testing::qrOptions("https://linewright.example/fine", 150, "M"), 0));
  codes.push_back(element(testing::qrOptions(URL, 100, "M", "dots"), 45));
  codes.push_back(element(withLogo(testing::qrOptions(longData, 200, "L"), 0.3f), 80));
  // The newline in this data is shown as a space in its warning.
  QRCodeOptions pale = testing::qrOptions("line one\nline two", 200, "M");
  pale.foreground_color = {230, 230, 230};
  codes.push_back(element(pale, 140));
  // A code that scans on its own, judged where it stands: a large text is printed across it.
  nlohmann::json covered = element(testing::qrOptions("https://linewright.example/covered", 200, "L"), 0);
  covered["position"]["y"] = 100;
  codes.push_back(covered);
  const nlohmann::json texts = nlohmann::json::array(
      {{{"type", "text"}, {"id", "text-1"}, {"text", "WWWWWWWW"}, {"font", "HelveticaBold"}, {"font_size", 96},
        {"color", {0, 0, 0}}, {"position", {{"x", 0}, {"y", 118}}}}});
  // The template uses the file's own camelCase keys, unlike the snake_case option keys inside each
  // element.
  const nlohmann::json file{{"version", "1.0"},
                            {"template", {{"lineSpacing", 10},
                                          {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}},
                                          {"qrCodeElements", codes},
                                          {"textElements", texts}}}};
  const std::string path = testing::tempPath("warnings.json");
  std::ofstream(path) << file.dump();
  const auto r = testing::runProcess(CLI, {"render", path, "-o", testing::tempPath("warnings.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> warnings;
  std::istringstream lines(r.err);
  // Only warning lines about codes are kept, so any other output on standard error does not affect
  // the comparison.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Warning: QR code ", 0) == 0) warnings.push_back(line);
  const std::vector<std::string> expected{
      "Warning: QR code 2 (\"https://linewright.example/let…\"): Scans only at larger sizes: modules too small at "
      "this size",
      "Warning: QR code 3 (\"https://linewright.example/ünï…\"): Will not scan when printed: the logo covers too much "
      "for level L",
      "Warning: QR code 4 (\"line one line two\"): Will not scan when printed: low contrast between foreground and "
      "background",
      "Warning: QR code 5 (\"https://linewright.example/cov…\"): Will not scan when printed: something printed over "
      "it hides its modules",
  };
  EXPECT_EQ(warnings, expected) << r.err;
}

// The in-place verdict draws with the picture module, which brings Qt Gui: render loads it only for
// a page where something is printed over a code, as the dynamic loader's own record shows.
TEST(CheckQrCommandLine, RenderLoadsThePictureModuleOnlyWhereSomethingIsPrintedOverACode) {
  // LD_DEBUG=files makes the glibc dynamic loader log each library it opens to standard error,
  // which is what the checks below search.
  if (!std::ifstream(CLI).good()) GTEST_SKIP() << "linewright-cli is not built";
  const auto page = [](double textY) {
    nlohmann::json code{{"type", "qr"}, {"id", "qr-1"},
                        {"options", toJson(testing::qrOptions("https://linewright.example/module", 200, "L"),
                                           BytesForm::Array)},
                        {"position", {{"x", 0}, {"y", 100}}}};
    nlohmann::json text{{"type", "text"}, {"id", "text-1"}, {"text", "WWWWWWWW"}, {"font", "HelveticaBold"},
                        {"font_size", 96}, {"color", {0, 0, 0}}, {"position", {{"x", 0}, {"y", textY}}}};
    return nlohmann::json{{"version", "1.0"},
                          {"template", {{"lineSpacing", 10},
                                        {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}},
                                        {"qrCodeElements", {code}},
                                        {"textElements", {text}},
                                        {"watermark", {{"text", "DRAFT"}, {"font_size", 48}, {"color", {200, 200, 200}},
                                                       {"opacity", 0.3}, {"angle", 0}}}}}};
  };
  const struct {
    const char* what;
    double textY;
    bool loads;
  } cases[] = {{"a text and the watermark beside the code", 220, false}, {"a text across the code", 118, true}};
  for (const auto& c : cases) {
    const std::string path = testing::tempPath("module.json");
    std::ofstream(path) << page(c.textY).dump();
    // Going through env sets LD_DEBUG for the child process alone.
    const auto r = testing::runProcess("env", {"LD_DEBUG=files", CLI, "render", path, "-o", testing::tempPath("module.pdf")});
    ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find("liblinewright_gui_imaging") != std::string::npos, c.loads) << c.what;
    EXPECT_EQ(r.err.find("libQt6Gui") != std::string::npos, c.loads) << c.what;
  }
}

}  // namespace
}  // namespace linewright::engine
