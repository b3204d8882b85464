#pragma once
// Small controls shared by the editors: a message that dismisses itself after its time (held
// while the pointer rests on it), a number field that steps with the arrow keys and reports
// pastes, and the helpers that build labelled rows.

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <functional>

class QComboBox;
class QTimer;
class QVBoxLayout;

namespace linewright::ui {

// A message beside a control. show() starts a countdown of `ms` (none while the system asks for
// reduced motion); the pointer resting on it stops the countdown, and the time held still counts,
// so it never outlives its deadline by more than the hold. Tooltip "{message}. Press Escape to dismiss".
class EditorMessage : public QLabel {
  Q_OBJECT
 public:
  // `role`: the style role ("validation" for errors, "warningText", "note").
  explicit EditorMessage(const QString& role, QWidget* parent = nullptr);
  // Shows `text`; `ms` <= 0 keeps it until dismissed or until startCountdown().
  void showMessage(const QString& text, int ms);
  // Starts (or restarts) the countdown of a message shown without one.
  void startCountdown(int ms);
  void dismiss();
  bool isShown() const { return m_shown; }
  // Remaining countdown in ms; -1 when none runs.
  int remainingMs() const;

 signals:
  void dismissed();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void expire();
  QTimer* m_timer = nullptr;
  QElapsedTimer m_since;  // running countdown or hold
  qint64 m_remaining = 0;
  bool m_shown = false;
  bool m_counting = false;
  bool m_held = false;
};

// A one-line number entry: Up/Down step by `step`, a paste is reported instead of inserted.
class NumberField : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberField(double step, QWidget* parent = nullptr);
  // Replaces the default paste: `handler` receives the clipboard text.
  void setPasteHandler(std::function<void(const QString&)> handler) { m_paste = std::move(handler); }
  // The field is never narrower than `sample` ("000.0") needs inside its frame and padding.
  void setWidestValue(const QString& sample);
  QSize minimumSizeHint() const override;

 signals:
  void focusLeft();
  void stepped(double delta);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  double m_step;
  std::function<void(const QString&)> m_paste;
  QString m_widest;
};

// A short text that changes often (a counter, a length line): a new text repaints it and nothing
// else, where a label would lay the whole editor out again; only a change in its number of lines
// asks for a new layout. Styled like a QLabel with the same role; wraps at word boundaries.
class LiveText : public QLabel {
  Q_OBJECT
 public:
  explicit LiveText(const QString& role, QWidget* parent = nullptr);
  void setLiveText(const QString& text);
  QString liveText() const { return m_text; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int linesFor(int width) const;
  void fitLines();
  QString m_text;
  int m_lines = 1;
};

// The preview's area: a picture or a status text inside a box of constant height, so that what
// it shows can change without laying the editor out again.
class PreviewPane : public QLabel {
  Q_OBJECT
 public:
  PreviewPane(int height, QWidget* parent = nullptr);
  void showText(const QString& text);
  void showImage(const QPixmap& pixmap, const QString& accessibleName);
  QString paneText() const { return m_text; }
  bool showsImage() const { return !m_pixmap.isNull(); }
  QSize sizeHint() const override { return {m_height, m_height}; }
  QSize minimumSizeHint() const override { return {0, m_height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_height;
  QString m_text;
  QPixmap m_pixmap;
};

// Sets a style role, re-applying the style only when it changes.
void setRole(QWidget* widget, const QString& role);

// True while the system asks for reduced motion (messages then wait to be dismissed).
bool editorsReduceMotion();
// A label in the settings style.
QLabel* settingsLabel(QWidget* parent, const QString& objectName = QString());
// A drop-down that never widens its column: long entries are elided, the list shows them whole.
QComboBox* narrowComboBox(QWidget* parent, const QString& objectName);
// Re-applies the style after a dynamic property change.
void repolish(QWidget* widget);

}  // namespace linewright::ui
