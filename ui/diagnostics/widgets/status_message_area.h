#pragma once
// The message bar below the header: the four status messages, each on its own tinted row with a
// "×" button, and a progress row while a long operation runs. It takes its own space in the
// window's column and is hidden while it has nothing to say. The texts belong to the shell's
// state: the bar shows what it is given and asks the shell to clear a slot (dismissRequested) when
// a success's time is up, its "×" is pressed or Escape reaches it. Errors stay until dismissed.
// New messages are announced to screen readers (errors as alerts).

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
  // The running operation ("Exporting..."), shown with a busy indicator; empty: none.
  void setProgress(const QString& text);
  QString progressText() const;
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
  void changeEvent(QEvent* event) override;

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
  void updateVisibility();
  void showEdgeSide();

  std::array<Row, 4> m_rows;
  QWidget* m_progress = nullptr;
  QLabel* m_progressText = nullptr;
  MessageCountdowns m_countdowns;
  QShortcut* m_escape = nullptr;
  Clock& m_clock;
  std::unique_ptr<ClockTimer> m_timer;  // the next deadline
};

}  // namespace linewright::ui
