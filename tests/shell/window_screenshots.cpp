// Writes pictures of the main window with one element of every kind and a watermark, and of each
// editor in it (QR code with a gradient and a logo, text in a custom family, image, watermark, the
// colour picker with its chooser open), in the light and dark themes, in Arabic and in Japanese:
//   window_screenshots <output folder>
// The window, the shell and the engine are the program's own; run offscreen or under Xvfb.

#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QAbstractItemView>
#include <QLayout>
#include <QToolButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <cstdio>

#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/canvas_area.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/font_list.h"
#include "ui/editors/widgets/image_editor.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/qr_preview_panel.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/platform/platform_services.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/theme/widgets/theme_applier.h"
#include "tests/support/find_child.h"

using namespace linewright::ui;
namespace doc = linewright::document;
using linewright::testing::child;

namespace {

// Draws a 600 x 400 picture of a vertical sky gradient with a sun disc and a green hill outline,
// and returns it PNG-encoded as shared, read-only bytes. It serves both as the sample page's image
// element and as the file the image editor is given.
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
  // The buffer must be open for writing before QImage::save can put the PNG into the byte array
  // behind it.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The byte vector is built from the QByteArray's range, so the returned bytes do not depend on
  // the local array after the function returns.
  return std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
}

doc::Bytes logoPng() {
  // ARGB32 filled with transparent keeps everything outside the purple disc see-through. Two
  // round-capped white strokes of width 22 then draw an L on it; the result is the QR code's logo.
  QImage image(240, 240, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x7c, 0x3a, 0xed));
  p.drawEllipse(QRectF(8, 8, 224, 224));
  p.setPen(QPen(Qt::white, 22, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(90, 60), QPointF(90, 180));
  p.drawLine(QPointF(90, 180), QPointF(160, 180));
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
}

