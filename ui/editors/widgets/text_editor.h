#pragma once
// TextEditor: the properties of the selected text element - content with the text rule, font,
// font size, colour and position - each edit handed whole to the shell. Its three messages go
// after their time; Escape dismisses one per press (text, then font size, then position).

#include <QWidget>

#include "document/template_document.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace linewright::ui {

class ColorPicker;
class EditorMessage;
class FontList;
class I18n;
class LiveText;
class NumberField;
class PositionInput;
class Shell;

class TextEditor : public QWidget {
  Q_OBJECT
 public:
  TextEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  ~TextEditor() override;

  QComboBox* selector() const { return m_selector; }
  QPlainTextEdit* textField() const { return m_text; }
  LiveText* counter() const { return m_counter; }
  FontList* fontList() const { return m_font; }
  NumberField* fontSizeField() const { return m_size; }
  ColorPicker* colorPicker() const { return m_color; }
  PositionInput* positionInput() const { return m_position; }
  EditorMessage* textMessage() const { return m_textMessage; }
  // The note about characters the page cannot print; hidden while every character prints.
  QLabel* printWarning() const { return m_printWarning; }
  EditorMessage* sizeMessage() const { return m_sizeMessage; }
  EditorMessage* positionMessage() const { return m_positionMessage; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();
  void retranslate();
  void commit(const document::TextElement& element);
  void onTextEdited();
  void onSizeTyped(const QString& text);
  void commitSize(const QString& text);
  void showSize();
  void showPrintWarning();

  Shell& m_shell;
  I18n& m_i18n;
  document::TextElement m_working;
  bool m_fresh = true;  // no element selected: the first edit adds m_working
  bool m_updating = false;
  QLabel* m_selectorLabel = nullptr;
  QComboBox* m_selector = nullptr;
  QLabel* m_editing = nullptr;
  QLabel* m_textLabel = nullptr;
  QPlainTextEdit* m_text = nullptr;
  QLabel* m_printWarning = nullptr;
  LiveText* m_counter = nullptr;
  EditorMessage* m_textMessage = nullptr;
  QLabel* m_fontLabel = nullptr;
  FontList* m_font = nullptr;
  QLabel* m_sizeLabel = nullptr;
  NumberField* m_size = nullptr;
  EditorMessage* m_sizeMessage = nullptr;
  ColorPicker* m_color = nullptr;
  PositionInput* m_position = nullptr;
  EditorMessage* m_positionMessage = nullptr;
};

// "Position clamped to valid range (...)" with the four bounds, each to one decimal; the text and
// image editors show it when an entered position was clamped.
QString positionClampedMessage(I18n& i18n, const document::PositionBounds& bounds);

}  // namespace linewright::ui
