#pragma once
// The bar on a sidebar's edge towards the canvas: drag it, or focus it and use Left/Right
// (5 px, 10 px with Shift), to change the sidebar's width within 150..500 px. Announced as a
// vertical separator with its current, smallest and largest value.

#include <QWidget>
#include <functional>

namespace linewright::ui {

class ResizeHandle : public QWidget {
  Q_OBJECT
 public:
  enum class Side { Left, Right };
  // `resize` receives each new width (px); `width` answers the current one.
  ResizeHandle(Side side, std::function<double()> width, std::function<void(double)> resize,
               const QString& accessibleLabel, QWidget* parent = nullptr);
  Side side() const { return m_side; }
  double currentWidth() const { return m_width(); }
  QSize sizeHint() const override { return {12, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // +1 when moving the pointer right widens the sidebar.
  int widenDirection() const;
  void apply(double width);

  Side m_side;
  std::function<double()> m_width;
  std::function<void(double)> m_resize;
  bool m_hover = false;
  bool m_held = false;
  double m_pressX = 0;
  double m_pressWidth = 0;
};

}  // namespace linewright::ui
