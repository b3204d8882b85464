#pragma once
// Printing a PDF from inside the program, behind the system's print dialog: to a CUPS printer the
// PDF itself goes as the job; anywhere else (print to file, other print systems) its pages are
// rendered at the printer's resolution (in bands, so a 600 dpi page never needs one huge picture)
// and painted on the QPrinter. And the separate "Print PDF" window, the print action's last resort.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "src/core/result.h"
#include "ui/export/cups_job.h"

class QPdfDocument;
class QPdfView;
class QPrinter;

namespace linewright::ui {

// Paints the pages of `document` chosen in `printer` (all when no range is set) onto it, each
// scaled to fit the printable area. Failure: "the PDF has no pages" or the painter's refusal.
Status printPdfPages(QPdfDocument& document, QPrinter& printer);

// The print system as the print path sees it; tests hand in a fake.
struct PrintSystem {
  // Whether the printer of this name takes PDF jobs directly.
  std::function<bool(const QString& printer)> takesPdf;
  // Sends the PDF as one job; failure: the print system's reason.
  std::function<Status(const QString& printer, const QByteArray& pdf, const CupsJobOptions& options)> submit;
};
// CUPS through libcups (a system that takes nothing where the build has no libcups).
PrintSystem cupsPrintSystem();

// What `printer` was set to in the print dialog (name, copies, collation, page range, duplex, colour).
PrintChoices printChoices(const QPrinter& printer);
// Prints `pdf` (the bytes `document` was loaded from) as `printer` is set up: to a printer of the
// print system as the PDF itself, otherwise through printPdfPages. Failure: the print system's or
// the painter's reason.
Status printPdf(QPdfDocument& document, const QByteArray& pdf, QPrinter& printer,
                const PrintSystem& system = cupsPrintSystem());
// Asks `printer` for paper of the PDF's page size (the dialog then proposes it, and Qt's path
// prints on it).
void matchPaperToDocument(QPrinter& printer, QPdfDocument& document);
// Shows the system's print dialog over `parent` and prints `pdf` (loaded in `document`) when it is
// accepted. Failure: the document is not loaded, or printing failed.
Status printWithDialog(QPdfDocument& document, const QByteArray& pdf, QWidget* parent);

// A window titled "Print PDF" showing the PDF across its whole area; 250 ms after the document has
// loaded it opens the print dialog.
class PrintWindow : public QWidget {
  Q_OBJECT
 public:
  // `pdf`: the bytes to show; the window deletes itself when closed.
  explicit PrintWindow(const QByteArray& pdf, QWidget* parent = nullptr);
  // Stops a print that has not started yet.
  void cancelPendingPrint() { m_printTimer.stop(); }
  QPdfDocument* document() const { return m_document; }

 signals:
  void printRequested();

 private:
  QByteArray m_bytes;
  QPdfDocument* m_document = nullptr;
  QPdfView* m_view = nullptr;
  QTimer m_printTimer;
};

}  // namespace linewright::ui
