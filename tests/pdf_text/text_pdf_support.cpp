/*
 * Builds one-page PDFs from text elements through the engine's generator and reads them back with
 * poppler's pdffonts and pdftotext, parsing their output into font rows, word boxes or plain text.
 * Each reader first writes the bytes to a temporary file and routes poppler's complaints into the
 * caller's string. Checked runs qpdf over a page when it is made, gathers poppler findings as its
 * readers are called, and expects none when destroyed. WarningCapture installs a log hook for its
 * lifetime, and inkBox measures the dark pixels of a greyscale picture.
 */
#include "pdf_text/text_pdf_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include <cstring>
#include <regex>
#include <sstream>

#include "src/pdf/generator/pdf_generator.h"
#include "support/outside_tools.h"

namespace linewright::testing {

// Black text at the given position; callers such as the placement test treat x and y as
// millimetres inside the 20 mm margins.
engine::TextElement textElement(std::string text, std::string font, double x, double y, double size) {
  engine::TextElement t;
  t.text = std::move(text);
  t.font = std::move(font);
  t.font_size = size;
  t.color = {0, 0, 0};
  t.position = {x, y};
  return t;
}

std::vector<std::uint8_t> buildTextPage(const std::vector<engine::TextElement>& texts, std::string* error) {
  engine::TemplateData data;
  data.line_spacing = 0;  // no ruled lines: the page holds only the texts
  data.margins = {MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM};
  data.text_elements = texts;
  auto pdf = engine::pdf::buildPdf(data, {});
  // With an error string the caller decides what a failed build means; without one the test fails
  // here. Either way an empty vector comes back.
  if (!pdf) {
    if (error) *error = pdf.error();
    else ADD_FAILURE() << pdf.error();
    return {};
  }
  return std::move(pdf).value();
}

std::vector<FontRow> pdfFonts(const std::vector<std::uint8_t>& pdf, std::string* problems) {
  // Numbers each written file, so successive calls in one run use distinct names.
  static int counter = 0;
  const std::string path = writeTempFile("fonts-" + std::to_string(++counter) + ".pdf", pdf);
  const auto r = runPoppler("pdffonts", {path}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<FontRow> rows;
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);  // heading
  std::getline(in, line);  // dashes give the column widths
  // A column begins wherever a dash follows a blank in the dash line: "---- ---" gives starts {0,
  // 5}.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i - 1] == ' ' && line[i] == '-') starts.push_back(i);
  const auto field = [&](const std::string& row, std::size_t col) {
    const std::size_t from = starts[col];
    // The last column runs to the end of the row, so a long object number is not cut off.
    const std::size_t to = col + 1 < starts.size() ? starts[col + 1] : row.size();
    // A row shorter than a column's start gives an empty field rather than throwing.
    std::string f = from < row.size() ? row.substr(from, to - from) : "";
    while (!f.empty() && f.back() == ' ') f.pop_back();
    while (!f.empty() && f.front() == ' ') f.erase(f.begin());
    return f;
  };
  while (std::getline(in, line)) {
    // Fewer than seven columns means the dash line was not understood; rows are skipped rather
    // than indexed past `starts`.
    if (line.empty() || starts.size() < 7) continue;
    // Columns in pdffonts order: name, type, encoding, emb, sub, uni, object.
    FontRow row{field(line, 0), field(line, 1), field(line, 2), field(line, 3) == "yes", field(line, 4) == "yes",
                field(line, 5) == "yes", field(line, 6)};
    rows.push_back(row);
  }
  return rows;
}

namespace {
std::string unescapeHtml(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&amp;", "&"}};
  // "&amp;" is handled last, so "&amp;lt;" becomes "&lt;" and not "<".
  for (const auto& [from, to] : entities) {
    // Advancing past the inserted text keeps a replacement from being scanned again.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::strlen(to))
      s.replace(at, std::strlen(from), to);
  }
  return s;
}
}  // namespace

std::vector<Word> pdfWords(const std::vector<std::uint8_t>& pdf, std::string* problems) {
  static int counter = 0;
  const std::string path = writeTempFile("words-" + std::to_string(++counter) + ".pdf", pdf);
  const auto r = runPoppler("pdftotext", {"-bbox", path, "-"}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Each <word> element of pdftotext's -bbox output; groups 1 to 4 are the box and group 5 is the
  // still-escaped text.
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    // Field order follows Word: text, then xMin, yMin, xMax, yMax.
    words.push_back({unescapeHtml(m[5].str()), std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                     std::stod(m[4].str())});
  }
  return words;
}

std::string pdfText(const std::vector<std::uint8_t>& pdf, std::string* problems) {
  static int counter = 0;
  const std::string path = writeTempFile("text-" + std::to_string(++counter) + ".pdf", pdf);
  // -raw keeps the content stream's order, so tests can look for texts joined by newlines in the
  // order they were drawn.
  const auto r = runPoppler("pdftotext", {"-raw", "-enc", "UTF-8", path, "-"}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

WarningCapture::WarningCapture() {
  // Only WARN records are kept; the destructor removes the hook, so two captures alive at once do
  // not stack.
  log::setCaptureForTesting([this](const log::Record& r) {
    if (r.level == log::Level::Warn) messages.push_back(r.message);
  });
}
WarningCapture::~WarningCapture() { log::setCaptureForTesting(nullptr); }

Checked::Checked(std::vector<std::uint8_t> bytes) : pdf(std::move(bytes)) {
  EXPECT_FALSE(pdf.empty());
  // qpdf is not asked about an empty page, whose failure has already been reported.
  if (!pdf.empty()) EXPECT_EQ(qpdfProblems(pdf), "");
}

// Fed by fonts(), text() and words(), so a Checked that is never read always passes this check.
Checked::~Checked() { EXPECT_EQ(problems, "") << "poppler complained"; }

QRect inkBox(const QImage& image) {
  // The bounds start beyond the picture, so right stays -1 when no pixel is dark.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    // Reads one byte per pixel, which holds only for Grayscale8 pictures.
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // QRect(QPoint, QPoint) takes inclusive corners, so a single dark pixel gives a 1×1 rectangle.
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace linewright::testing
