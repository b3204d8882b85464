#pragma once
// QRCodeEditor: the form that edits the selected QR code. Every change builds a whole QROptions
// record from the working options and hands it to the shell; the working options then follow the
// element the shell gives back. The logo (QrLogoSection) and the preview with its scan verdict
// (QrPreviewPanel) are parts of their own. Tests reach the controls by their object names.

#include <QList>
#include <QString>
#include <QWidget>
#include <string>

#include "document/qr_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace linewright::ui {

class ColorPicker;
class PositionInput;
class EditorMessage;
class I18n;
class LiveText;
class QrLogoSection;
class QrPreviewPanel;
class Shell;

class QRCodeEditor : public QWidget {
  Q_OBJECT
 public:
  QRCodeEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  ~QRCodeEditor() override;

  const document::QROptions& workingOptions() const { return m_options; }
  // Puts a logo file through the upload rule (what "Upload Logo" does after its dialog).
  void uploadLogoFile(const QString& path);

 signals:
  // A preview render started after the debounce, and one that ended (shown, or dropped as stale).
  void renderStarted(int serial);
  void renderFinished(int serial, bool shown);
  void verdictShown();

 private:
  void buildForm(QVBoxLayout* column);
  void buildColours(QVBoxLayout* column);
  void buildLists(QVBoxLayout* column);
  void retranslate();
  void refresh();
  void showOptions();
  void change(const document::QROptions& next);
  void onDataEdited(const QString& text);
  void rebuildPresetLinks();

  Shell& m_shell;
  I18n& m_i18n;
  document::QROptions m_options;
  std::string m_elementId;
  bool m_updating = false;

  // Data
  QWidget* m_form = nullptr;
  QLabel* m_noCodes = nullptr;
  QLabel* m_selectorLabel = nullptr;
  QComboBox* m_selector = nullptr;
  QLabel* m_editing = nullptr;
  QLabel* m_dataLabel = nullptr;
  QToolButton* m_quickToggle = nullptr;
  QWidget* m_quickBody = nullptr;
  QVBoxLayout* m_quickLayout = nullptr;
  QString m_linksLanguage;
  QLineEdit* m_data = nullptr;
  LiveText* m_length = nullptr;
  QLabel* m_lengthSuffix = nullptr;
  EditorMessage* m_truncation = nullptr;
  // Size and colours
  QLabel* m_sizeLabel = nullptr;
  QSlider* m_size = nullptr;
  PositionInput* m_position = nullptr;
  QLabel* m_styleLabel = nullptr;
  QToolButton* m_solid = nullptr;
  QToolButton* m_gradient = nullptr;
  ColorPicker* m_foreground = nullptr;
  ColorPicker* m_gradientStart = nullptr;
  ColorPicker* m_gradientEnd = nullptr;
  QLabel* m_directionLabel = nullptr;
  QComboBox* m_direction = nullptr;
  ColorPicker* m_background = nullptr;
  QLabel* m_transparencyLabel = nullptr;
  QLabel* m_transparencyValue = nullptr;
  QSlider* m_transparency = nullptr;
  QPushButton* m_opaque = nullptr;
  QPushButton* m_transparent = nullptr;
  // Lists
  QLabel* m_levelLabel = nullptr;
  QComboBox* m_level = nullptr;
  QLabel* m_shapeLabel = nullptr;
  QComboBox* m_shape = nullptr;
  QLabel* m_cornerLabel = nullptr;
  QComboBox* m_corner = nullptr;
  QrLogoSection* m_logo = nullptr;
  QrPreviewPanel* m_preview = nullptr;
  QList<QString> m_selectorEntries;
};

}  // namespace linewright::ui
