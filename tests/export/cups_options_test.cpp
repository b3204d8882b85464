// What the print dialog's choices become in a CUPS job (copies, page range, sides, colour, the
// media named from the PDF's page size), and which printers get the PDF itself: a print to a file
// never reaches the print system, whatever it would take.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

#include "export_test_support.h"
#include "src/pdf/generator/pdf_generator.h"
#include "ui/export/cups_job.h"
#include "ui/export/widgets/pdf_printing.h"

using namespace linewright::ui;
using namespace linewright::testing;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Duplex = PrintChoices::Duplex;

// A4 in points: 210 and 297 mm times 72 / 25.4.
constexpr double A4_W = 595.276, A4_H = 841.89;

PrintChoices choices(int copies, bool collate, int from, int to, Duplex duplex, bool grayscale) {
  PrintChoices c;
  c.title = "Letter";
  c.copies = copies;
  c.collate = collate;
  c.fromPage = from;
  c.toPage = to;
  c.duplex = duplex;
  c.grayscale = grayscale;
  return c;
}

TEST(CupsJobOptions, DialogChoicesBecomeTheJobsOptions) {
  if (!cupsBuilt()) GTEST_SKIP() << "this build has no libcups, so nothing is sent to CUPS";
  const std::pair<std::string, std::string> a4{"media", "iso_a4_210x297mm"};
  struct Case {
    const char* what;
    PrintChoices choices;
    int pages;
    double width, height;
    Pairs expected;
  };
  // In these cases copies and multiple-document-handling appear only for more than one copy, and
  // page-ranges only when a range is set, clamped to the page count: 4 to 9 of 5 gives 4-5, 7 to 9
  // gives 5-5. Auto duplex is long-edge on a page taller than wide, short-edge otherwise.
  const Case cases[] = {
      {"the dialog's defaults", choices(1, true, 0, 0, Duplex::None, false), 1, A4_W, A4_H,
       {{"sides", "one-sided"}, a4}},
      {"three collated copies", choices(3, true, 0, 0, Duplex::None, false), 1, A4_W, A4_H,
       {{"copies", "3"}, {"multiple-document-handling", "separate-documents-collated-copies"}, {"sides", "one-sided"}, a4}},
      {"two copies, not collated", choices(2, false, 0, 0, Duplex::None, false), 1, A4_W, A4_H,
       {{"copies", "2"}, {"multiple-document-handling", "separate-documents-uncollated-copies"}, {"sides", "one-sided"}, a4}},
      {"no copies asked counts as one", choices(0, true, 0, 0, Duplex::None, false), 1, A4_W, A4_H,
       {{"sides", "one-sided"}, a4}},
      {"pages 2 to 3 of 5", choices(1, true, 2, 3, Duplex::None, false), 5, A4_W, A4_H,
       {{"page-ranges", "2-3"}, {"sides", "one-sided"}, a4}},
      {"a range past the end stops at the last page", choices(1, true, 4, 9, Duplex::None, false), 5, A4_W, A4_H,
       {{"page-ranges", "4-5"}, {"sides", "one-sided"}, a4}},
      {"a range beyond the document prints its last page", choices(1, true, 7, 9, Duplex::None, false), 5, A4_W, A4_H,
       {{"page-ranges", "5-5"}, {"sides", "one-sided"}, a4}},
      {"two-sided, long edge", choices(1, true, 0, 0, Duplex::LongSide, false), 1, A4_W, A4_H,
       {{"sides", "two-sided-long-edge"}, a4}},
      {"two-sided, short edge", choices(1, true, 0, 0, Duplex::ShortSide, false), 1, A4_W, A4_H,
       {{"sides", "two-sided-short-edge"}, a4}},
      {"automatic duplex on an upright page", choices(1, true, 0, 0, Duplex::Auto, false), 1, A4_W, A4_H,
       {{"sides", "two-sided-long-edge"}, a4}},
      {"automatic duplex on a landscape page", choices(1, true, 0, 0, Duplex::Auto, false), 1, A4_H, A4_W,
       {{"sides", "two-sided-short-edge"}, a4}},
      {"greyscale", choices(1, true, 0, 0, Duplex::None, true), 1, A4_W, A4_H,
       {{"sides", "one-sided"}, {"print-color-mode", "monochrome"}, a4}},
      {"a US Letter page", choices(1, true, 0, 0, Duplex::None, false), 1, 612, 792,
       {{"sides", "one-sided"}, {"media", "na_letter_8.5x11in"}}},
      {"a page of no standard size", choices(1, true, 0, 0, Duplex::None, false), 1, 300, 400,
       {{"sides", "one-sided"}, {"media", "custom_105.83x141.11mm_105.83x141.11mm"}}},
  };
  for (const Case& c : cases) {
    // The whole list is compared, so pairs out of order or an extra option fail the case.
    EXPECT_EQ(cupsOptionPairs(cupsJobOptions(c.choices, c.pages, c.width, c.height)), c.expected) << c.what;
  }
}

