// The letterhead page printed through a real CUPS scheduler by the program's own print function,
// compared with the exported PDF by outside tools: the page size (pdfinfo), the text (pdftotext)
// and every QR code read by zxing-cpp from a 300 dpi rendering (pdftoppm). cups_print_test.sh
// starts the private scheduler with two queues and runs this program with
//   CUPS_SERVER                 the scheduler's socket
//   LINEWRIGHT_PDF_QUEUE        a PDF printer (cups-filters' "Generic PDF Printer") on a file
//   LINEWRIGHT_PDF_QUEUE_FILE   that file
//   LINEWRIGHT_CUPS_PDF_QUEUE   a cups-pdf queue (Debian's printer-driver-cups-pdf)
//   LINEWRIGHT_CUPS_PDF_OUT     the folder cups-pdf writes into
//   LINEWRIGHT_CLOSED_QUEUE     a queue that refuses jobs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "bench/pdf_images/letterhead_page.h"
#include "qr/qr_test_support.h"
#include "src/pdf/generator/pdf_generator.h"
#include "support/outside_tools.h"
#include "ui/export/widgets/pdf_printing.h"

namespace linewright::testing {
namespace {

constexpr int DPI = 300;
constexpr double DOTS_PER_MM = DPI / 25.4;
constexpr int JOB_WAIT_MS = 60000;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct PdfFacts {
  int pages = 0;
  QSizeF size;  // points
};

// Pages and page size from pdfinfo ("Page size:      595.28 x 841.89 pts (A4)").
std::optional<PdfFacts> pdfFacts(const std::string& pdf, std::string* problems) {
  const auto info = runPoppler("pdfinfo", {pdf}, problems);
  const QString out = QString::fromStdString(info.out);
  const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+([0-9]+)")).match(out);
  if (info.exitCode != 0 || !size.hasMatch() || !pages.hasMatch()) return std::nullopt;
  return PdfFacts{pages.captured(1).toInt(), QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())};
}

std::string pdfText(const std::string& pdf, std::string* problems) {
  return QString::fromStdString(runPoppler("pdftotext", {pdf, "-"}, problems).out).simplified().toStdString();
}

// Each code of the page, cut from a 300 dpi rendering with 5 mm around it and read by zxing-cpp;
// an empty text where nothing was read. Only the band of the page that holds the codes is rendered
// (the whole page, photos and all, takes pdftoppm ten times as long).
std::vector<std::string> readCodes(const std::string& pdf, double pageHeightPt, const engine::TemplateData& page,
                                   std::string* problems) {
  const double pageHeightMm = pageHeightPt * 25.4 / 72;
  struct Box {
    double left, top, side;  // mm from the page's top left corner
  };
  std::vector<Box> boxes;
  double bandTop = pageHeightMm, bandBottom = 0;
  for (const auto& code : page.qr_codes) {
    const double side = code.options.size * 25.4 / 96 + 10;
    const Box box{page.margins.left + code.position.x - 5,
                  pageHeightMm - (page.margins.bottom + code.position.y) - side + 5, side};
    bandTop = std::min(bandTop, box.top);
    bandBottom = std::max(bandBottom, box.top + side);
    boxes.push_back(box);
  }
  const int bandY = int(bandTop * DOTS_PER_MM), bandH = int((bandBottom - bandTop) * DOTS_PER_MM) + 1;
  const std::string band = pdf + "-codes";
  runPoppler("pdftoppm", {"-r", std::to_string(DPI), "-x", "0", "-y", std::to_string(bandY), "-W", "100000", "-H",
                          std::to_string(bandH), "-singlefile", pdf, band},
             problems);
  const QImage rendered(QString::fromStdString(band + ".ppm"));
  std::vector<std::string> texts;
  if (rendered.isNull()) return texts;
  for (const Box& box : boxes) {
    const int side = int(box.side * DOTS_PER_MM);
    const QImage cut = rendered.copy(int(box.left * DOTS_PER_MM), int(box.top * DOTS_PER_MM) - bandY, side, side);
    texts.push_back(zxingDecodeLikeAScanner(cut).value_or(""));
  }
  return texts;
}

// Waits until the queue holds no unfinished job; false on time-out.
bool queueDrained(const std::string& queue) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < JOB_WAIT_MS) {
    const auto active = runProcess("lpstat", {"-o", queue});
    if (active.exitCode == 0 && active.out.find(queue + "-") == std::string::npos) return true;
    QThread::msleep(200);
  }
  return false;
}

class CupsPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_page = new engine::TemplateData(bench::letterheadPage(bench::makeInputs()));
    auto built = engine::pdf::buildPdf(*s_page, {});
    ASSERT_TRUE(built.ok()) << built.error();
    s_exported = new std::string(writeTempFile("export.pdf", built.value()));
    s_bytes = new QByteArray(reinterpret_cast<const char*>(built.value().data()), qsizetype(built.value().size()));
    // The export itself, read once by the same tools as the printed pages.
    std::string problems;
    const auto facts = pdfFacts(*s_exported, &problems);
    ASSERT_TRUE(facts) << problems;
    s_exportedFacts = *facts;
    s_exportedText = new std::string(pdfText(*s_exported, &problems));
    const auto codes = readCodes(*s_exported, facts->size.height(), *s_page, &problems);
    ASSERT_EQ(codes.size(), s_page->qr_codes.size()) << problems;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      ASSERT_EQ(codes[i], s_page->qr_codes[i].options.data) << "exported code " << i + 1;
    }
    ASSERT_EQ(problems, "");
  }

  void SetUp() override {
    ASSERT_FALSE(env("CUPS_SERVER").empty()) << "run by cups_print_test.sh, which starts the scheduler";
    ASSERT_NE(s_exportedText, nullptr) << "the export could not be made or read";
  }

  // Prints the export to `queue` as the print dialog leaves the printer (the queue chosen, every
  // page, the job's name) and waits until the job is done.
  void print(const std::string& queue, QByteArray* bytes = nullptr) {
    ASSERT_FALSE(queue.empty()) << "cups_print_test.sh names the queues";
    if (!bytes) bytes = s_bytes;
    QBuffer buffer(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(queue));
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << "Qt does not see the queue " << queue;
    printer.setDocName(QStringLiteral("Linewright letterhead"));
    ui::PrintSystem system = ui::cupsPrintSystem();
    int submitted = 0;
    system.submit = [&submitted, real = system.submit](const QString& name, const QByteArray& pdf,
                                                       const ui::CupsJobOptions& options) {
      ++submitted;
      return real(name, pdf, options);
    };
    const Status printed = ui::printPdf(document, *bytes, printer, system);
    ASSERT_TRUE(printed.ok()) << printed.error();
    EXPECT_EQ(submitted, 1) << "the page went through Qt's painter, not to the queue as a PDF";
    ASSERT_TRUE(queueDrained(queue)) << "the job on " << queue << " was not done after " << JOB_WAIT_MS / 1000 << " s";
  }

  void expectSamePage(const std::string& printedPdf) {
    std::string problems;
    const auto printed = pdfFacts(printedPdf, &problems);
    ASSERT_TRUE(printed) << problems;
    EXPECT_EQ(printed->pages, s_exportedFacts.pages);
    EXPECT_NEAR(printed->size.width(), s_exportedFacts.size.width(), 1.0);
    EXPECT_NEAR(printed->size.height(), s_exportedFacts.size.height(), 1.0);
    EXPECT_EQ(problems, "");
  }

  // The exported codes read as their data (checked once); the printed ones must read the same.
  void expectSameCodes(const std::string& printedPdf) {
    std::string problems;
    const auto facts = pdfFacts(printedPdf, &problems);
    ASSERT_TRUE(facts) << problems;
    const auto printed = readCodes(printedPdf, facts->size.height(), *s_page, &problems);
    ASSERT_EQ(printed.size(), s_page->qr_codes.size()) << problems;
    for (std::size_t i = 0; i < s_page->qr_codes.size(); ++i) {
      EXPECT_EQ(printed[i], s_page->qr_codes[i].options.data) << "printed code " << i + 1;
    }
  }

  static inline engine::TemplateData* s_page = nullptr;
  static inline std::string* s_exported = nullptr;
  static inline QByteArray* s_bytes = nullptr;
  static inline PdfFacts s_exportedFacts;
  static inline std::string* s_exportedText = nullptr;
};

