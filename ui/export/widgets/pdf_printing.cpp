#include "ui/export/widgets/pdf_printing.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/i18n/i18n.h"

namespace linewright::ui {

namespace {

// Rows rendered at once: a 600 dpi A4 band of 512 rows is about 10 MB instead of 140 MB a page.
constexpr int BAND_ROWS = 512;

}  // namespace

Status printPdfPages(QPdfDocument& document, QPrinter& printer) {
  const int pages = document.pageCount();
  if (document.status() != QPdfDocument::Status::Ready || pages <= 0) return fail("the PDF has no pages");
  int from = printer.fromPage(), to = printer.toPage();
  if (from <= 0 || to <= 0) {
    from = 1;
    to = pages;
  }
  from = std::clamp(from, 1, pages);
  to = std::clamp(to, from, pages);
  QPainter painter;
  if (!painter.begin(&printer)) return fail("the printer could not be opened");
  // The painter's origin is the printable area's corner; the page is centred in that area.
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  for (int page = from; page <= to; ++page) {
    if (page > from && !printer.newPage()) return fail("the printer refused a new page");
    const QSizeF points = document.pagePointSize(page - 1);
    if (points.isEmpty()) continue;
    const double scale = std::min(area.width() / points.width(), area.height() / points.height());
    const QSize target(int(std::floor(points.width() * scale)), int(std::floor(points.height() * scale)));
    const QPoint origin((area.width() - target.width()) / 2, (area.height() - target.height()) / 2);
    for (int top = 0; top < target.height(); top += BAND_ROWS) {
      const int rows = std::min(BAND_ROWS, target.height() - top);
      QPdfDocumentRenderOptions options;
      options.setScaledSize(target);
      // Qt Pdf scales a clipped render by (right - left) / width, and QRect's right() is one short
      // of left + width: without the extra pixel each band is squeezed by one row and the page
      // drifts upwards band by band.
      options.setScaledClipRect(QRect(0, top, target.width() + 1, rows + 1));
      const QImage band = document.render(page - 1, QSize(target.width(), rows), options);
      if (band.isNull()) return fail("a page of the PDF could not be rendered");
      painter.drawImage(origin + QPoint(0, top), band);
    }
  }
  if (!painter.end()) return fail("the printer did not finish the job");
  return {};
}

PrintSystem cupsPrintSystem() {
  return {[](const QString& printer) { return isCupsDestination(printer); }, &printPdfThroughCups};
}

PrintChoices printChoices(const QPrinter& printer) {
  PrintChoices choices;
  choices.title = printer.docName().toStdString();
  choices.copies = printer.copyCount();
  choices.collate = printer.collateCopies();
  choices.fromPage = printer.fromPage();
  choices.toPage = printer.toPage();
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      choices.duplex = PrintChoices::Duplex::None;
      break;
    case QPrinter::DuplexAuto:
      choices.duplex = PrintChoices::Duplex::Auto;
      break;
    case QPrinter::DuplexLongSide:
      choices.duplex = PrintChoices::Duplex::LongSide;
      break;
    case QPrinter::DuplexShortSide:
      choices.duplex = PrintChoices::Duplex::ShortSide;
      break;
  }
  choices.grayscale = printer.colorMode() == QPrinter::GrayScale;
  return choices;
}

Status printPdf(QPdfDocument& document, const QByteArray& pdf, QPrinter& printer, const PrintSystem& system) {
  // A printer of the print system, not a file: hand it the PDF, so text stays text.
  const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
                       !printer.printerName().isEmpty() && !pdf.isEmpty();
  if (toQueue && system.takesPdf && system.submit && system.takesPdf(printer.printerName())) {
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0) {
      return fail("the PDF has no pages");
    }
    const QSizeF points = document.pagePointSize(0);
    return system.submit(printer.printerName(), pdf,
                         cupsJobOptions(printChoices(printer), document.pageCount(), points.width(), points.height()));
  }
  return printPdfPages(document, printer);
}

void matchPaperToDocument(QPrinter& printer, QPdfDocument& document) {
  if (document.pageCount() <= 0) return;
  const QSizeF points = document.pagePointSize(0);
  if (points.isEmpty()) return;
  // A size within a point of a standard one takes that one's name (A4, Letter, Legal, A5, B5 ...),
  // so the printer is asked for paper it knows; the page stays portrait as designed.
  printer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
  printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

Status printWithDialog(QPdfDocument& document, const QByteArray& pdf, QWidget* parent) {
  if (document.status() != QPdfDocument::Status::Ready) return fail("the PDF is not loaded");
  QPrinter printer(QPrinter::HighResolution);
  matchPaperToDocument(printer, document);
  printer.setDocName(lookUp(QStringLiteral("printPreview.printJobName")));
  printer.setFromTo(1, document.pageCount());
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(lookUp(QStringLiteral("printPreview.print")));
  dialog.setMinMax(1, document.pageCount());
  // Shown means sent: the user may still cancel in the system's dialog.
  if (dialog.exec() != QDialog::Accepted) return {};
  if (dialog.printRange() == QAbstractPrintDialog::AllPages) printer.setFromTo(0, 0);
  return printPdf(document, pdf, printer);
}

PrintWindow::PrintWindow(const QByteArray& pdf, QWidget* parent) : QWidget(parent, Qt::Window), m_bytes(pdf) {
  setObjectName(QStringLiteral("printWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(lookUp(QStringLiteral("printPreview.printWindowTitle")));
  resize(800, 1000);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  m_document = new QPdfDocument(this);
  m_view = new QPdfView(this);
  m_view->setPageMode(QPdfView::PageMode::MultiPage);
  m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
  m_view->setDocument(m_document);
  column->addWidget(m_view);
  m_printTimer.setSingleShot(true);
  m_printTimer.setInterval(250);
  connect(&m_printTimer, &QTimer::timeout, this, [this] {
    emit printRequested();
    (void)printWithDialog(*m_document, m_bytes, this);
  });
  connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
    if (status == QPdfDocument::Status::Ready) m_printTimer.start();
  });
  auto* buffer = new QBuffer(&m_bytes, this);
  buffer->open(QIODevice::ReadOnly);
  m_document->load(buffer);
}

}  // namespace linewright::ui