TEST(CupsJobOptions, PageSizeNamesTheMedia) {
  if (!cupsBuilt()) GTEST_SKIP() << "this build has no libcups, so no media are named";
  struct Case {
    double width, height;  // points
    const char* media;
  };
  // A4 is found in whole points and turned sideways; other sizes are custom, in mm to two places:
  // 300 pt × 25.4 / 72 = 105.83 mm, and 400 pt gives 141.11 mm. A zero or negative side gives no
  // name.
  const Case cases[] = {
      {595.276, 841.89, "iso_a4_210x297mm"},   // the engine's A4
      {595, 842, "iso_a4_210x297mm"},          // A4 in whole points, as printer descriptions give it
      {841.89, 595.276, "iso_a4_210x297mm"},   // landscape: the same sheet turned
      {419.528, 595.276, "iso_a5_148x210mm"},
      {841.89, 1190.551, "iso_a3_297x420mm"},
      {612, 792, "na_letter_8.5x11in"},
      {612, 1008, "na_legal_8.5x14in"},
      {300, 400, "custom_105.83x141.11mm_105.83x141.11mm"},
      {0, 0, ""},
      {-10, 842, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cupsMediaName(c.width, c.height), c.media) << c.width << " x " << c.height << " pt";
  }
}

// Print to file from the dialog: the pages are painted into the file, and a print system that
// would take any printer is never asked.
TEST(CupsJobOptions, PrintToFileNeverReachesThePrintSystem) {
  app();
  QTemporaryDir dir;
  linewright::engine::TemplateData page;
  page.line_spacing = 10;
  page.margins = {20, 20, 20, 20};
  auto built = linewright::engine::pdf::buildPdf(page, {});
  ASSERT_TRUE(built.ok()) << built.error();
  QByteArray pdf(reinterpret_cast<const char*>(built.value().data()), qsizetype(built.value().size()));
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);

  // Counts calls on both fakes; any call would show that the print system was consulted.
  int asked = 0;
  PrintSystem fake;
  // takesPdf answers yes for any printer, so only the print to file keeps the PDF from being
  // submitted.
  fake.takesPdf = [&asked](const QString&) {
    ++asked;
    return true;
  };
  fake.submit = [&asked](const QString&, const QByteArray&, const CupsJobOptions&) {
    ++asked;
    return linewright::Status();
  };
  QPrinter printer(QPrinter::HighResolution);
  // PDF output with a file name makes this a print to a file rather than to a queue.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(150);
  const QString file = dir.filePath("printed.pdf");
  printer.setOutputFileName(file);
  const linewright::Status printed = printPdf(document, pdf, printer, fake);
  ASSERT_TRUE(printed.ok()) << printed.error();
  EXPECT_EQ(asked, 0);
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // The file starts with the PDF header, so the pages were painted into it.
  EXPECT_TRUE(out.readAll().startsWith("%PDF-"));
}

}  // namespace
