#pragma once
// Two keyboard skip links, "Skip to main content" and "Skip to canvas" (in the interface language), kept above the top edge of
// their parent until one receives keyboard focus; then it slides into view at the top start corner.
// Activating one moves the focus to the main area or to the canvas.

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace linewright::ui {

class SkipLinks : public QObject {
  Q_OBJECT
 public:
  // The links become children of `host` (the main window's contents) and the first tab stops.
  explicit SkipLinks(QWidget* host);

  void setTargets(QWidget* mainArea, QWidget* canvas);
  QPushButton* mainLink() const { return m_main; }
  QPushButton* canvasLink() const { return m_canvas; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place(QPushButton* link, bool shown);
  // The captions in the interface language.
  void retranslate();

  QWidget* m_host;
  QPushButton* m_main = nullptr;
  QPushButton* m_canvas = nullptr;
  QPointer<QWidget> m_mainTarget;
  QPointer<QWidget> m_canvasTarget;
};

}  // namespace linewright::ui
