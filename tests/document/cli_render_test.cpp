// linewright-cli render/presets/preset: every preset and a template holding every element kind
// become PDFs that qpdf accepts; a bad template file gives the window's message and exit code 1.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <fstream>

#include "document/builtin_presets.h"
#include "document/template_file.h"
#include "support/outside_tools.h"

using namespace linewright::document;
using linewright::testing::runProcess;
using linewright::testing::tempPath;

namespace {

// Every test starts the built command-line tool as its own process, so exit codes and stderr are
// checked exactly as a user would see them.
const std::string CLI = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";

// Builds a white w×h image with a blue rectangle over its middle half (for 64×64, a 32×32 square
// starting at 16,16). It encodes the image in the given Qt format ("PNG" or "JPEG") into memory
// and wraps the bytes as engine Bytes.
Bytes encodedImage(const char* format, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(w / 4, h / 4, w / 2, h / 2, QColor(30, 90, 200));
  // Ends painting so the rectangle is in the image before it is encoded.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return linewright::engine::makeBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator stop this line from being read as a function
  // declaration.
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One document with each element kind and some non-default settings: a plain and a styled QR code,
// a text element, a PNG and a JPEG image, a watermark and non-zero line offsets, so a single
// render goes through every drawing path.
TemplateDocument everyKind() {
  TemplateDocument d = initialDocument();
  d.settings.lineStartOffset = 10;
  d.settings.lineEndOffset = 5;
  QRCodeElement plain;
  plain.id = generateElementId();
  plain.options.data = "https://example.org/letter";
  plain.position = {5, 5};
  d.qrCodeElements.push_back(plain);
  QRCodeElement styled;
  styled.id = generateElementId();
  styled.options.data = "styled";
  // The styled code changes module shape, error correction, corners, transparency and gradient
  // together, and adds a logo, so none of these options is rendered only at its default.
  styled.options.shape = ModuleShape::Circle;
  styled.options.error_correction = QrLevel::H;
  styled.options.corner_style = CornerStyle::Rounded;
  styled.options.transparency = 0;
  styled.options.foreground_gradient = GradientOptions{{200, 0, 0}, {0, 0, 200}, GradientDirection::Diagonal};
  styled.options.logo_data = encodedImage("PNG", 64, 64);
  styled.options.logo_size_ratio = 0.3;
  styled.position = {100, 5};
  d.qrCodeElements.push_back(styled);
  TextElement text;
  text.id = generateElementId();
  // "ß" lies outside ASCII, so the rendered text is not plain ASCII.
  text.text = "Return address, Straße 1";
  text.font = "TimesBold";
  text.position = {10, 200};
  d.textElements.push_back(text);
  ImageElement png;
  png.id = generateElementId();
  png.image_data = encodedImage("PNG", 120, 80);
  // Only the width is set; conversion leaves height unset, as the conversion test checks.
  png.width = 40;
  png.position = {20, 100};
  d.imageElements.push_back(png);
  ImageElement jpeg;
  jpeg.id = generateElementId();
  jpeg.image_data = encodedImage("JPEG", 80, 80);
  jpeg.position = {90, 100};
  d.imageElements.push_back(jpeg);
  d.watermark = Watermark{"DRAFT", 48, {128, 128, 128}, 0.3, 45};
  return d;
}

}  // namespace

// Each preset and the every-kind document must render with exit code 0 to a PDF of more than 100
// bytes that neither qpdf nor pdftotext finds fault with.
TEST(CliRender, PresetsAndEveryElementKindPassQpdf) {
  std::vector<std::pair<std::string, std::string>> templates;  // name, path
  // The preset files come from the tool's own "preset" command, so its output is also tested as
  // input to "render".
  for (const auto& name : getBuiltinPresetNames()) {
    const std::string path = tempPath("preset-" + name + ".json");
    const auto written = runProcess(CLI, {"preset", name, "-o", path});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    templates.emplace_back(name, path);
  }
  const std::string all = tempPath("every-kind.json");
  writeText(all, templateFileText(serializeTemplate(everyKind())));
  // The label also names the PDF file, so "every kind" is written to "every kind.pdf".
  templates.emplace_back("every kind", all);

  for (const auto& [name, path] : templates) {
    const std::string pdf = tempPath(name + ".pdf");
    const auto r = runProcess(CLI, {"render", path, "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    const auto bytes = readBytes(pdf);
    // The 100-byte floor catches an empty or cut-off output before qpdf is asked about it.
    ASSERT_GT(bytes.size(), 100u) << name;
    EXPECT_EQ(linewright::testing::qpdfProblems(bytes), "") << name;
    std::string problems;
    const auto text = linewright::testing::runPoppler("pdftotext", {pdf, "-"}, &problems);
    EXPECT_EQ(problems, "") << name;
    // Only the spacious preset carries sample text, so only it is searched for words.
    if (name == "spacious") EXPECT_NE(text.out.find("Contact Information"), std::string::npos) << text.out;
    if (name == "every kind") {
      EXPECT_NE(text.out.find("Return address"), std::string::npos) << text.out;
      const auto images = runProcess("pdfimages", {"-list", pdf});
      // pdfimages -list prints two header lines and then one line per image. Four newlines
      // therefore mean at least the PNG and JPEG elements are in the PDF; GE lets further images
      // pass.
      EXPECT_GE(std::count(images.out.begin(), images.out.end(), '\n'), 2 + 2) << images.out;  // header + images
    }
  }
}

// A file that cannot be read is named in the message; a file nested deeper than any stack
// holds is refused with a message instead of ending the tool with a crash.
TEST(CliRender, UnreadableFilesAreNamedAndDeepNestingIsRefused) {
  const std::string missing = tempPath("no-such-template.json");
  const auto m = runProcess(CLI, {"render", missing});
  EXPECT_EQ(m.exitCode, 1);
  // The message carries both the path and the system's reason, so a user can tell which file
  // failed and why.
  EXPECT_EQ(m.err, "Failed to load template: Failed to read template file: " + missing + ": No such file or directory\n");

  const std::string deep = tempPath("deep-nesting.json");
  // The file has no "template" key. Once the 100000-deep list is read without crashing, the loader
  // reports the template as nothing.
  writeText(deep, "{\"version\": \"1.0\", \"a\": \"" + std::string(5000, 'x') + "\", \"b\": " +
                      std::string(100000, '[') + std::string(100000, ']') + "}");
  const auto d = runProcess(CLI, {"render", deep, "-o", tempPath("never3.pdf")});
  EXPECT_EQ(d.exitCode, 1) << d.err;
  EXPECT_EQ(d.err, "Failed to load template: Invalid template preset file format\ntemplate: must be an object, got "
                   "nothing\n");
}

TEST(CliRender, ListsPresetsAndRefusesBadInput) {
  const auto list = runProcess(CLI, {"presets"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // Names are padded to one column 11 characters wide: "basic" plus six spaces, "spacious" plus
  // three.
  EXPECT_NE(list.out.find("basic      Basic template with standard margins and line spacing\n"), std::string::npos);
  EXPECT_NE(list.out.find("spacious   Spacious template with wider margins and larger line spacing, includes sample text"),
            std::string::npos);

  const auto unknown = runProcess(CLI, {"preset", "elegant"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "Preset \"elegant\" not found\n");

  const std::string bad = tempPath("bad-version.json");
  // Only version "1.0" is accepted; "2.0" fails at load time, before any PDF is made.
  writeText(bad, R"({"version": "2.0", "template": {"lineSpacing": 10, "margins": {"top":0,"bottom":0,"left":0,"right":0}}})");
  const auto r = runProcess(CLI, {"render", bad, "-o", tempPath("never.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Failed to load template: Unsupported preset version: 2.0. Expected: 1.0"), std::string::npos)
      << r.err;

  const std::string fractional = tempPath("fractional.json");
  auto doc = everyKind();
  // 254.5 passes the template file check but fails when the PDF is made, so the message starts
  // with "Failed to export PDF", not "Failed to load template".
  doc.qrCodeElements[0].options.foreground_color = {254.5, 0, 0};  // accepted by the file check
  writeText(fractional, templateFileText(serializeTemplate(doc)));
  const auto f = runProcess(CLI, {"render", fractional, "-o", tempPath("never2.pdf")});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_NE(f.err.find("Failed to export PDF: Invalid foreground_color[0]: must be an integer, got number"),
            std::string::npos)
      << f.err;
}

// The outputs of render, preset and invoke replace an earlier file only once they are complete:
// a run stopped by the file-size limit midway (as a crash or a full disk would stop it) leaves
// the earlier PDF as it was.
TEST(CliRender, OutputStoppedMidwayKeepsTheEarlierFile) {
  const std::string source = tempPath("midway.json");
  writeText(source, templateFileText(serializeTemplate(everyKind())));
  const std::string pdf = tempPath("midway.pdf");
  // The earlier content is known text, so any partial write into this file would show up in the
  // comparison below.
  const std::string earlier = "%PDF-1.4 earlier good file\n";
  writeText(pdf, earlier);
  // 2 KB is far below the PDF's size; the process is stopped by SIGXFSZ while it writes.
  const auto stopped = runProcess("prlimit", {"--fsize=2048", "--", CLI, "render", source, "-o", pdf});
  EXPECT_NE(stopped.exitCode, 0);
  const auto kept = readBytes(pdf);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), earlier);

  const std::string json = tempPath("midway-preset.json");
  writeText(json, "{\"earlier\": true}");
  // 100 bytes is too small for the spacious preset's JSON, so the preset command is stopped midway
  // in the same way.
  const auto preset = runProcess("prlimit", {"--fsize=100", "--", CLI, "preset", "spacious", "-o", json});
  EXPECT_NE(preset.exitCode, 0);
  const auto keptJson = readBytes(json);
  EXPECT_EQ(std::string(keptJson.begin(), keptJson.end()), "{\"earlier\": true}");

  // Unhindered, the same command replaces the file.
  const auto done = runProcess(CLI, {"render", source, "-o", pdf});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  // qpdf accepting the file shows the earlier text was fully replaced by a complete PDF.
  EXPECT_EQ(linewright::testing::qpdfProblems(readBytes(pdf)), "");
}
