// Writes pictures of the main window with one element of every kind and a watermark, in the light
// and dark themes and in Arabic:   window_screenshots <output folder>
// The window, the shell and the engine are the program's own; run offscreen or under Xvfb.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <cstdio>

#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/theme/widgets/theme_applier.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

doc::Bytes landscapePng() {
  QImage image(600, 400, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0, QColor(0x9b, 0xc8, 0xf0));
  sky.setColorAt(1, QColor(0xf6, 0xe7, 0xc8));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf4, 0xb9, 0x42));
  p.drawEllipse(QPointF(430, 120), 50, 50);
  p.setBrush(QColor(0x4b, 0x7f, 0x52));
  p.drawPolygon(QPolygonF({QPointF(0, 400), QPointF(0, 260), QPointF(180, 170), QPointF(360, 290), QPointF(600, 200),
                           QPointF(600, 400)}));
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
}

doc::TemplateDocument samplePage() {
  doc::TemplateDocument page = doc::initialDocument();
  doc::QRCodeElement code;
  code.id = "qr-1";
  code.options.data = "https://example.org/letters";
  code.options.size = 160;
  code.options.foreground_color = {76, 29, 149};
  code.options.shape = "rounded";
  code.options.corner_style = "rounded";
  code.position = {120, 200};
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
  doc::ImageElement picture;
  picture.id = "image-1";
  picture.image_data = landscapePng();
  picture.width = 60;
  picture.height = 40;
  picture.position = {100, 8};
  page.imageElements.push_back(picture);
  page.watermark = doc::Watermark{"DRAFT", 72, {128, 128, 128}, 0.3, 45};
  return page;
}

void settle(MainView* view) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 15000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view->canvas()->qrPreviews().busy() && clock.elapsed() > 500) break;
  }
  view->canvas()->imagePreviews().waitForDecodes();
  QApplication::processEvents();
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

  struct Variant {
    const char* name;
    ThemePreference theme;
    const char* language;
  };
  const Variant variants[] = {{"light", ThemePreference::Light, "en"},
                              {"dark", ThemePreference::Dark, "en"},
                              {"arabic", ThemePreference::Light, "ar"}};
  int written = 0;
  for (const Variant& v : variants) {
    i18n.changeLanguage(QString::fromLatin1(v.language));
    Shell shell;
    MainWindow window(shell, i18n, preferences);
    MainView* view = window.showMainView();
    preferences.headerShown();
    preferences.theme().setPreference(v.theme);
    shell.replaceDocument(samplePage());
    shell.selectText(0);
    window.show();
    settle(view);
    const QString file = QStringLiteral("%1/main-window-%2.png").arg(out, QString::fromLatin1(v.name));
    if (window.grab().save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
  }
  return written == 3 ? 0 : 1;
}
