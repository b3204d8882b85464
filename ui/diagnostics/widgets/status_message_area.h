#pragma once
// The header's four status messages with their "×" buttons and timed dismissal. The texts belong
// to the shell's state: the area shows what it is given and asks the shell to clear a slot
// (dismissRequested) when its time is up, its "×" is pressed or Escape reaches it.

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "ui/diagnostics/message_countdowns.h"
#include "ui/platform/clock.h"

class QLabel;
class QPushButton;
class QShortcut;

namespace linewright::ui {

class I18n;

class StatusMessageArea : public QWidget {
  Q_OBJECT
 public:
  // `clock`: the time the countdowns read and their timer (the real clock when null).
  explicit StatusMessageArea(I18n& i18n, QWidget* parent = nullptr, Clock* clock = nullptr);

  void setExportSuccess(bool shown);
  void setExportError(const QString& text);      // empty: none
  void setTemplateSuccess(const QString& text);  // empty: none
  void setTemplateError(const QString& text);    // empty: none
  // While the system asks for reduced motion, messages stay until dismissed.
  void setSystemReducedMotion(bool reduced);

  bool isShown(MessageSlot slot) const;
  QString shownText(MessageSlot slot) const;
  // Dismisses one message in the Escape order; false when none is shown.
  bool handleEscape();
  QPushButton* dismissButton(MessageSlot slot) const;

 signals:
  void dismissRequested(linewright::ui::MessageSlot slot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QWidget* box = nullptr;
    QLabel* text = nullptr;
    QPushButton* dismiss = nullptr;
    QString value;
  };
  void setSlot(MessageSlot slot, const QString& text);
  void dismissSlot(MessageSlot slot);
  void reschedule();
  // Dismisses every message whose time is up.
  void tick();
  void retranslate();
  qint64 now() const;
  Row& row(MessageSlot slot) { return m_rows[std::size_t(slot)]; }
  const Row& row(MessageSlot slot) const { return m_rows[std::size_t(slot)]; }

  I18n& m_i18n;
  std::array<Row, 4> m_rows;
  MessageCountdowns m_countdowns;
  QShortcut* m_escape = nullptr;
  Clock& m_clock;
  std::unique_ptr<ClockTimer> m_timer;  // the next deadline
};

}  // namespace linewright::ui
