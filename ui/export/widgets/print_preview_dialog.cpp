/*
 * A full-window overlay that shows PreviewController's PDF and offers refresh, print and close.
 * Shell's showPrintPreview flag decides visibility: syncVisibility opens or closes the overlay
 * whenever the UI state changes. showState picks the body page (loading text, error text or PDF
 * view) and the buttons' enabled states from the controller. loadPdf loads new bytes only when the
 * controller's revision changes. When the document reports Ready, the page is fitted, the
 * controller is marked ready, and a veil in the card's colour fades from covering to gone. print
 * builds four print routes and hands them to runPrintAction. Filters on the view and the window
 * refit the page and resize the overlay, and key, shortcut and Tab handling keep input inside.
 */
#include "ui/export/widgets/print_preview_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/document_flows/document_flows.h"
#include "ui/export/pdf_generation.h"
#include "ui/export/preview_controller.h"
#include "ui/export/print_files.h"
#include "ui/export/widgets/pdf_printing.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// The fade lasts this many milliseconds, going from full cover to none.
constexpr int FADE_MS = 300;

// Painted over the page while it fades in: the card's own colour, from fully covering to gone.
// (A graphics effect on the PDF view inside the card's shadow effect left both see-through.)
class PageVeil : public QWidget {
 public:
  explicit PageVeil(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the veil to the PDF view beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  void setCover(double cover) {
    m_cover = cover;
    // At zero the veil hides, so it stops painting and cover() reports 0.
    setVisible(cover > 0.0);
    update();
  }
  // pageCover() reads this value, so a hidden veil always counts as fully faded.
  double cover() const { return isVisible() ? m_cover : 0.0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor colour = palette().color(QPalette::Window);
    // Cover maps directly to alpha: at 0.5 the window colour hides half of the page.
    colour.setAlphaF(float(m_cover));
    painter.fillRect(rect(), colour);
  }

 private:
  double m_cover = 0.0;
};

// A NameChanged event makes assistive technology read the widget's new accessible name.
void announce(QWidget* widget) {
  QAccessibleEvent event(widget, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

PrintPreviewDialog::PrintPreviewDialog(DocumentFlows& flows, I18n& i18n, QWidget* window)
    : QWidget(window), m_flows(flows), m_i18n(i18n), m_window(window) {
  setObjectName(QStringLiteral("printPreviewDialog"));
  hide();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(measures::spacing(8), measures::spacing(6), measures::spacing(8), measures::spacing(6));
  m_card = new QFrame(this);
  m_card->setObjectName(QStringLiteral("printPreviewCard"));
  m_card->setProperty("role", QStringLiteral("dialog"));
  // The card is never wider than 1000 px; cover() raises its minimum width to match the window.
  m_card->setMaximumWidth(1000);
  auto* shadow = new QGraphicsDropShadowEffect(m_card);
  shadow->setBlurRadius(25);
  shadow->setOffset(0, 20);
  shadow->setColor(QColor(0, 0, 0, 60));
  m_card->setGraphicsEffect(shadow);
  // Stretch 1 lets the card take the full height, while the alignment keeps it centred across the
  // width.
  outer->addWidget(m_card, 1, Qt::AlignHCenter);

  auto* column = new QVBoxLayout(m_card);
  column->setContentsMargins(measures::DIALOG_PADDING, measures::spacing(4), measures::DIALOG_PADDING,
                             measures::DIALOG_PADDING);
  column->setSpacing(measures::spacing(2));
  auto* top = new QHBoxLayout();
  top->setSpacing(measures::DIALOG_BUTTON_GAP);
  m_title = new QLabel(m_card);
  m_title->setObjectName(QStringLiteral("printPreviewTitle"));
  m_title->setProperty("role", QStringLiteral("dialogTitle"));
  QFont titleFont = m_title->font();
  titleFont.setPixelSize(measures::FONT_LG);
  titleFont.setWeight(QFont::DemiBold);
  m_title->setFont(titleFont);
  top->addWidget(m_title, 1);
  auto button = [this](const char* name, const char* role) {
    auto* b = new QPushButton(m_card);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("role", QString::fromLatin1(role));
    b->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
    b->setMinimumHeight(measures::MIN_TOUCH_TARGET);
    return b;
  };
  m_refresh = button("printPreviewRefresh", "cancelButton");
  m_print = button("printPreviewPrint", "confirmButton");
  m_close = button("printPreviewClose", "cancelButton");
  for (QPushButton* b : {m_refresh, m_print, m_close}) top->addWidget(b);
  column->addLayout(top);
  m_status = new QLabel(m_card);
  m_status->setObjectName(QStringLiteral("printPreviewStatus"));
  m_status->setProperty("role", QStringLiteral("note"));
  m_status->setWordWrap(true);
  m_status->setTextFormat(Qt::PlainText);
  m_status->hide();
  column->addWidget(m_status);

  m_body = new QStackedWidget(m_card);
  m_loading = new QLabel(m_body);
  m_loading->setAlignment(Qt::AlignCenter);
  m_message = new QLabel(m_body);
  m_message->setObjectName(QStringLiteral("printPreviewError"));
  m_message->setProperty("role", QStringLiteral("errorMessage"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  m_message->setTextFormat(Qt::PlainText);
  m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The document belongs to the dialog, not to the stack, because it is not one of the body's
  // pages.
  m_document = new QPdfDocument(this);
  m_view = new QPdfView(m_body);
  m_view->setObjectName(QStringLiteral("printPreviewPdf"));
  // The template is one page, shown whole and centred; the fit is computed here because Qt 6.4's
  // own fit-in-view leaves the bottom of the page under the viewport's edge.
  m_view->setPageMode(QPdfView::PageMode::SinglePage);
  m_view->setZoomMode(QPdfView::ZoomMode::Custom);
  // These 12 px margins on each side are the 24 px that fitPage subtracts from the viewport.
  m_view->setDocumentMargins(QMargins(12, 12, 12, 12));
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The filter lets eventFilter refit the page whenever the view is resized.
  m_view->installEventFilter(this);
  m_view->setFocusPolicy(Qt::StrongFocus);
  m_view->setDocument(m_document);
  // The page sits on an opaque ground: nothing of the window below shows through or around it.
  m_view->viewport()->setAutoFillBackground(true);
  m_view->setAutoFillBackground(true);
  // The veil is a child of the view, so it sits over the rendered page, and the view's resize
  // keeps its geometry in step.
  m_veil = new PageVeil(m_view);
  // The stack pages are added in this order: loading text, error message, PDF view.
  m_body->addWidget(m_loading);
  m_body->addWidget(m_message);
  m_body->addWidget(m_view);
  column->addWidget(m_body, 1);

  connect(m_refresh, &QPushButton::clicked, this, [this] { m_flows.preview().refresh(); });
  connect(m_print, &QPushButton::clicked, this, &PrintPreviewDialog::print);
  connect(m_close, &QPushButton::clicked, this, [this] { m_flows.closePreview(); });
  connect(&m_flows.shell(), &Shell::uiStateChanged, this, &PrintPreviewDialog::syncVisibility);
  connect(&m_flows.preview(), &PreviewController::stateChanged, this, &PrintPreviewDialog::showState);
  connect(&m_flows.preview(), &PreviewController::pdfChanged, this, &PrintPreviewDialog::loadPdf);
  connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
    // Other statuses, and the Ready that can follow close() on empty bytes, are ignored, so only a
    // real PDF is marked ready and faded in.
    if (status != QPdfDocument::Status::Ready || m_bytes.isEmpty()) return;
    fitPage();
    m_flows.preview().markReady();
    auto* veil = static_cast<PageVeil*>(m_veil);
    veil->setGeometry(m_view->rect());
    veil->raise();
    // Each load starts a new animation that deletes itself when finished. The default easing is
    // linear, so about 150 ms in, the page is half covered.
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(FADE_MS);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, veil, [veil](const QVariant& v) { veil->setCover(v.toDouble()); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  });
  connect(&m_i18n, &I18n::languageChanged, this, &PrintPreviewDialog::retranslate);
  if (m_window) m_window->installEventFilter(this);
  retranslate();
  // If a preview was already requested before this dialog existed, it opens straight away.
  syncVisibility();
}

PrintPreviewDialog::~PrintPreviewDialog() {
  // This stops a print window still waiting to open its dialog after this dialog is gone.
  if (m_printWindow) m_printWindow->cancelPendingPrint();
}

void PrintPreviewDialog::retranslate() {
  auto t = [this](const char* key) { return m_i18n.t(QString::fromLatin1(key)); };
  m_title->setText(t("printPreview.printPreview"));
  setAccessibleName(m_title->text());
  m_refresh->setText(t("printPreview.refresh"));
  m_refresh->setAccessibleName(t("printPreview.refreshAria"));
  m_print->setText(t("printPreview.print"));
  m_print->setAccessibleName(t("printPreview.printAria"));
  m_close->setText(t("printPreview.close"));
  m_close->setAccessibleName(t("printPreview.closeAria"));
  m_loading->setText(t("printPreview.generatingPreview"));
  m_view->setAccessibleName(t("printPreview.pdfPreview"));
  // Layout direction follows the language, not the window.
  setLayoutDirection(m_i18n.layoutDirection());
}

void PrintPreviewDialog::cover() {
  if (!m_window) return;
  setGeometry(m_window->rect());
  // For a window 800 px wide the card is at least 720 px; at 1400 px, 90 % would be 1260, so the
  // 1000 cap applies.
  m_card->setMinimumWidth(std::min(1000, int(m_window->width() * 0.9)));
  raise();
}

void PrintPreviewDialog::syncVisibility() {
  const bool wanted = m_flows.shell().uiState().showPrintPreview;
  // Both checks compare against the current visibility, so repeated state changes neither reopen
  // nor reclose the dialog.
  if (wanted && !isVisible()) open();
  if (!wanted && isVisible()) closeDialog();
}

void PrintPreviewDialog::open() {
  // Focus is recorded before show(), while it is still on the window below.
  m_returnFocus = QApplication::focusWidget();
  setStatus(QString());
  cover();
  show();
  // showState runs after show() because focusChain only lists visible, enabled widgets; the first
  // of them then takes focus.
  showState();
  for (QWidget* w : focusChain()) {
    w->setFocus(Qt::OtherFocusReason);
    break;
  }
}

void PrintPreviewDialog::closeDialog() {
  // Closing cancels a print window's pending dialog, so printing does not start after the preview
  // is gone.
  if (m_printWindow) m_printWindow->cancelPendingPrint();
  hide();
  setStatus(QString());
  QWidget* back = m_returnFocus;
  // If the recorded control was deleted, hidden or disabled, focus goes to a fallback instead.
  if (!back || !back->isVisible() || !back->isEnabled()) {
    // The control is gone: the first visible, enabled control of the window takes the focus.
    back = nullptr;
    if (m_window) {
      for (QWidget* w : m_window->findChildren<QWidget*>()) {
        // The fallback is the first widget in findChildren order outside this overlay that is
        // visible, enabled and accepts Tab focus.
        if (w != this && !isAncestorOf(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() & Qt::TabFocus) {
          back = w;
          break;
        }
      }
    }
  }
  if (back) back->setFocus(Qt::OtherFocusReason);
}

void PrintPreviewDialog::showState() {
  const PreviewController& preview = m_flows.preview();
  // Refresh is disabled while a preview is being generated, and its description says so.
  m_refresh->setEnabled(!preview.loading());
  m_refresh->setAccessibleDescription(preview.loading() ? m_i18n.t(QStringLiteral("printPreview.generatingPreview"))
                                                        : QString());
  // Print needs bytes, a document marked ready and no generation in progress.
  m_print->setEnabled(!preview.pdf().isEmpty() && preview.ready() && !preview.loading());
  QWidget* page = m_view;
  // Loading outranks an error, and an error outranks the view, so a stale page is never shown
  // during a refresh.
  if (preview.loading()) {
    page = m_loading;
  } else if (!preview.error().isEmpty()) {
    page = m_message;
    // The message is only announced when its text changes, so repeated stateChanged signals with
    // the same error stay silent.
    if (m_message->text() != preview.error()) {
      m_message->setText(preview.error());
      m_message->setAccessibleName(preview.error());
      if (isVisible()) announce(m_message);
    }
  }
  m_body->setCurrentWidget(page);
  // Focus never stays on a control that has just been disabled.
  if (isVisible() && QApplication::focusWidget() && !QApplication::focusWidget()->isEnabled()) m_close->setFocus();
}

void PrintPreviewDialog::loadPdf() {
  const PreviewController& preview = m_flows.preview();
  // Repeated pdfChanged signals for the same revision leave the loaded document untouched.
  if (preview.pdfRevision() == m_shownRevision) return;
  m_shownRevision = preview.pdfRevision();
  static_cast<PageVeil*>(m_veil)->setGeometry(m_view->rect());
  // The veil covers the page at once, so the old or half-loaded page stays hidden until the Ready
  // handler fades it out.
  static_cast<PageVeil*>(m_veil)->setCover(1.0);
  // The old buffer is deleted only after the document has been given the new one or closed.
  QBuffer* previous = m_buffer;
  m_buffer = nullptr;
  m_bytes = preview.pdf();
  // Empty bytes close the document; the Ready handler ignores that case because m_bytes is empty.
  if (m_bytes.isEmpty()) {
    m_document->close();
  } else {
    m_buffer = new QBuffer(&m_bytes, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
  }
  delete previous;
}

void PrintPreviewDialog::setStatus(const QString& text) {
  m_status->setText(text);
  m_status->setAccessibleName(text);
  m_status->setVisible(!text.isEmpty());
  // Only non-empty text is announced, so clearing the status stays silent.
  if (!text.isEmpty()) announce(m_status);
}

void PrintPreviewDialog::print() {
  const QByteArray pdf = m_flows.preview().pdf();
  // Without bytes there is nothing to print, and no route is tried.
  if (pdf.isEmpty()) return;
  PrintSteps steps;
  // Each route captures its own copy of the bytes, so later preview refreshes do not change what
  // is printed.
  steps.systemViewer = [this, pdf] { return m_flows.printFiles().openInSystemViewer(pdf); };
  steps.embeddedPrint = [this] {
    m_view->setFocus(Qt::OtherFocusReason);
    // This route prints from the document already loaded in the view, with the same bytes behind
    // it.
    return printWithDialog(*m_document, m_bytes, window());
  };
  // This route loads a separate document from a local copy; both live only during this call.
  steps.windowPrint = [this, pdf] {
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return printWithDialog(document, bytes, window());
  };
  steps.printWindow = [this, pdf] {
    // If the new window cannot be shown, it is closed and the route reports Blocked.
    auto* popup = new PrintWindow(pdf, window());
    popup->show();
    if (!popup->isVisible()) {
      popup->close();
      return PopupResult{PopupOutcome::Blocked, {}};
    }
    // The window is remembered so that closing or destroying the dialog can cancel its pending
    // print.
    m_printWindow = popup;
    return PopupResult{PopupOutcome::Opened, {}};
  };
  // m_adjustSteps may change any route before the action runs.
  if (m_adjustSteps) m_adjustSteps(steps);
  PrintReport report;
  report.status = [this](const QString& text) { setStatus(text); };
  // Failures go to the controller, which shows them through the error page; plain progress goes to
  // the status line.
  report.error = [this](const QString& text) { m_flows.preview().showPrintFailure(text); };
  report.printFailedText = [this](const QString& message) {
    return m_i18n.t(QStringLiteral("printPreview.printFailed"), {{QStringLiteral("errorMessage"), message}});
  };
  // runPrintAction is told whether this is Linux.
  runPrintAction(steps, report, detectOS() == QLatin1String("linux"));
}

// Tab order is refresh, print, close, then the view, skipping any control that is hidden or
// disabled.
QList<QWidget*> PrintPreviewDialog::focusChain() const {
  QList<QWidget*> chain;
  for (QWidget* w : {static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_print),
                     static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_view)}) {
    if (w->isVisible() && w->isEnabled()) chain << w;
  }
  return chain;
}

bool PrintPreviewDialog::focusNextPrevChild(bool next) {
  const QList<QWidget*> chain = focusChain();
  if (chain.isEmpty()) return true;
  qsizetype at = -1;
  for (qsizetype i = 0; i < chain.size(); ++i) {
    // The ancestor check counts focus inside the view's viewport as being on the view.
    if (chain[i]->hasFocus() || chain[i]->isAncestorOf(QApplication::focusWidget())) at = i;
  }
  const qsizetype n = chain.size();
  // With no chain member focused, Tab goes to the first and Shift+Tab to the last. With three
  // members and focus on index 1, Tab goes to (1+1)%3 = 2.
  const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void PrintPreviewDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The dim is the same as ChoiceDialog's: alpha 191 on dark palettes (lightness below 128), 128
  // otherwise.
  p.fillRect(rect(), QColor(0, 0, 0, palette().color(QPalette::Window).lightness() < 128 ? 191 : 128));
}

// A touch on the dimmed area arrives here too, as the mouse press Qt makes of it.
void PrintPreviewDialog::mousePressEvent(QMouseEvent* event) {
  // Closing goes through the flow, so Shell's flag changes and syncVisibility does the hiding and
  // focus return.
  if (!m_card->geometry().contains(event->position().toPoint())) m_flows.closePreview();
}

void PrintPreviewDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    m_flows.closePreview();
    return;
  }
  QWidget::keyPressEvent(event);
  // Accepting after the base handler keeps unhandled keys from travelling up to the window.
  event->accept();  // nothing reaches the window below
}

bool PrintPreviewDialog::event(QEvent* event) {
  // Escape belongs to the dialog while it is open, not to a window shortcut below it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Escape is taken from the window's shortcuts; other shortcuts keep working while the
    // preview is open.
    if (key->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

double PrintPreviewDialog::pageCover() const { return static_cast<const PageVeil*>(m_veil)->cover(); }

void PrintPreviewDialog::fitPage() {
  if (m_document->pageCount() < 1) return;
  const QSizeF points = m_document->pagePointSize(0);
  // The 24 px are the document margins on both sides. For example, an A4 page of 595 × 842 pt at
  // 96 dpi (1.333 px per pt) in a 700 × 900 viewport has room 676 × 876. That gives factors of
  // 0.852 and 0.780, and the smaller one, 0.780, wins.
  const QSize room = m_view->viewport()->size() - QSize(24, 24);
  // An empty page size or a viewport no larger than the margins leaves the zoom as it was.
  if (points.isEmpty() || room.isEmpty()) return;
  const double pixelsPerPoint = m_view->logicalDpiY() / 72.0;
  m_view->setZoomFactor(std::min(room.width() / (points.width() * pixelsPerPoint),
                                 room.height() / (points.height() * pixelsPerPoint)));
}

bool PrintPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
  // A view resize refits the page and stretches the veil over the new area.
  if (watched == m_view && event->type() == QEvent::Resize) {
    fitPage();
    m_veil->setGeometry(m_view->rect());
  }
  // Window resizes are followed only while the dialog is visible, because open() calls cover()
  // anyway.
  if (watched == m_window && isVisible() && event->type() == QEvent::Resize) cover();
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
