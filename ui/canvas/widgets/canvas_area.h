#pragma once
// The middle of the main window: the canvas header (heading and zoom bar) over the scrolling
// region that holds the page. The page region is laid out left to right in every language.

#include <QFrame>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QSlider;
class QWheelEvent;

namespace linewright::ui {

class Clock;
class I18n;
class PageCanvas;
class Shell;

// "Zoom: 200%", the slider (0.5..4 in steps of 0.1), "Reset" and the scale readout, in the
// interface language.
class ZoomControls : public QWidget {
  Q_OBJECT
 public:
  ZoomControls(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  QSlider* slider() const { return m_slider; }
  QPushButton* resetButton() const { return m_reset; }
  QLabel* label() const { return m_label; }
  QLabel* scaleReadout() const { return m_scale; }

 private:
  void refresh();
  void retranslate();
  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_label = nullptr;
  QSlider* m_slider = nullptr;
  QPushButton* m_reset = nullptr;
  QLabel* m_scale = nullptr;
};

class CanvasArea : public QFrame {
  Q_OBJECT
 public:
  // `clock`: the time the canvas reads (the real clock when null).
  CanvasArea(Shell& shell, I18n& i18n, QWidget* parent = nullptr, Clock* clock = nullptr);
  PageCanvas* canvas() const { return m_canvas; }
  ZoomControls* zoomControls() const { return m_zoom; }
  QScrollArea* scrollArea() const { return m_scroll; }
  // The buttons at the header's ends that show and hide the sidebar on their side (checked: shown).
  QToolButton* leftSidebarToggle() const { return m_leftToggle; }
  QToolButton* rightSidebarToggle() const { return m_rightToggle; }

 protected:
  // Ctrl + mouse wheel over the page zooms about the pointer.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  // On a narrow canvas the header drops the heading, then the scale readout, before the zoom
  // controls would be squeezed.
  void fitHeader();
  void showToggleIcons();
  // One zoom step per notch (120 eighths of a degree; a touchpad's small turns add up), keeping
  // the point of the page under the pointer where it is.
  void zoomAtPointer(QWheelEvent* wheel);
  Shell& m_shell;
  I18n& m_i18n;
  int m_wheelAngle = 0;
  QLabel* m_title = nullptr;
  QWidget* m_header = nullptr;
  QToolButton* m_leftToggle = nullptr;
  QToolButton* m_rightToggle = nullptr;
  ZoomControls* m_zoom = nullptr;
  QScrollArea* m_scroll = nullptr;
  PageCanvas* m_canvas = nullptr;
};

}  // namespace linewright::ui
