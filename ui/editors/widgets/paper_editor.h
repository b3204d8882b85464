#pragma once
// The paper and its ruling, at the top of the left sidebar's settings: page size, ruling kind,
// line colour (the editors' colour picker and presets), weight (0.25..2 pt), style, and the margin
// rule (on or off, its distance from the content area's left edge and its colour). Each change is
// one undo step; a page size that moves elements into the new content area says so below the box.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace linewright::ui {

class ColorPicker;
class EditorMessage;
class I18n;
class Shell;

class PaperEditor : public QWidget {
  Q_OBJECT
 public:
  PaperEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  QComboBox* pageSizeBox() const { return m_size; }
  QComboBox* rulingBox() const { return m_kind; }
  QComboBox* styleBox() const { return m_style; }
  QSlider* weightSlider() const { return m_weight; }
  QCheckBox* marginRuleBox() const { return m_marginRule; }
  QSlider* marginDistanceSlider() const { return m_distance; }
  ColorPicker* lineColor() const { return m_color; }
  ColorPicker* marginRuleColor() const { return m_marginColor; }
  // The note under the page size box ("Position clamped to valid range ..."); empty when none.
  QString pageSizeNote() const;

 private:
  void refresh();
  void retranslate();
  template <typename Change>
  void changeRuling(Change change);

  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_sizeLabel = nullptr;
  QComboBox* m_size = nullptr;
  EditorMessage* m_sizeNote = nullptr;
  QLabel* m_kindLabel = nullptr;
  QComboBox* m_kind = nullptr;
  ColorPicker* m_color = nullptr;
  QLabel* m_weightLabel = nullptr;
  QSlider* m_weight = nullptr;
  QLabel* m_styleLabel = nullptr;
  QComboBox* m_style = nullptr;
  QCheckBox* m_marginRule = nullptr;
  QLabel* m_distanceLabel = nullptr;
  QSlider* m_distance = nullptr;
  ColorPicker* m_marginColor = nullptr;
};

}  // namespace linewright::ui
