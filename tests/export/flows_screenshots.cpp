// Writes pictures of the document flows kept under docs/screenshots/: the print preview with a page
// shown, the "Load Template", "Load Preset", "Delete QR Code" and data-length questions, the question
// before closing and the offer to restore unsaved work, in the light and dark themes; the preview in
// Arabic, and the deletion and Load Template questions in Arabic and Japanese in both themes.
//   flows_screenshots <output folder>
// The window, the shell, the flows and the engine are the program's own; run under Xvfb or offscreen.

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfView>
#include <QDir>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "document/template_file.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/document_flows/document_flows.h"
#include "ui/export/preview_controller.h"
#include "ui/document_flows/widgets/flows_view.h"
#include "ui/export/widgets/print_preview_dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/platform/platform_services.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

doc::TemplateDocument letterPage() {
  doc::TemplateDocument page = doc::initialDocument();
  doc::QRCodeElement code;
  code.id = "qr-1";
  code.options.data = "https://example.org/letters";
  code.options.size = 150;
  code.options.foreground_color = {76, 29, 149};
  code.options.shape = doc::ModuleShape::Rounded;
  code.options.corner_style = doc::CornerStyle::Rounded;
  code.position = {130, 200};
  page.qrCodeElements.push_back(code);
  doc::TextElement greeting;
  greeting.id = "text-1";
  greeting.text = "Dear friend,";
  greeting.font = "Lora";
  greeting.font_size = 28;
  greeting.color = {40, 40, 60};
  greeting.position = {6, 228};
  page.textElements.push_back(greeting);
  doc::TextElement address;
  address.id = "text-2";
  address.text = "12 Garden Lane, Springfield";
  address.font = "Raleway";
  address.font_size = 11;
  address.color = {90, 90, 110};
  address.position = {6, 244};
  page.textElements.push_back(address);
  // A picture of 800 x 500 pixels at its automatic size (80 x 50 mm), as a new user adds one.
  QImage picture(800, 500, QImage::Format_RGB32);
  {
    QPainter p(&picture);
    QLinearGradient g(0, 0, 800, 500);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(230, 150, 60));
    p.fillRect(picture.rect(), g);
    p.setBrush(QColor(250, 240, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(520, 60, 180, 180));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  doc::ImageElement image;
  image.id = "image-1";
  image.image_data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  image.position = {6, 120};
  page.imageElements.push_back(image);
  page.watermark = doc::Watermark{"DRAFT", 72, {128, 128, 128}, 0.3, 45};
  return page;
}

void settle(int ms = 600) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  QDir().mkpath(out);

  MemoryPreferenceStore store;
  I18n i18n(store);
  i18n.initI18n({"en"});
  setI18n(&i18n);
  installLanguageLayout(app, i18n);
  InterfacePreferences preferences(app, store);
  auto services = std::make_shared<FakePlatformServices>();
  setPlatformServices(services);

  int written = 0;
  auto save = [&](QWidget& window, const QString& name) {
    const QString file = QStringLiteral("%1/%2.png").arg(out, name);
    if (window.grab().save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
  };

  struct Variant {
    const char* name;
    ThemePreference theme;
    const char* language;
    bool preview;    // the print preview's picture
    bool allFlows;   // every question, not only the deletion and Load Template ones
  };
  const Variant variants[] = {{"light", ThemePreference::Light, "en", true, true},
                              {"dark", ThemePreference::Dark, "en", true, true},
                              {"arabic", ThemePreference::Light, "ar", true, false},
                              {"arabic-dark", ThemePreference::Dark, "ar", false, false},
                              {"japanese", ThemePreference::Light, "ja", false, false},
                              {"japanese-dark", ThemePreference::Dark, "ja", false, false}};
  for (const Variant& v : variants) {
    const QString suffix = QString::fromLatin1(v.name);
    i18n.changeLanguage(QString::fromLatin1(v.language));
    Shell shell;
    MainWindow window(shell, i18n, preferences);
    DocumentFlows flows(shell, QString());
    MainView* view = window.showMainView();
    FlowsView parts = installDocumentFlows(flows, window, *view, i18n);
    preferences.headerShown();
    preferences.theme().setPreference(v.theme);
    shell.replaceDocument(letterPage());
    window.show();
    settle(1500);

    // The deletion question of the page's QR code and the "Load Template" question.
    shell.handleDeleteQR(0);
    settle(200);
    save(window, "confirm-delete-qr-" + suffix);
    shell.cancelPending();
    if (!v.allFlows) {
      flows.startOpenFlow();
      settle(200);
      save(window, "confirm-load-template-" + suffix);
      shell.cancelPending();
    }

    // The print preview with the page shown.
    if (v.preview) flows.openPreview();
    QElapsedTimer clock;
    clock.start();
    while (v.preview && clock.elapsed() < 15000 && parts.preview->pdfDocument()->status() != QPdfDocument::Status::Ready) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (v.preview) {
      settle(3000);  // past the fade-in, and the page drawn by the viewer on a busy machine
      save(window, "print-preview-" + suffix);
    }
    if (v.theme == ThemePreference::Light && QLatin1String(v.language) == QLatin1String("en")) {
      // The same page on the canvas and in the preview (the exported PDF), side by side, each as
      // the window shows it: what the person designs is what prints.
      PageCanvas* canvas = view->canvas();
      shell.clearSelection();  // no selection frame or handle: only what prints
      settle(200);
      const QImage onCanvas = canvas->grab(canvas->pageRect().toAlignedRect()).toImage();
      const QImage inPreview = parts.preview->pdfView()->grab().toImage();
      const QImage& previewScaled = inPreview;
      QImage both(onCanvas.width() + previewScaled.width() + 24, std::max(onCanvas.height(), previewScaled.height()) + 16,
                  QImage::Format_RGB32);
      both.fill(QColor(0xe2, 0xe8, 0xf0));
      QPainter p(&both);
      p.drawImage(8, 8, onCanvas);
      p.drawImage(onCanvas.width() + 16, 8, previewScaled);
      p.end();
      const QString file = QStringLiteral("%1/canvas-and-print-preview-side-by-side.png").arg(out);
      if (both.save(file)) {
        ++written;
        std::printf("%s\n", qPrintable(file));
      }
    }
    if (v.preview) flows.closePreview();
    if (!v.allFlows) {
      window.setCloseGuard(nullptr);
      continue;
    }

    // The questions of the header's flows.
    flows.startOpenFlow();
    settle(200);
    save(window, "confirm-load-template-" + suffix);
    shell.cancelPending();
    flows.loadPreset(QStringLiteral("compact"));
    settle(200);
    save(window, "confirm-load-preset-" + suffix);
    shell.cancelPending();
    doc::TemplateDocument longData = doc::initialDocument();
    doc::QRCodeElement code;
    code.id = "qr-long";
    code.options.data = std::string(1300, 'x');
    code.options.error_correction = doc::QrLevel::H;
    longData.qrCodeElements.push_back(code);
    const std::string text = doc::templateFileText(doc::serializeTemplate(longData));
    services->files[QStringLiteral("/home/user/long.json")] = QByteArray::fromStdString(text);
    flows.openTemplateFromPath(QStringLiteral("/home/user/long.json"));
    settle(200);
    save(window, "confirm-qr-data-length-" + suffix);
    shell.cancelPending();

    // Closing with unsaved changes, and the offer after an unclean exit.
    shell.setLineSpacing(12);
    window.close();
    settle(200);
    save(window, "question-save-changes-" + suffix);
    flows.answerChoice(0);
    QTemporaryDir folder;
    {
      QFile copy(QDir(folder.path()).filePath(QStringLiteral("autosave.json")));
      copy.open(QIODevice::WriteOnly);
      copy.write(QByteArray::fromStdString(doc::templateFileText(doc::serializeTemplate(letterPage()))));
    }
    Shell restoreShell;
    MainWindow restoreWindow(restoreShell, i18n, preferences);
    DocumentFlows restoreFlows(restoreShell, folder.path());
    MainView* restoreView = restoreWindow.showMainView();
    installDocumentFlows(restoreFlows, restoreWindow, *restoreView, i18n);
    restoreWindow.show();
    settle(800);
    restoreFlows.offerRestoreUnsavedWork();
    settle(200);
    save(restoreWindow, "question-restore-unsaved-work-" + suffix);
    restoreWindow.setCloseGuard(nullptr);
    window.setCloseGuard(nullptr);
  }
  setPlatformServices(nullptr);
  // Three previews, the side-by-side picture, five questions in each English theme, a deletion question
  // in every variant and the Load Template question in the four others.
  return written == 3 + 1 + 2 * 5 + 6 + 4 ? 0 : 1;
}
