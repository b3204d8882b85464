#pragma once
// Building one-page PDFs with text elements and reading them back with poppler and qpdf.

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "src/log/log.h"
#include "src/payload/template_data.h"

class QImage;

namespace linewright::testing {

inline constexpr double MARGIN_MM = 20.0;
inline constexpr double PAGE_HEIGHT_PT = 841.8898;  // the file's MediaBox height
inline constexpr double WRITER_PT_PER_MM = 2.834646;

engine::TextElement textElement(std::string text, std::string font, double x, double y, double size = 12);
// The PDF of a page with 20 mm margins, no ruled lines and these text elements; fails the test
// (and returns empty) when the build fails.
std::vector<std::uint8_t> buildTextPage(const std::vector<engine::TextElement>& texts, std::string* error = nullptr);

struct FontRow {
  std::string name, type, encoding;
  bool embedded = false, subset = false, unicode = false;
  std::string object;  // "12  0"
};
// pdffonts' table; adds poppler's syntax complaints to `problems`.
std::vector<FontRow> pdfFonts(const std::vector<std::uint8_t>& pdf, std::string* problems);

struct Word {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top-left corner
};
std::vector<Word> pdfWords(const std::vector<std::uint8_t>& pdf, std::string* problems);
std::string pdfText(const std::vector<std::uint8_t>& pdf, std::string* problems);

// A built page checked with qpdf when made; poppler's findings for it accumulate in `problems`,
// which must be empty when it goes.
struct Checked {
  std::vector<std::uint8_t> pdf;
  std::string problems;
  explicit Checked(std::vector<std::uint8_t> bytes);
  ~Checked();
  std::vector<FontRow> fonts() { return pdfFonts(pdf, &problems); }
  std::string text() { return pdfText(pdf, &problems); }
  std::vector<Word> words() { return pdfWords(pdf, &problems); }
};

// The ink of a greyscale (Grayscale8) picture: the rectangle of its pixels darker than mid-grey;
// a null rectangle when there are none.
QRect inkBox(const QImage& image);

// Captures WARN records while alive.
class WarningCapture {
 public:
  WarningCapture();
  ~WarningCapture();
  std::vector<std::string> messages;
};

}  // namespace linewright::testing
