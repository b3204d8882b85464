/*
 * Connects the editors to the main view and keeps warning marks in the element list current.
 * Editor factories are registered with the properties panel and the left sidebar. Two mark
 * keepers, parented to the view, watch the document: one marks text that may not print, the other
 * gives each QR code its scan verdict when that verdict is available. Each keeper restarts a
 * single-shot timer on every document change, so a burst of edits leads to one recomputation after
 * the quiet interval, while a language change recomputes at once.
 */
#include "ui/editors/widgets/install_editors.h"

#include "ui/editors/print_warning.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/widgets/image_editor.h"
#include "ui/editors/widgets/paper_editor.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/editors/widgets/watermark_editor.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/sidebars/widgets/element_list.h"
#include "ui/sidebars/widgets/sidebars.h"

namespace linewright::ui {

namespace {
constexpr int LIST_VERDICT_DELAY_MS = 800;
constexpr int LIST_PRINT_NOTE_DELAY_MS = 300;
}  // namespace

void installEditors(MainView& view, Shell& shell, I18n& i18n) {
  PropertiesPanel* panel = view.properties();
  // The factories capture the shell and i18n by reference, so both must outlive every editor the
  // factories make.
  panel->setEditorFactory(ElementKind::Qr, [&shell, &i18n](QWidget* parent) { return new QRCodeEditor(shell, i18n, parent); });
  panel->setEditorFactory(ElementKind::Text, [&shell, &i18n](QWidget* parent) { return new TextEditor(shell, i18n, parent); });
  panel->setEditorFactory(ElementKind::Image,
                          [&shell, &i18n](QWidget* parent) { return new ImageEditor(shell, i18n, parent); });
  view.leftSidebar()->setPaperEditor([&shell, &i18n](QWidget* parent) { return new PaperEditor(shell, i18n, parent); });
  view.leftSidebar()->setWatermarkEditor(
      [&shell, &i18n](QWidget* parent) { return new WatermarkEditor(shell, i18n, parent); });
  // The view owns it as its parent; no pointer is kept here.
  auto* printMarks = new TextPrintMarks(shell, i18n, *view.leftSidebar()->elementList(), &view);
  printMarks->setObjectName(QStringLiteral("textPrintMarks"));
  if (scanVerdictAvailable()) {
    auto* marks = new ScanVerdictMarks(shell, i18n, *view.leftSidebar()->elementList(), &view);
    marks->setObjectName(QStringLiteral("scanVerdictMarks"));
  }
}

TextPrintMarks::TextPrintMarks(Shell& shell, I18n& i18n, ElementList& list, QObject* parent)
    : QObject(parent), m_shell(shell), m_i18n(i18n), m_list(list) {
  m_debounce.setSingleShot(true);
  m_debounce.setInterval(LIST_PRINT_NOTE_DELAY_MS);
  connect(&m_debounce, &QTimer::timeout, this, &TextPrintMarks::recompute);
  connect(&m_shell, &Shell::documentChanged, &m_debounce, qOverload<>(&QTimer::start));
  connect(&m_i18n, &I18n::languageChanged, this, &TextPrintMarks::recompute);
  // Started once here so the marks are set without waiting for a first change.
  m_debounce.start();
}

void TextPrintMarks::recompute() {
  const auto lookup = [this](const QString& key, const QHash<QString, QString>& values, const QString& english) {
    return m_i18n.t(key, values, english);
  };
  // Each pass sets a note for every text element.
  for (const auto& text : m_shell.document().textElements) {
    m_list.setEntryWarning(QString::fromStdString(text.id), unprintableTextNote(text.font, text.text, lookup));
  }
}

ScanVerdictMarks::ScanVerdictMarks(Shell& shell, I18n& i18n, ElementList& list, QObject* parent)
    : QObject(parent), m_shell(shell), m_i18n(i18n), m_list(list) {
  m_debounce.setObjectName(QStringLiteral("scanVerdictDebounce"));
  m_debounce.setSingleShot(true);
  // Later than the editor's preview, whose verdict of the same options it then finds ready.
  m_debounce.setInterval(LIST_VERDICT_DELAY_MS);
  connect(&m_debounce, &QTimer::timeout, this, &ScanVerdictMarks::recompute);
  connect(&m_shell, &Shell::documentChanged, &m_debounce, qOverload<>(&QTimer::start));
  connect(&m_i18n, &I18n::languageChanged, this, &ScanVerdictMarks::recompute);
  m_debounce.start();
}

void ScanVerdictMarks::recompute() {
  // Each pass takes a new generation. A result from an older pass is still cached but is neither
  // applied nor counted.
  const int generation = m_requests.start();
  m_pending = 0;
  QHash<QByteArray, std::optional<ScanVerdictCodes>> kept;
  const auto& doc = m_shell.document();
  for (int index = 0; index < int(doc.qrCodeElements.size()); ++index) {
    const auto& code = doc.qrCodeElements[std::size_t(index)];
    const QString id = QString::fromStdString(code.id);
    // Judged where it stands: what the page prints over it is part of the verdict.
    const QByteArray key =
        QByteArray::fromStdString(document::qrRenderingKey(code.options, true)) + '|' + pageContextKey(doc, index);
    // A cache hit is applied at once and carried into kept. m_cache is then replaced by kept, so
    // keys no longer in the document are dropped, while results arriving later are added after the
    // swap.
    if (auto it = m_cache.find(key); it != m_cache.end()) {
      kept.insert(key, *it);
      apply(id, *it);
      continue;
    }
    // m_pending counts the verdicts still awaited in this pass. updated is emitted when it reaches
    // 0, or at once when every code was cached or there are none.
    ++m_pending;
    computeScanVerdictInPlace(doc, index).then(this, [this, generation, id, key](const std::optional<ScanVerdictCodes>& codes) {
      m_cache.insert(key, codes);
      if (!m_requests.isLatest(generation)) return;  // the document has moved on
      --m_pending;
      apply(id, codes);
      if (m_pending == 0) emit updated();
    });
  }
  m_cache = kept;
  if (m_pending == 0) emit updated();
}

void ScanVerdictMarks::apply(const QString& id, const std::optional<ScanVerdictCodes>& codes) {
  QString warning;
  if (codes) {
    const ScanVerdictView view = describeScanVerdict(*codes, [this](const QString& key, const QHash<QString, QString>& values,
                                                                    const QString& english) {
      return m_i18n.t(key, values, english);
    });
    // Only a verdict marked as a warning puts text on the entry; no verdict, or one without a
    // warning, gives an empty warning.
    if (view.warning) warning = view.text;
  }
  m_list.setEntryWarning(id, warning);
}

}  // namespace linewright::ui
