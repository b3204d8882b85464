#pragma once
// Printing a PDF from inside the program: its pages rendered at the printer's resolution (in bands,
// so a 600 dpi page never needs one huge picture) and painted on a QPrinter, behind the system's
// print dialog; and the separate "Print PDF" window, the print action's last resort.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "src/core/result.h"

class QPdfDocument;
class QPdfView;
class QPrinter;

namespace linewright::ui {

// Paints the pages of `document` chosen in `printer` (all when no range is set) onto it, each
// scaled to fit the printable area. Failure: "the PDF has no pages" or the painter's refusal.
Status printPdfPages(QPdfDocument& document, QPrinter& printer);
// Shows the system's print dialog over `parent` and prints `document` when it is accepted.
// Failure: the document is not loaded, or no print dialog can be shown.
Status printWithDialog(QPdfDocument& document, QWidget* parent);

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
