/*
 * Builds template pages through the PDF generator and reads the results back with outside tools.
 * buildChecked and buildError both call buildPdf with default options and, when the build
 * succeeds, require qpdf to report no problems; they differ only in whether a build error fails
 * the test or is handed back. pdfImagesList and renderPage write the PDF bytes to numbered
 * temporary files and run poppler's pdfimages or pdftoppm on them. imageDraws scans the content
 * stream that qpdf decodes for image placements, and the encoding and picture helpers make the
 * raster inputs fed to the builds.
 */
#include "pdf_images/pdf_images_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <sstream>

#include "src/pdf/generator/pdf_generator.h"
#include "support/outside_tools.h"

namespace linewright::testing {

engine::TemplateData emptyPage() {
  engine::TemplateData page;
  page.line_spacing = 0;
  page.margins = {MARGIN, MARGIN, MARGIN, MARGIN};
  return page;
}

// An empty vector comes back after a build error, so a caller that reads the result finds no
// images rather than stopping the test run.
std::vector<std::uint8_t> buildChecked(const engine::TemplateData& page) {
  auto pdf = engine::pdf::buildPdf(page, {});
  if (!pdf) {
    ADD_FAILURE() << pdf.error();
    return {};
  }
  EXPECT_EQ(qpdfProblems(pdf.value()), "");
  return std::move(pdf).value();
}

std::string buildError(const engine::TemplateData& page) {
  auto pdf = engine::pdf::buildPdf(page, {});
  if (pdf) {
    EXPECT_EQ(qpdfProblems(pdf.value()), "");
    return "";
  }
  return pdf.error();
}

std::vector<std::uint8_t> encodeQImage(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality));
  return {bytes.begin(), bytes.end()};
}

QImage twoColourPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(200, 0, 0));
  QPainter p(&image);
  // The blue half starts at width / 2 and spans width - width / 2 columns, so an odd width such as
  // 41 gives 20 red columns and 21 blue ones.
  p.fillRect(width / 2, 0, width - width / 2, height, QColor(0, 0, 200));
  return image;
}

std::vector<ImageRow> pdfImagesList(const std::vector<std::uint8_t>& pdf, std::string* problems) {
  // The counter gives each call its own file name, so a later call within the run never writes
  // over the PDF that an earlier call is still reading.
  static int counter = 0;
  const std::string path = writeTempFile("images-" + std::to_string(++counter) + ".pdf", pdf);
  const auto r = runPoppler("pdfimages", {"-list", path}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<ImageRow> rows;
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);  // heading
  std::getline(in, line);  // dashes
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string page, num, enc, interp, gen;
    int comp = 0, bpc = 0;
    ImageRow row;
    int id = 0;
    // A row whose fields do not all parse is dropped rather than kept half-filled, and that
    // includes the columns read into throwaway locals.
    if (f >> page >> num >> row.type >> row.width >> row.height >> row.colour >> comp >> bpc >> enc >> interp >>
        row.object >> id >> row.xPpi >> row.yPpi)
      rows.push_back(row);
  }
  return rows;
}

std::vector<ImageDraw> imageDraws(const std::vector<std::uint8_t>& pdf) {
  std::istringstream in(qpdfContentStream(pdf));
  std::vector<std::string> t;
  std::string tok;
  while (in >> tok) t.push_back(tok);
  std::vector<ImageDraw> out;
  // Each match is a window of nine tokens, a b c d e f cm /Name Do. Only a, d, e and f are kept,
  // so the b and c of a rotated matrix are not checked, and the i + 8 bound keeps the window
  // inside the token list.
  for (std::size_t i = 0; i + 8 < t.size(); ++i) {
    if (t[i + 6] == "cm" && t[i + 8] == "Do" && t[i + 7].size() > 1 && t[i + 7][0] == '/') {
      out.push_back({std::stod(t[i]), std::stod(t[i + 3]), std::stod(t[i + 4]), std::stod(t[i + 5]), t[i + 7].substr(1)});
    }
  }
  return out;
}

QImage renderPage(const std::vector<std::uint8_t>& pdf, int dpi, std::string* problems) {
  static int counter = 0;
  const std::string id = std::to_string(++counter);
  const std::string path = writeTempFile("render-" + id + ".pdf", pdf);
  const std::string prefix = tempPath("render-" + id);
  const auto r = runPoppler("pdftoppm", {"-r", std::to_string(dpi), "-png", "-singlefile", path, prefix}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  QImage image(QString::fromStdString(prefix + ".png"));
  return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace linewright::testing
