#pragma once
// WatermarkEditor: "Enable Watermark" and, while ticked, the text, font size, colour, opacity and
// angle. It keeps its own values for as long as the window lives: unticking passes no watermark,
// ticking again restores the values last used. Changes from outside (undo, opening a file) are
// taken over without passing anything back.

#include <QWidget>

#include "document/template_document.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace linewright::ui {

class ColorPicker;
class EditorMessage;
class I18n;
class NumberField;
class Shell;

class WatermarkEditor : public QWidget {
  Q_OBJECT
 public:
  WatermarkEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  ~WatermarkEditor() override;

  QCheckBox* enableBox() const { return m_enable; }
  QLineEdit* textField() const { return m_text; }
  NumberField* fontSizeField() const { return m_size; }
  NumberField* opacityField() const { return m_opacity; }
  QSlider* angleSlider() const { return m_angle; }
  ColorPicker* colorPicker() const { return m_color; }
  EditorMessage* sizeNote() const { return m_sizeNote; }
  EditorMessage* opacityNote() const { return m_opacityNote; }
  // The values kept while unticked.
  const document::Watermark& values() const { return m_values; }

 private:
  void takeOver();
  void retranslate();
  void showValues();
  void pass();
  void typedNumber(bool isSize, const QString& text);
  void pastedNumber(bool isSize, const QString& text);

  Shell& m_shell;
  I18n& m_i18n;
  document::Watermark m_values;
  bool m_updating = false;
  // The document's watermark as last taken over: other edits (a keystroke in a code's data)
  // leave the watermark's fields alone.
  std::optional<std::optional<document::Watermark>> m_takenOver;
  QCheckBox* m_enable = nullptr;
  QWidget* m_body = nullptr;
  QLabel* m_textLabel = nullptr;
  QLineEdit* m_text = nullptr;
  QLabel* m_sizeLabel = nullptr;
  NumberField* m_size = nullptr;
  EditorMessage* m_sizeNote = nullptr;
  ColorPicker* m_color = nullptr;
  QLabel* m_opacityLabel = nullptr;
  NumberField* m_opacity = nullptr;
  EditorMessage* m_opacityNote = nullptr;
  QLabel* m_angleLabel = nullptr;
  QSlider* m_angle = nullptr;
};

}  // namespace linewright::ui