// Builds the page every picture shows: the initial document plus a QR code with a diagonal
// gradient, rounded modules and corners and the logo above, two text elements in different
// families and sizes, the landscape image and a watermark. Each editor kind therefore has an
// element at index 0 to select.
doc::TemplateDocument samplePage() {
  doc::TemplateDocument page = doc::initialDocument();
  doc::QRCodeElement code;
  code.id = "qr-1";
  code.options.data = "https://example.org/letters";
  code.options.size = 160;
  code.options.foreground_color = {76, 29, 149};
  code.options.foreground_gradient = doc::GradientOptions{{76, 29, 149}, {0, 102, 204}, doc::GradientDirection::Diagonal};
  code.options.error_correction = doc::QrLevel::H;
  code.options.logo_data = logoPng();
  code.options.logo_size_ratio = 0.22;
  code.options.logo_vectorized = false;
  code.options.shape = doc::ModuleShape::Rounded;
  code.options.corner_style = doc::CornerStyle::Rounded;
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

// Pumps events in slices of up to 50 ms for at most 15 s. It leaves once the canvas's QR preview
// cache is no longer busy and more than 500 ms have passed. It then blocks until image decodes
// finish and runs one more pass, so anything they posted reaches the widgets before a grab.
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

// Grabs a widget at its full height (an editor inside the scrolling panel included).
QImage grabWhole(QWidget* widget) {
  QApplication::processEvents();
  // A widget squeezed inside the scrolling panel can be shorter than its layout wants, so the
  // larger of its height and the layout's size hint is grabbed. A widget without a layout uses its
  // own height.
  const int height = std::max(widget->height(), widget->layout() ? widget->layout()->sizeHint().height() : 0);
  return widget->grab(QRect(0, 0, widget->width(), height)).toImage();
}

// Pictures side by side on the window's background.
QImage beside(const QList<QImage>& parts, const QColor& background) {
  // Each part adds its width plus a 16 px gap, and the tallest part sets the height. One more 16
  // px makes the margins 16 px all round: parts 100 and 200 wide make a 348 px picture, with the
  // parts at x 16 and 132.
  int w = 0, h = 0;
  for (const QImage& part : parts) {
    w += part.width() + 16;
    h = std::max(h, part.height());
  }
  QImage out(w + 16, h + 32, QImage::Format_RGB32);
  out.fill(background);
  QPainter p(&out);
  int x = 16;
  for (const QImage& part : parts) {
    p.drawImage(x, 16, part);
    x += part.width() + 16;
  }
  return out;
}

// Returns whether the file was written and prints its path only then, so callers can add the
// result straight into their count of pictures.
bool save(const QImage& image, const QString& file) {
  if (!image.save(file)) return false;
  std::printf("%s\n", qPrintable(file));
  return true;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // The condition is checked once more after the loop, so one met during the last pass still
  // counts. False means the time ran out first.
  return done();
}

// The editors of the sample page in `view`, each selected in turn; returns the pictures written.
int editorShots(MainView* view, Shell& shell, const QString& out, const QString& variant) {
  int written = 0;
  const QColor background = view->palette().color(QPalette::Window);
  // The variant is joined into the pattern, leaving %1 for the folder and %2 for the editor's
  // kind; each arg call below fills them.
  const QString name = QStringLiteral("%1/editor-%2-") + variant + QStringLiteral(".png");

  // Selecting the sample's QR code makes the properties panel show the QR editor, and settle waits
  // for its preview before the cast below looks the editor up.
  shell.selectQR(0);
  settle(view);
  auto* qr = qobject_cast<QRCodeEditor*>(view->properties()->editor(ElementKind::Qr));
  // If the panel's QR editor is missing or of another type, the QR and colour picker pictures are
  // skipped, and the total in main falls short of 15 per variant.
  if (qr) {
    child<QToolButton>(qr, "qrPreviewToggle")->setChecked(true);
    auto* preview = child<QrPreviewPanel>(qr, "qrPreviewPanel");
    // Checking the toggle opens the preview panel. The grab waits up to 15 s for it to finish
    // generating with a picture, and also for a verdict text when scanVerdictAvailable reports one
    // can be produced.
    waitUntil([preview] { return !preview->generating() && !preview->previewImage().isNull(); }, 15000);
    if (scanVerdictAvailable()) waitUntil([preview] { return !preview->verdictText().isEmpty(); }, 15000);
    written += save(grabWhole(qr), name.arg(out, QStringLiteral("qr")));
    ColorPicker* picker = child<ColorPicker>(qr, "qrGradientStart");
    // The chooser open beside its picker: the non-native dialog, as a desktop without one shows it.
    QColorDialog dialog(QColor(76, 29, 149), view);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Gradient Start"));
    dialog.show();
    QApplication::processEvents();
    // The picker as it sits in the editor and the open dialog are grabbed separately and laid side
    // by side, because the dialog is its own window.
    written += save(beside({picker->grab().toImage(), dialog.grab().toImage()}, background),
                    name.arg(out, QStringLiteral("colorpicker")));
    dialog.hide();
  }

  shell.selectText(0);
  settle(view);
  if (auto* text = qobject_cast<TextEditor*>(view->properties()->editor(ElementKind::Text))) {
    written += save(grabWhole(text), name.arg(out, QStringLiteral("text")));
    // showPopup opens the family list, whose view sits in a separate popup window. That window is
    // grabbed beside the top 360 px of the editor, where the list's field is.
    text->fontList()->showPopup();
    QApplication::processEvents();
    QWidget* popup = text->fontList()->view()->window();
    written += save(beside({text->grab().toImage().copy(0, 0, text->width(), 360), popup->grab().toImage()}, background),
                    name.arg(out, QStringLiteral("fontlist")));
    // The popup is closed before the next element is selected, so it stays out of the later grabs.
    text->fontList()->hidePopup();
  }

  shell.selectImage(0);
  settle(view);
  if (auto* image = qobject_cast<ImageEditor*>(view->properties()->editor(ElementKind::Image))) {
    // A fake platform service holds the landscape PNG under the path passed to chooseFile. It is
    // installed for that call, and the services are reset to nullptr after the grab.
    auto fake = std::make_shared<FakePlatformServices>();
    const doc::Bytes bytes = landscapePng();
    fake->files[QStringLiteral("/pictures/landscape.png")] = QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                                                       qsizetype(bytes->size()));
    setPlatformServices(fake);
    image->chooseFile(QStringLiteral("/pictures/landscape.png"));
    // Up to 5 s are allowed for the editor to finish decoding the chosen file before it is
    // grabbed.
    waitUntil([image] { return !image->decoding(); }, 5000);
    written += save(grabWhole(image), name.arg(out, QStringLiteral("image")));
    setPlatformServices(nullptr);
  }

  // The watermark editor is looked up by object name in the left sidebar; no element has to be
  // selected for it.
  QWidget* watermark = view->leftSidebar()->findChild<QWidget*>(QStringLiteral("watermarkEditor"));
  if (watermark) written += save(grabWhole(watermark), name.arg(out, QStringLiteral("watermark")));
  return written;
}

}  // namespace

