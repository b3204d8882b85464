#pragma once
// The QR code editor's logo: upload (downscaled when a side exceeds 8000 px, refused above
// 5 242 880 bytes), removal, the size slider with its warnings, tracing into vector form and back.
// It shows the working options it is given and hands every change on as whole new options.

#include <QWidget>
#include <string>

#include "document/qr_options.h"

class QLabel;
class QPushButton;
class QSlider;

namespace linewright::ui {

class EditorMessage;
class I18n;
class Shell;

class QrLogoSection : public QWidget {
  Q_OBJECT
 public:
  QrLogoSection(Shell& shell, I18n& i18n, QWidget* parent = nullptr);

  // Shows `options`, the working options of the code `elementId` (empty: none).
  void showOptions(const document::QROptions& options, const std::string& elementId);
  // Puts a logo file through the upload rule (what "Upload Logo" does after its dialog).
  void uploadLogoFile(const QString& path);
  // A trace is running.
  bool vectorizing() const { return m_vectorizing; }

 signals:
  // The working options with the logo changed.
  void changed(const document::QROptions& next);

 private:
  void retranslate();
  void refresh();
  void chooseLogo();
  void vectorize();

  Shell& m_shell;
  I18n& m_i18n;
  document::QROptions m_options;
  std::string m_elementId;
  bool m_vectorizing = false;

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
};

}  // namespace linewright::ui
