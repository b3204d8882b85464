/*
 * Drives the message bar: one progress row and four message rows, one per MessageSlot, all built
 * once and then shown or hidden. Texts arrive through the set* methods, and setSlot stores them in
 * the row and starts that slot's countdown in m_countdowns. m_countdowns decides when messages
 * expire, and the bar keeps a single timer aimed at its nextDeadline. Every change ends in
 * reschedule, which refreshes the bar's visibility, enables Escape only while a message is shown
 * and re-arms the timer. Whenever this side removes a message (on expiry, "×", Escape, or setHold
 * saying so), it hides the row and emits dismissRequested so the shell clears its state.
 */
#include "ui/diagnostics/widgets/status_message_area.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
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
  setProperty("role", QStringLiteral("messageBar"));
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 12, 6);
  column->setSpacing(4);
  m_progress = new QFrame(this);
  m_progress->setProperty("role", QStringLiteral("messageRow"));
  m_progress->setProperty("tone", QStringLiteral("progress"));
  auto* progressLine = new QHBoxLayout(m_progress);
  progressLine->setContentsMargins(12, 6, 12, 6);
  m_progressText = new QLabel(m_progress);
  m_progressText->setObjectName(QStringLiteral("progressText"));
  auto* busy = new QProgressBar(m_progress);
  busy->setRange(0, 0);  // no measure of how far: a moving bar says it is still working
  busy->setTextVisible(false);
  busy->setMaximumWidth(240);
  busy->setFocusPolicy(Qt::NoFocus);
  progressLine->addWidget(m_progressText, 1);
  progressLine->addWidget(busy);
  m_progress->setVisible(false);
  column->addWidget(m_progress);
  // Casting 0..3 to MessageSlot assumes the four slots are exactly the indexes of m_rows; the same
  // holds in retranslate and eventFilter.
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<MessageSlot>(i);
    Row& r = row(slot);
    r.box = new QFrame(this);
    r.box->setProperty("role", QStringLiteral("messageRow"));
    r.box->setProperty("tone", isError(slot) ? QStringLiteral("error") : QStringLiteral("success"));
    auto* line = new QHBoxLayout(r.box);
    line->setContentsMargins(12, 0, 12, 0);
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
    // Enter and Leave on the row and FocusIn and FocusOut on its "×" reach eventFilter, where they
    // become pointer and focus holds on the countdown.
    r.box->installEventFilter(this);
    r.dismiss->installEventFilter(this);
    // slot is captured by value, so each button dismisses only its own row.
    connect(r.dismiss, &QPushButton::clicked, this, [this, slot] { dismissSlot(slot); });
    column->addWidget(r.box);
  }
  // Escape belongs to the messages only while one is shown; otherwise it goes where it would.
  m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
  // It starts disabled because no message is shown yet; reschedule turns it on and off from then
  // on.
  m_escape->setEnabled(false);
  connect(m_escape, &QShortcut::activated, this, &StatusMessageArea::handleEscape);
  connect(&i18n, &I18n::languageChanged, this, [this] { retranslate(); });
  // Accessible names are set before any message, the "rtl" property is set for the current
  // direction, and the empty bar is hidden from the start.
  retranslate();
  showEdgeSide();
  updateVisibility();
}

void StatusMessageArea::updateVisibility() {
  // isHidden is used instead of isVisible because isVisible is false for every child while the bar
  // itself is hidden, which would keep the bar hidden forever.
  bool any = !m_progress->isHidden();
  for (const Row& r : m_rows) any = any || !r.box->isHidden();
  setVisible(any);
}

void StatusMessageArea::setProgress(const QString& text) {
  // Nothing changes when the text is the same and the row's hidden state already matches
  // emptiness. Calling setProgress("Exporting...") twice therefore announces it once.
  if (text == m_progressText->text() && m_progress->isHidden() == text.isEmpty()) return;
  m_progressText->setText(text);
  m_progress->setVisible(!text.isEmpty());
  m_progress->setAccessibleName(text);
  // Clearing the progress is silent; only a new non-empty text is announced.
  if (!text.isEmpty()) {
    QAccessibleEvent announce(m_progressText, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&announce);
  }
  updateVisibility();
}

QString StatusMessageArea::progressText() const { return m_progress->isHidden() ? QString() : m_progressText->text(); }

void StatusMessageArea::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) showEdgeSide();
}

