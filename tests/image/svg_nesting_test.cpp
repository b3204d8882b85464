// Drawings inside drawings: an <image> whose data: URL holds SVG is drawn by Qt with the same
// renderer, which reads the files an <image> names. The inner drawings get the document's rules.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <zlib.h>
#include <string>
#include <vector>

#include "src/image/image_decoder.h"
#include "src/image/svg_checks.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

constexpr QRgb PLANTED = 0xFF12EE34;  // a green nothing else draws

std::string svgWith(const std::string& inner) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='32' "
         "height='32'>" +
         inner + "</svg>";
}

std::string image(const std::string& href, const std::string& attribute = "xlink:href") {
  return "<image width='32' height='32' " + attribute + "='" + href + "'/>";
}

std::string base64(const std::string& bytes) { return QByteArray::fromStdString(bytes).toBase64().toStdString(); }

std::string svgDataUrl(const std::string& svg) { return "data:image/svg+xml;base64," + base64(svg); }

// `svg` held `depth` levels down.
std::string nested(std::string svg, int depth) {
  for (int i = 0; i < depth; ++i) svg = svgWith(image(svgDataUrl(svg)));
  return svg;
}

std::string plantedPng() {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(PLANTED);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string refusal(const std::string& svg) {
  const auto checked = checkSvgDocument(svg);
  return checked.ok() ? std::string("(accepted)") : checked.error();
}

bool drawsPlanted(const std::string& svg) {
  const auto drawn = decodeImage(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size(), 4);
  if (!drawn.ok()) return false;
  for (std::size_t i = 0; i + 3 < drawn->pixels.size(); i += 4) {
    if (drawn->pixels[i] == qRed(PLANTED) && drawn->pixels[i + 1] == qGreen(PLANTED) &&
        drawn->pixels[i + 2] == qBlue(PLANTED))
      return true;
  }
  return false;
}

std::string level(int n) { return "in the drawing embedded at level " + std::to_string(n) + ": "; }

TEST(SvgNesting, LocalFilesAreRefusedAtEveryLevelAndNeverDrawn) {
  const std::string planted = testing::writeTempFile("planted.png", [] {
    const std::string png = plantedPng();
    return std::vector<std::uint8_t>(png.begin(), png.end());
  }());
  const std::string outside = "reference to \"" + planted + "\" outside the document is not allowed";
  for (int depth : {1, 2, 3}) {
    for (const char* attribute : {"xlink:href", "href"}) {
      const std::string svg = nested(svgWith(image(planted, attribute)), depth);
      EXPECT_EQ(refusal(svg), level(depth) + outside) << depth << " " << attribute;
      EXPECT_FALSE(drawsPlanted(svg)) << depth << " " << attribute;
    }
  }
  // The same picture embedded as data is drawn at any allowed depth: the scan above would see it.
  const std::string embedded = svgWith(image("data:image/png;base64," + base64(plantedPng())));
  for (int depth : {0, 1, 2, MAX_SVG_EMBEDDING_DEPTH}) {
    EXPECT_EQ(refusal(nested(embedded, depth)), "(accepted)") << depth;
    EXPECT_TRUE(drawsPlanted(nested(embedded, depth))) << depth;
  }
  EXPECT_EQ(refusal(nested(embedded, MAX_SVG_EMBEDDING_DEPTH + 1)),
            level(MAX_SVG_EMBEDDING_DEPTH) + "drawings embedded more than 4 levels deep are not allowed");
}

TEST(SvgNesting, EveryWayOfHoldingADrawingIsChecked) {
  const std::string leaking = svgWith(image("/etc/hostname"));
  const std::string outside = "reference to \"/etc/hostname\" outside the document is not allowed";
  const std::string encoded = QByteArray::fromStdString(leaking).toPercentEncoding().toStdString();
  const auto gzip = testing::runProcess("/bin/gzip", {"-c", "-n"}, leaking);
  struct Case {
    const char* name;
    std::string reference;
    std::string error;
  } cases[] = {
      {"with a charset", "data:image/svg+xml;charset=utf-8;base64," + base64(leaking), level(1) + outside},
      {"no media type", "data:;base64," + base64(leaking), level(1) + outside},
      {"two base64 markers (Qt takes the last)", "data:image/png;base64,AAAA;base64," + base64(leaking),
       level(1) + outside},
      {"white space in the base64", "data:image/svg+xml;base64,\n  " + base64(leaking), level(1) + outside},
      {"percent-encoded (RFC 2397)", "data:image/svg+xml," + encoded, level(1) + outside},
      {"compressed", "data:image/svg+xml;base64," + base64(gzip.out), level(1) + "compressed SVG cannot be checked"},
      // Qt opens anything but a lower-case data: URL as a file, relative to the working folder.
      {"upper-case scheme", "DATA:image/svg+xml;base64," + base64(leaking),
       "reference to \"DATA:image/svg+xml;base64," + base64(leaking).substr(0, 54) +
           "\u2026\" outside the document is not allowed"},
      {"fragment", "#planted", "reference to \"#planted\" outside the document is not allowed"},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "compressed" && gzip.exitCode != 0) continue;
    EXPECT_EQ(refusal(svgWith(image(c.reference))), c.error) << c.name;
  }
  // Text inside is refused as at the top: Qt's font database would abort this process.
  EXPECT_EQ(refusal(nested(svgWith("<text y='9'>Ada</text>"), 2)),
            level(2) + "text elements cannot be drawn without the graphical application's fonts");
  // Fragments stay allowed where they name parts of the same drawing.
  EXPECT_EQ(refusal(svgWith("<defs><rect id='r' width='4' height='4'/></defs><use xlink:href='#r'/>")), "(accepted)");
}

// Qt keeps every embedded picture decoded while the drawing lives: together they must fit the
// decoding limit, however small the file (a flat 8000 x 8000 PNG is about 200 KB).
TEST(SvgNesting, EmbeddedPicturesTogetherFitTheDecodingLimit) {
  const auto header = [](int width, int height) {
    QImage picture(1, 1, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The IHDR width and height, with its checksum (Qt's reader checks it); the size check
    // reads only the header.
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
      bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return "data:image/png;base64," + bytes.toBase64().toStdString();
  };
  const std::string two = image(header(8000, 8000)) + image(header(8000, 8000));
  EXPECT_EQ(refusal(svgWith(two)), "(accepted)");  // 488 MB
  EXPECT_EQ(refusal(svgWith(two + image(header(2000, 2000)))), "(accepted)");  // 503.5 MB
  EXPECT_EQ(refusal(svgWith(two + image(header(3000, 3000)))),
            "the embedded pictures take more than 522.6 MB decoded, above the limit of 512 MB");
  // Pictures inside inner drawings count too.
  EXPECT_EQ(refusal(svgWith(two + image(svgDataUrl(svgWith(image(header(3000, 3000))))))),
            "the embedded pictures take more than 522.6 MB decoded, above the limit of 512 MB");
}

}  // namespace
}  // namespace linewright::engine