// A printer that takes PDF, as most printers sold today do: what reaches it is the page as exported,
// its text still text, on the page's own paper size (the queue's default paper is US Letter).
TEST_F(CupsPrint, PdfPrinterGetsTheExportedPage) {
  const std::string file = env("LINEWRIGHT_PDF_QUEUE_FILE");
  ASSERT_FALSE(file.empty());
  print(env("LINEWRIGHT_PDF_QUEUE"));
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << "the queue wrote no " << file;
  expectSamePage(file);
  std::string problems;
  const std::string text = pdfText(file, &problems);
  EXPECT_EQ(text, *s_exportedText);
  for (const auto& element : s_page->text_elements) {
    EXPECT_NE(text.find(element.text), std::string::npos) << "the printed page lacks \"" << element.text << "\"";
  }
  EXPECT_EQ(problems, "");
  expectSameCodes(file);
}

// Other paper reaches the printer as that paper: the letterhead on US Legal comes out 612 x 1008 pt
// (the queue's own paper is US Letter).
TEST_F(CupsPrint, PdfPrinterGetsThePagesOwnPaper) {
  const std::string file = env("LINEWRIGHT_PDF_QUEUE_FILE");
  ASSERT_FALSE(file.empty());
  engine::TemplateData legal = *s_page;
  legal.page_size = engine::PageSize::Legal;
  auto built = engine::pdf::buildPdf(legal, {});
  ASSERT_TRUE(built.ok()) << built.error();
  QByteArray bytes(reinterpret_cast<const char*>(built.value().data()), qsizetype(built.value().size()));
  QFile::remove(QString::fromStdString(file));
  print(env("LINEWRIGHT_PDF_QUEUE"), &bytes);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << "the queue wrote no " << file;
  std::string problems;
  const auto printed = pdfFacts(file, &problems);
  ASSERT_TRUE(printed) << problems;
  EXPECT_NEAR(printed->size.width(), 612, 1.0);
  EXPECT_NEAR(printed->size.height(), 1008, 1.0);
}

// Debian's PDF printer is a PostScript printer: its PDF is Ghostscript's reading of the PostScript
// that CUPS made of the page. PostScript has no transparency, so a page with a see-through watermark
// or a masked logo arrives as one picture at the filter's 300 dpi, and fonts lose their Unicode
// names on that way; its text cannot be compared. The page's size and every code must survive.
TEST_F(CupsPrint, CupsPdfPrinterPrintsTheSamePage) {
  const std::string outDir = env("LINEWRIGHT_CUPS_PDF_OUT");
  ASSERT_FALSE(outDir.empty());
  print(env("LINEWRIGHT_CUPS_PDF_QUEUE"));
  const QStringList files = QDir(QString::fromStdString(outDir)).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << "cups-pdf wrote [" << files.join(QStringLiteral(", ")).toStdString() << "] into "
                             << outDir;
  const std::string printed = outDir + "/" + files.first().toStdString();
  expectSamePage(printed);
  expectSameCodes(printed);
}

// A job the print system does not take is a failure with its reason, never a success.
TEST_F(CupsPrint, RefusedJobsAreFailures) {
  const std::string closed = env("LINEWRIGHT_CLOSED_QUEUE");
  ASSERT_FALSE(closed.empty());
  QBuffer buffer(s_bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromStdString(closed));
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << "Qt does not see the queue " << closed;
  const Status refused = ui::printPdf(document, *s_bytes, printer);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("refused the job for printer \"" + closed + "\": "), std::string::npos)
      << refused.error();
  EXPECT_EQ(runProcess("lpstat", {"-o", closed}).out, "") << "a refused job was left in the queue";

  const Status unknown = ui::printPdfThroughCups(QStringLiteral("linewright-no-such-queue"), *s_bytes, {});
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error().find("has no printer \"linewright-no-such-queue\": "), std::string::npos)
      << unknown.error();
  EXPECT_FALSE(ui::printPdfThroughCups(QString::fromStdString(closed), QByteArray(), {}).ok());
}

}  // namespace
}  // namespace linewright::testing

int main(int argc, char** argv) {
  // cups_print_test.sh asks first whether this build can print through CUPS at all.
  if (argc == 2 && std::string(argv[1]) == "--cups-built") return linewright::ui::cupsBuilt() ? 0 : 1;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
