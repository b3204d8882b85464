#pragma once
// QRCodeEditor: the form that edits the selected QR code. Every change builds a whole QROptions
// record from the working options and hands it to the shell; the working options then follow the
// element the shell gives back. The preview renders 300 ms after the last change, off the
// interface thread, and a render that finishes after a newer one started is dropped. The scan
// verdict is worked out with each preview and shown beneath it.

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <optional>

#include "document/template_document.h"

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
class PreviewPane;
class Shell;

class QRCodeEditor : public QWidget {
  Q_OBJECT
 public:
  QRCodeEditor(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  ~QRCodeEditor() override;

  const document::QROptions& workingOptions() const { return m_options; }
  // Puts a logo file through the upload rule (what "Upload Logo" does after its dialog).
  void uploadLogoFile(const QString& path);

  // Preview state, for the window and for tests.
  bool generating() const { return m_generating; }
  bool previewExpanded() const { return m_expanded; }
  const QImage& previewImage() const { return m_previewImage; }
  QString previewError() const { return m_previewError; }
  // Renders started and the one whose result is shown (0 before any).
  int rendersStarted() const { return m_renderSerial; }
  int shownRender() const { return m_shownRender; }
  // The scan line under the preview; empty before the first verdict.
  QString verdictText() const;
  bool verdictWarning() const { return m_verdictWarning; }
  bool vectorizing() const { return m_vectorizing; }

  QComboBox* selector() const { return m_selector; }
  QLineEdit* dataField() const { return m_data; }
  LiveText* lengthLine() const { return m_length; }
  EditorMessage* truncationMessage() const { return m_truncation; }
  QToolButton* quickInsertToggle() const { return m_quickToggle; }
  QWidget* quickInsertBody() const { return m_quickBody; }
  QSlider* sizeSlider() const { return m_size; }
  PositionInput* positionInput() const { return m_position; }
  QToolButton* solidButton() const { return m_solid; }
  QToolButton* gradientButton() const { return m_gradient; }
  ColorPicker* foregroundPicker() const { return m_foreground; }
  ColorPicker* gradientStartPicker() const { return m_gradientStart; }
  ColorPicker* gradientEndPicker() const { return m_gradientEnd; }
  QComboBox* gradientDirection() const { return m_direction; }
  ColorPicker* backgroundPicker() const { return m_background; }
  QSlider* transparencySlider() const { return m_transparency; }
  QPushButton* opaqueButton() const { return m_opaque; }
  QPushButton* transparentButton() const { return m_transparent; }
  QComboBox* levelList() const { return m_level; }
  QComboBox* shapeList() const { return m_shape; }
  QComboBox* cornerList() const { return m_corner; }
  QPushButton* uploadButton() const { return m_upload; }
  QPushButton* removeButton() const { return m_remove; }
  EditorMessage* logoError() const { return m_logoError; }
  QSlider* logoSizeSlider() const { return m_logoSize; }
  QLabel* logoWarning() const { return m_logoWarning; }
  QPushButton* vectorizeButton() const { return m_vectorize; }
  QPushButton* revertButton() const { return m_revert; }
  EditorMessage* vectorizeError() const { return m_vectorizeError; }
  QToolButton* previewToggle() const { return m_previewToggle; }
  PreviewPane* previewArea() const { return m_previewArea; }
  QLabel* verdictLabel() const { return m_verdict; }

 signals:
  // A preview render started after the debounce, and one that ended (shown, or dropped as stale).
  void renderStarted(int serial);
  void renderFinished(int serial, bool shown);
  void verdictShown();

 private:
  // qr_code_editor.cpp: the form.
  void buildForm(QVBoxLayout* column);
  void buildColours(QVBoxLayout* column);
  void buildLists(QVBoxLayout* column);
  void retranslate();
  void refresh();
  void showOptions();
  void change(const document::QROptions& next);
  void onDataEdited(const QString& text);
  void rebuildPresetLinks();
  // qr_logo_section.cpp: the logo.
  void buildLogo(QVBoxLayout* column);
  void retranslateLogo();
  void showLogo();
  void chooseLogo();
  void vectorize();
  // qr_preview_panel.cpp: preview and verdict.
  void buildPreview(QVBoxLayout* column);
  void retranslatePreview();
  void schedulePreview();
  void render();
  void judge(const document::QROptions& options, int serial);
  void showPreview();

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
  // Logo
  QLabel* m_logoLabel = nullptr;
  QPushButton* m_upload = nullptr;
  QPushButton* m_remove = nullptr;
  EditorMessage* m_logoError = nullptr;
  QWidget* m_logoSettings = nullptr;
  QLabel* m_logoHint = nullptr;
  QLabel* m_logoSizeLabel = nullptr;
  QSlider* m_logoSize = nullptr;
  QLabel* m_logoWarning = nullptr;
  QLabel* m_formatLabel = nullptr;
  QLabel* m_formatBadge = nullptr;
  QPushButton* m_vectorize = nullptr;
  QPushButton* m_revert = nullptr;
  EditorMessage* m_vectorizeError = nullptr;
  QLabel* m_vectorInfo = nullptr;
  bool m_vectorizing = false;
  // Preview
  QLabel* m_previewLabel = nullptr;
  QToolButton* m_previewToggle = nullptr;
  PreviewPane* m_previewArea = nullptr;
  QList<QString> m_selectorEntries;
  QLabel* m_verdict = nullptr;
  QTimer* m_debounce = nullptr;
  bool m_expanded = false;
  bool m_generating = false;
  bool m_engineAvailable = true;
  QImage m_previewImage;
  QImage m_previewShown;  // scaled for the panel
  QString m_previewError;
  QByteArray m_renderedKey;   // options of the last render started
  int m_renderSerial = 0;     // renders started
  int m_shownRender = 0;      // the render whose result is shown
  int m_verdictSerial = 0;
  bool m_verdictWarning = false;
};

// A key of everything a preview depends on (logo bytes by identity), to tell options apart cheaply.
QByteArray qrOptionsKey(const document::QROptions& options);

}  // namespace linewright::ui
