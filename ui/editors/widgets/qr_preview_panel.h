#pragma once
// The QR code editor's preview: rendered 300 ms after the working options last changed, off the
// interface thread; only the newest render started may show its result. The scan verdict is
// worked out beside each render and shown under the preview.

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include "document/qr_options.h"
#include "ui/shell/latest_request.h"

class QLabel;
class QTimer;
class QToolButton;

namespace linewright::ui {

class I18n;
class PreviewPane;
class Shell;

class QrPreviewPanel : public QWidget {
  Q_OBJECT
 public:
  QrPreviewPanel(Shell& shell, I18n& i18n, QWidget* parent = nullptr);

  // The working options to show; a render follows once they have rested for 300 ms.
  void setOptions(const document::QROptions& options);

  bool generating() const { return m_generating; }
  bool expanded() const { return m_expanded; }
  const QImage& previewImage() const { return m_previewImage; }
  QString previewError() const { return m_previewError; }
  // Renders started and the one whose result is shown (0 before any).
  int rendersStarted() const { return m_renders.latest(); }
  int shownRender() const { return m_shownRender; }
  // The scan line under the preview; empty before the first verdict.
  QString verdictText() const;
  bool verdictWarning() const { return m_verdictWarning; }

 signals:
  // A preview render started after the debounce, and one that ended (shown, or dropped as stale).
  void renderStarted(int serial);
  void renderFinished(int serial, bool shown);
  void verdictShown();

 private:
  void retranslate();
  void schedule();
  void render();
  void judge(const document::QROptions& options, int serial);
  void showPreview();
  // The side the picture is shown at, px.
  int shownSide() const;

  Shell& m_shell;
  I18n& m_i18n;
  document::QROptions m_options;
  QLabel* m_label = nullptr;
  QToolButton* m_toggle = nullptr;
  PreviewPane* m_area = nullptr;
  QLabel* m_verdict = nullptr;
  QTimer* m_debounce = nullptr;
  bool m_expanded = false;
  bool m_generating = false;
  QImage m_previewImage;
  QImage m_previewShown;  // scaled for the panel
  QString m_previewError;
  QByteArray m_renderedKey;  // options of the last render started
  LatestRequest m_renders;   // only the newest render shows its picture
  int m_shownRender = 0;     // the render whose result is shown
  int m_verdictSerial = 0;
  bool m_verdictWarning = false;
};

}  // namespace linewright::ui
