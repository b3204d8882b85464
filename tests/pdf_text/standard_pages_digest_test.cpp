// Pages whose texts are Latin in the standard fonts keep the exact bytes they had before text
// shaping and font fallback came in: the three presets as linewright-cli renders them, and the
// benchmark's letterhead page (QR codes with logos, photos, the watermark) with its texts set in
// standard fonts. The digests were taken from the build before that change; the letterhead's again
// when its photos came to be stored at 300 pixels an inch and its codes on opaque backgrounds
// (its texts are still the standard fonts' plain Tj strings).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <filesystem>
#include <fstream>

#include "bench/pdf_images/letterhead_page.h"
#include "src/pdf/generator/pdf_generator.h"
#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

std::string sha256(const std::vector<std::uint8_t>& bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StandardFontPages, PresetsRenderByteForByteAsBefore) {
  const std::string cli = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";
  const std::pair<const char*, const char*> presets[] = {
      {"basic", "0b3ee2bca0ec5944443d43b61702bd1c7edd11d36af946aa9fa8b4124629c154"},
      {"compact", "d3a819928b5c0576b795b32c43bccc731cfa622930429526d4ca57c01f0ceff4"},
      {"spacious", "2643cfd4a16a9e01983325d1134a8dcde2ab48018d885ef3172bcc52185c8ed6"},
  };
  for (const auto& [name, digest] : presets) {
    const std::string json = tempPath(std::string(name) + ".json");
    const std::string pdf = tempPath(std::string(name) + ".pdf");
    ASSERT_EQ(runProcess(cli, {"preset", name, "-o", json}).exitCode, 0) << name;
    const auto rendered = runProcess(cli, {"render", json, "-o", pdf});
    ASSERT_EQ(rendered.exitCode, 0) << name << ": " << rendered.err;
    const auto bytes = readFile(pdf);
    EXPECT_EQ(qpdfProblems(bytes), "") << name;
    EXPECT_EQ(sha256(bytes), digest) << name;
  }
}

TEST(StandardFontPages, LetterheadInStandardFontsIsByteForByteAsBefore) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // the photos are drawn and encoded with Qt
  engine::TemplateData page = bench::letterheadPage(bench::makeInputs());
  const char* fonts[] = {"TimesBold", "TimesRoman", "Helvetica", "HelveticaOblique", "CourierBold", "Courier"};
  ASSERT_EQ(page.text_elements.size(), std::size(fonts));
  for (std::size_t i = 0; i < page.text_elements.size(); ++i) page.text_elements[i].font = fonts[i];
  auto pdf = engine::pdf::buildPdf(page, {});
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  EXPECT_EQ(qpdfProblems(pdf.value()), "");
  EXPECT_EQ(sha256(pdf.value()), "99f141eb110b61f3abef1971926e4cf543bd3b86a60810fbec9d0bb56d463602")
      << "written to " << writeTempFile("letterhead.pdf", pdf.value());
}

}  // namespace
}  // namespace linewright::testing