void StatusMessageArea::showEdgeSide() {
  // The coloured edge stands at the start of each row.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QList<QWidget*> rows{m_progress};
  for (const Row& r : m_rows) rows.push_back(r.box);
  for (QWidget* box : rows) {
    // Style sheets do not re-read property selectors on their own, so the unpolish and polish pair
    // makes the new "rtl" value take effect.
    box->setProperty("rtl", rtl);
    box->style()->unpolish(box);
    box->style()->polish(box);
  }
}

void StatusMessageArea::retranslate() {
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<MessageSlot>(i);
    row(slot).dismiss->setAccessibleName(
        m_i18n.t(isError(slot) ? QStringLiteral("messages.dismissErrorAria") : QStringLiteral("messages.dismissSuccessAria")));
  }
  // Only the export success text comes from the catalogue here. The other slots hold texts
  // supplied by the shell, which this method does not translate.
  if (m_countdowns.isShown(MessageSlot::ExportSuccess)) {
    row(MessageSlot::ExportSuccess).text->setText(m_i18n.t(QStringLiteral("success.pdfExported")));
  }
}

qint64 StatusMessageArea::now() const { return m_clock.nowMs(); }

void StatusMessageArea::setExportSuccess(bool shown) {
  // false passes an empty text, which setSlot treats as clearing the slot.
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
    r.box->setAccessibleName(text);
    reschedule();
    // Errors interrupt assistive technology; successes are announced politely.
    QAccessibleEvent announce(r.text, isError(slot) ? QAccessible::Alert : QAccessible::NameChanged);
    QAccessible::updateAccessibility(&announce);
    // reschedule already ran above, so the trailing call is skipped.
    return;
  }
  reschedule();
}

void StatusMessageArea::dismissSlot(MessageSlot slot) {
  Row& r = row(slot);
  r.value.clear();
  r.box->setVisible(false);
  m_countdowns.dismiss(slot);
  reschedule();
  // The row is already hidden whatever the shell does next; the signal only tells the shell to
  // drop its text.
  emit dismissRequested(slot);
}

void StatusMessageArea::setSystemReducedMotion(bool reduced) {
  m_countdowns.setReducedMotion(reduced, now());
  // Changing reduced motion can change the next deadline, so the timer is re-aimed.
  reschedule();
}

bool StatusMessageArea::isShown(MessageSlot slot) const { return m_countdowns.isShown(slot); }
QString StatusMessageArea::shownText(MessageSlot slot) const { return row(slot).value; }
QPushButton* StatusMessageArea::dismissButton(MessageSlot slot) const { return row(slot).dismiss; }

bool StatusMessageArea::handleEscape() {
  // Each press removes only the first shown slot in ESCAPE_ORDER, so two shown messages take two
  // presses.
  for (MessageSlot slot : ESCAPE_ORDER) {
    if (m_countdowns.isShown(slot)) {
      dismissSlot(slot);
      return true;
    }
  }
  return false;
}

void StatusMessageArea::tick() {
  // expire reports the slots whose time is up at now(); here each row is hidden and reported to
  // the shell.
  for (MessageSlot slot : m_countdowns.expire(now())) {
    row(slot).value.clear();
    row(slot).box->setVisible(false);
    emit dismissRequested(slot);
  }
  reschedule();
}

void StatusMessageArea::reschedule() {
  updateVisibility();
  bool anyShown = false;
  for (MessageSlot slot : ESCAPE_ORDER) anyShown = anyShown || m_countdowns.isShown(slot);
  m_escape->setEnabled(anyShown);
  const auto deadline = m_countdowns.nextDeadline();
  // With no deadline left, the held timer is dropped and nothing is scheduled.
  if (!deadline) {
    m_timer.reset();
    return;
  }
  // Assigning replaces the previously held ClockTimer, so one is held at a time. A deadline
  // already past gives 0 ms: for deadline 5000 and now 5200, the delay is max(0, -200) = 0.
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
    // A true result means the slot is to go now, so it is removed like an expiry. Either way the
    // deadline may have moved, hence reschedule.
    if (m_countdowns.setHold(slot, hold->first, hold->second, now())) {
      r.value.clear();
      r.box->setVisible(false);
      emit dismissRequested(slot);
    }
    reschedule();
  }
  // The events are never consumed, so the rows and buttons still receive them.
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