// The keyboard focus ring on a palette button and on the header's language list, as Tab leaves it.
int focusShots(MainWindow& window, const QString& out, const QString& variant) {
  struct Shot {
    const char* control;
    const char* file;
    bool header;  // the header strip, else the left sidebar's top
  };
  // The palette's text button and the header's language switcher are found by object name. A
  // missing one is skipped and leaves the count short.
  const Shot shots[] = {{"paletteText", "focus-palette", false}, {"LanguageSwitcher", "focus-header", true}};
  int written = 0;
  // Focus only reaches a widget whose window is the active one, so the window is made active
  // first.
  QApplication::setActiveWindow(&window);
  for (const Shot& shot : shots) {
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(shot.control));
    if (!control) continue;
    // Focus goes to the control's focus proxy when it has one. A combo box inside the control wins
    // over both, so the switcher's list is the widget that shows the ring.
    QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    if (auto* box = control->findChild<QComboBox*>()) target = box;
    // The Tab reason is carried in the widget's focus event, so the control receives focus as it
    // would from the keyboard.
    target->setFocus(Qt::TabFocusReason);
    // Ten passes of events let the focus change and its repaint land before the grab.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const QRect header(0, 0, window.width(), 175);
    // In a right-to-left layout the left sidebar's top is cut from the window's right edge. On a
    // 1200 px window in Arabic, for example, the 260 px strip starts at x 940.
    const QRect sidebarTop = window.layoutDirection() == Qt::RightToLeft
                                 ? QRect(window.width() - 260, 140, 260, 300)
                                 : QRect(0, 140, 260, 300);
    const QString file = QStringLiteral("%1/%2-%3.png").arg(out, QString::fromLatin1(shot.file), variant);
    if (window.grab(shot.header ? header : sidebarTop).save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
  }
  return written;
}

