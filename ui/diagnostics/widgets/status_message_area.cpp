#include "ui/diagnostics/widgets/status_message_area.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"

namespace linewright::ui {
namespace {

bool isError(MessageSlot slot) { return slot == MessageSlot::ExportError || slot == MessageSlot::TemplateError; }

}  // namespace

StatusMessageArea::StatusMessageArea(I18n& i18n, QWidget* parent, Clock* clock)
    : QWidget(parent), m_i18n(i18n), m_clock(clock ? *clock : realClock()) {
  setObjectName(QStringLiteral("StatusMessageArea"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<MessageSlot>(i);
    Row& r = row(slot);
    r.box = new QWidget(this);
    auto* line = new QHBoxLayout(r.box);
    line->setContentsMargins(8, 0, 0, 0);
    r.text = new QLabel(r.box);
    r.text->setWordWrap(true);
    r.text->setProperty("role", isError(slot) ? "errorMessage" : "successMessage");
    r.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    r.dismiss = new QPushButton(QStringLiteral("×"), r.box);
    r.dismiss->setProperty("role", "dismissButton");
    r.dismiss->setCursor(Qt::PointingHandCursor);
    line->addWidget(r.text, 1);
    line->addWidget(r.dismiss);
    r.box->setVisible(false);
    r.box->installEventFilter(this);
    r.dismiss->installEventFilter(this);
    connect(r.dismiss, &QPushButton::clicked, this, [this, slot] { dismissSlot(slot); });
    column->addWidget(r.box);
  }
  // Escape belongs to the messages only while one is shown; otherwise it goes where it would.
  m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
  m_escape->setEnabled(false);
  connect(m_escape, &QShortcut::activated, this, &StatusMessageArea::handleEscape);
  connect(&i18n, &I18n::languageChanged, this, [this] { retranslate(); });
  retranslate();
}

void StatusMessageArea::retranslate() {
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<MessageSlot>(i);
    row(slot).dismiss->setAccessibleName(
        m_i18n.t(isError(slot) ? QStringLiteral("messages.dismissErrorAria") : QStringLiteral("messages.dismissSuccessAria")));
  }
  if (m_countdowns.isShown(MessageSlot::ExportSuccess)) {
    row(MessageSlot::ExportSuccess).text->setText(m_i18n.t(QStringLiteral("success.pdfExported")));
  }
}

qint64 StatusMessageArea::now() const { return m_clock.nowMs(); }

void StatusMessageArea::setExportSuccess(bool shown) {
  setSlot(MessageSlot::ExportSuccess, shown ? m_i18n.t(QStringLiteral("success.pdfExported")) : QString());
}
void StatusMessageArea::setExportError(const QString& text) { setSlot(MessageSlot::ExportError, text); }
void StatusMessageArea::setTemplateSuccess(const QString& text) { setSlot(MessageSlot::TemplateSuccess, text); }
void StatusMessageArea::setTemplateError(const QString& text) { setSlot(MessageSlot::TemplateError, text); }

void StatusMessageArea::setSlot(MessageSlot slot, const QString& text) {
  Row& r = row(slot);
  if (text.isEmpty()) {
    r.value.clear();
    m_countdowns.dismiss(slot);
    r.box->setVisible(false);
  } else if (text != r.value || !m_countdowns.isShown(slot)) {
    r.value = text;
    r.text->setText(text);
    r.box->setVisible(true);
    m_countdowns.show(slot, now());
    // Errors interrupt assistive technology; successes are announced politely.
    QAccessibleEvent announce(r.text, isError(slot) ? QAccessible::Alert : QAccessible::NameChanged);
    QAccessible::updateAccessibility(&announce);
  }
  reschedule();
}

void StatusMessageArea::dismissSlot(MessageSlot slot) {
  Row& r = row(slot);
  r.value.clear();
  r.box->setVisible(false);
  m_countdowns.dismiss(slot);
  reschedule();
  emit dismissRequested(slot);
}

void StatusMessageArea::setSystemReducedMotion(bool reduced) {
  m_countdowns.setReducedMotion(reduced, now());
  reschedule();
}

bool StatusMessageArea::isShown(MessageSlot slot) const { return m_countdowns.isShown(slot); }
QString StatusMessageArea::shownText(MessageSlot slot) const { return row(slot).value; }
QPushButton* StatusMessageArea::dismissButton(MessageSlot slot) const { return row(slot).dismiss; }

bool StatusMessageArea::handleEscape() {
  for (MessageSlot slot : ESCAPE_ORDER) {
    if (m_countdowns.isShown(slot)) {
      dismissSlot(slot);
      return true;
    }
  }
  return false;
}

void StatusMessageArea::tick() {
  for (MessageSlot slot : m_countdowns.expire(now())) {
    row(slot).value.clear();
    row(slot).box->setVisible(false);
    emit dismissRequested(slot);
  }
  reschedule();
}

void StatusMessageArea::reschedule() {
  bool anyShown = false;
  for (MessageSlot slot : ESCAPE_ORDER) anyShown = anyShown || m_countdowns.isShown(slot);
  m_escape->setEnabled(anyShown);
  const auto deadline = m_countdowns.nextDeadline();
  if (!deadline) {
    m_timer.reset();
    return;
  }
  m_timer = m_clock.singleShot(int(std::max<qint64>(0, *deadline - now())), [this] { tick(); });
}

bool StatusMessageArea::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<MessageSlot>(i);
    Row& r = row(slot);
    std::optional<std::pair<HoldSource, bool>> hold;
    if (watched == r.box && event->type() == QEvent::Enter) hold = {{HoldSource::Pointer, true}};
    if (watched == r.box && event->type() == QEvent::Leave) hold = {{HoldSource::Pointer, false}};
    if (watched == r.dismiss && event->type() == QEvent::FocusIn) hold = {{HoldSource::Focus, true}};
    if (watched == r.dismiss && event->type() == QEvent::FocusOut) hold = {{HoldSource::Focus, false}};
    if (!hold) continue;
    if (m_countdowns.setHold(slot, hold->first, hold->second, now())) {
      r.value.clear();
      r.box->setVisible(false);
      emit dismissRequested(slot);
    }
    reschedule();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
