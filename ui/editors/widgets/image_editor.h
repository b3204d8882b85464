#pragma once
// ImageEditor: the selected image's file (checked in a fixed order before its bytes are taken),
// a preview of the chosen file with its pixel size, width and height in mm (empty: automatic),
// and the position. File problems show in a banner for 5 s, field messages for 3 s.

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include "document/template_document.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace linewright::ui {

class EditorMessage;
class I18n;
class NumberField;
class PositionInput;
class Shell;
struct ImageFileProblem;

class ImageEditor : public QWidget {
  Q_OBJECT
 public:
  ImageEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);

  // Runs the file checks on a chosen path (what the "Choose Image" button does after its dialog).
  void chooseFile(const QString& path);

  QComboBox* selector() const { return m_selector; }
  QPushButton* chooseButton() const { return m_choose; }
  EditorMessage* banner() const { return m_banner; }
  NumberField* widthField() const { return m_width; }
  NumberField* heightField() const { return m_height; }
  EditorMessage* widthMessage() const { return m_widthMessage; }
  EditorMessage* heightMessage() const { return m_heightMessage; }
  PositionInput* positionInput() const { return m_position; }
  EditorMessage* positionMessage() const { return m_positionMessage; }
  QLabel* previewLabel() const { return m_preview; }
  QLabel* originalLabel() const { return m_original; }
  // True while a chosen file's preview is being decoded.
  bool decoding() const { return m_decoding; }

 private:
  void refresh();
  void retranslate();
  void commit(const document::ImageElement& element);
  void openDialog();
  void showProblem(const ImageFileProblem& problem);
  void clearChoice();
  void applySize(bool width, const QString& text);
  void pasteSize(bool width, const QString& text);

  Shell& m_shell;
  I18n& m_i18n;
  document::ImageElement m_working;
  bool m_fresh = true;
  int m_decodeGeneration = 0;
  bool m_decoding = false;
  QLabel* m_selectorLabel = nullptr;
  QComboBox* m_selector = nullptr;
  QLabel* m_editing = nullptr;
  EditorMessage* m_banner = nullptr;
  QLabel* m_fileLabel = nullptr;
  QPushButton* m_choose = nullptr;
  QLabel* m_fileSize = nullptr;
  QLabel* m_previewTitle = nullptr;
  QLabel* m_preview = nullptr;
  QLabel* m_original = nullptr;
  QLabel* m_sizeLabel = nullptr;
  QLabel* m_widthCaption = nullptr;
  QLabel* m_heightCaption = nullptr;
  NumberField* m_width = nullptr;
  NumberField* m_height = nullptr;
  EditorMessage* m_widthMessage = nullptr;
  EditorMessage* m_heightMessage = nullptr;
  QLabel* m_help = nullptr;
  PositionInput* m_position = nullptr;
  EditorMessage* m_positionMessage = nullptr;
};

}  // namespace linewright::ui
