#pragma once
// The print preview: a modal dialog drawn over the dimmed window with Refresh, Print and Close,
// a status line for the print steps, and the generated PDF in Qt's PDF view, fading in once it
// has loaded ("Generating preview..." meanwhile, the error text when generation failed). Focus
// stays inside while it is open and goes back where it was when it closes.

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/export/print_steps.h"

class QBuffer;
class QFrame;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;

namespace linewright::ui {

class DocumentFlows;
class I18n;
class PrintWindow;

class PrintPreviewDialog : public QWidget {
  Q_OBJECT
 public:
  PrintPreviewDialog(DocumentFlows& flows, I18n& i18n, QWidget* window);
  ~PrintPreviewDialog() override;

  QPushButton* refreshButton() const { return m_refresh; }
  QPushButton* printButton() const { return m_print; }
  QPushButton* closeButton() const { return m_close; }
  QLabel* statusLine() const { return m_status; }
  QLabel* messageLabel() const { return m_message; }
  QPdfView* pdfView() const { return m_view; }
  // How much of the page is still covered by its fade-in (1 at first, 0 once shown).
  double pageCover() const;
  QPdfDocument* pdfDocument() const { return m_document; }
  QFrame* card() const { return m_card; }
  // Runs the print action (the Print button).
  void print();
  // Tests replace steps of the print action (no printer, no desktop there).
  void setPrintStepsAdjuster(std::function<void(PrintSteps&)> adjust) { m_adjustSteps = std::move(adjust); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncVisibility();
  void open();
  void closeDialog();
  void showState();
  void loadPdf();
  // Zooms so the whole page fits the view.
  void fitPage();
  void setStatus(const QString& text);
  void retranslate();
  void cover();
  QList<QWidget*> focusChain() const;

  DocumentFlows& m_flows;
  I18n& m_i18n;
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_returnFocus;
  QFrame* m_card = nullptr;
  QLabel* m_title = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_close = nullptr;
  QLabel* m_status = nullptr;
  QStackedWidget* m_body = nullptr;
  QLabel* m_loading = nullptr;
  QLabel* m_message = nullptr;
  QPdfView* m_view = nullptr;
  QWidget* m_veil = nullptr;
  QPdfDocument* m_document = nullptr;
  QBuffer* m_buffer = nullptr;
  QByteArray m_bytes;
  int m_shownRevision = -1;
  QPointer<PrintWindow> m_printWindow;
  std::function<void(PrintSteps&)> m_adjustSteps;
};

}  // namespace linewright::ui