// Each ruling on the canvas (the page's top part, where the lines start), and the paper editor.
int rulingShots(MainView* view, Shell& shell, const QString& out, const QString& variant) {
  namespace engine = linewright::engine;
  int written = 0;
  // No element is selected, so no element is picked out on the canvas while the rulings are
  // grabbed.
  shell.clearSelection();
  struct Look {
    const char* name;
    engine::Ruling ruling;
  };
  // Each ruling sets only the fields it changes and keeps the defaults for the rest. The last one
  // sets only a dashed style and a weight of 0.75.
  engine::Ruling lines;
  lines.color = {0x60, 0x7d, 0xb8};
  lines.marginRule.enabled = true;
  engine::Ruling dots;
  dots.kind = engine::RulingKind::DotGrid;
  dots.weight = 1.0;
  dots.color = {0x80, 0x80, 0x80};
  engine::Ruling squares;
  squares.kind = engine::RulingKind::SquaredGrid;
  squares.weight = 0.25;
  squares.color = {0x93, 0xc5, 0xfd};
  engine::Ruling hand;
  hand.kind = engine::RulingKind::Handwriting;
  hand.color = {0x40, 0x40, 0x40};
  engine::Ruling dashed;
  dashed.style = engine::LineStyle::Dashed;
  dashed.weight = 0.75;
  for (const Look& look : {Look{"lines-margin-rule", lines}, Look{"dot-grid", dots}, Look{"squared-grid", squares},
                           Look{"handwriting", hand}, Look{"dashed-lines", dashed}}) {
    shell.setRuling(look.ruling);
    settle(view);
    QWidget* area = view->canvasArea();
    const QString file = QStringLiteral("%1/canvas-ruling-%2-%3.png").arg(out, QString::fromLatin1(look.name), variant);
    // The grab spans the canvas area's full width but at most 560 px of height, the top of the
    // page where the lines start.
    if (area->grab(QRect(0, 0, area->width(), std::min(area->height(), 560))).save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
  }
  // Going back to the plain lines before the grab makes the paper editor show those settings.
  shell.setRuling(lines);
  settle(view);
  if (QWidget* paper = view->leftSidebar()->paperEditor()) {
    const QString file = QStringLiteral("%1/settings-paper-%2.png").arg(out, variant);
    // The paper editor's parent is grabbed whole, so its surrounding section is in the picture
    // too.
    if (grabWhole(paper->parentWidget()).save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
  }
  // The default-constructed ruling is set back before the helper returns.
  shell.setRuling({});
  return written;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without an argument the pictures go to docs/screenshots, relative to the current folder.
  // mkpath creates any missing levels.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  QDir().mkpath(out);

  MemoryPreferenceStore store;
  I18n i18n(store);
  i18n.initI18n({"en"});
  setI18n(&i18n);
  installLanguageLayout(app, i18n);
  InterfacePreferences preferences(app, store);
  QCoreApplication::processEvents();  // the interface font follows the theme on the first turn of the event loop

  struct Variant {
    const char* name;
    ThemePreference theme;
    const char* language;
  };
  // Two themes in English, then Arabic and Japanese in the light theme.
  const Variant variants[] = {{"light", ThemePreference::Light, "en"},
                              {"dark", ThemePreference::Dark, "en"},
                              {"arabic", ThemePreference::Light, "ar"},
                              {"japanese", ThemePreference::Light, "ja"}};
  // The count from the main picture and all three helpers decides the exit code: a skipped element
  // or a failed save leaves it short, and main returns 1.
  int written = 0;
  for (const Variant& v : variants) {
    // The language changes before the window is built, so its widgets are created in that
    // language.
    i18n.changeLanguage(QString::fromLatin1(v.language));
    // A new shell and window are made for each variant and destroyed at the end of the pass, so
    // the document and selection start over each time.
    Shell shell;
    MainWindow window(shell, i18n, preferences);
    MainView* view = window.showMainView();
    installEditors(*view, shell, i18n);
    preferences.headerShown();
    preferences.theme().setPreference(v.theme);
    // The sample page replaces the shell's document and its first text is selected, so the main
    // picture shows the text editor.
    shell.replaceDocument(samplePage());
    shell.selectText(0);
    window.show();
    settle(view);
    const QString file = QStringLiteral("%1/main-window-%2.png").arg(out, QString::fromLatin1(v.name));
    if (window.grab().save(file)) {
      ++written;
      std::printf("%s\n", qPrintable(file));
    }
    written += focusShots(window, out, QString::fromLatin1(v.name));
    written += editorShots(view, shell, out, QString::fromLatin1(v.name));
    written += rulingShots(view, shell, out, QString::fromLatin1(v.name));
  }
  // The window, two focus, six editor, five ruling pictures and the paper settings each.
  return written == int(std::size(variants)) * 15 ? 0 : 1;
}
