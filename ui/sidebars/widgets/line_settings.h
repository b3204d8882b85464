#pragma once
// The page's line controls: the spacing slider (5..50 mm) and the two offset sliders (0..100 mm)
// with their labels and descriptions. Every movement goes to the shell at once.

#include <QWidget>

class QLabel;
class QSlider;

namespace linewright::ui {

class I18n;
class Shell;

class LineSpacingSlider : public QWidget {
  Q_OBJECT
 public:
  LineSpacingSlider(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  QSlider* slider() const { return m_slider; }
  QLabel* label() const { return m_label; }

 private:
  void refresh();
  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_label = nullptr;
  QSlider* m_slider = nullptr;
};

class LinePositionControls : public QWidget {
  Q_OBJECT
 public:
  LinePositionControls(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  QSlider* startSlider() const { return m_start; }
  QSlider* endSlider() const { return m_end; }
  QLabel* startLabel() const { return m_startLabel; }
  QLabel* endLabel() const { return m_endLabel; }

 private:
  void refresh();
  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_startLabel = nullptr;
  QLabel* m_endLabel = nullptr;
  QLabel* m_startNote = nullptr;
  QLabel* m_endNote = nullptr;
  QSlider* m_start = nullptr;
  QSlider* m_end = nullptr;
};

}  // namespace linewright::ui
