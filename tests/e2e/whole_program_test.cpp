// The whole program as a person uses it, under a virtual display: the launch sequence (splash,
// intro video, language dialog, start screen); a QR code, a text and an image added through the
// palette and edited in their editors (a gradient, a logo from a file and its vectorised form; a
// custom font family; a picture from a file) and a watermark; a drag and a resize on the canvas;
// undo and redo from the header; the template saved and opened again; the PDF exported and proved
// with qpdf, pdftotext, pdffonts, pdfimages and zxing-cpp on the page pdftoppm renders at 300 dpi;
// then a preset loaded and exported. Everything is reached the way a person or a screen reader
// reaches it: widgets by object name or accessible name, Qt's own file dialogs answered by typing,
// painted canvas items through their accessible rectangles.
//
//   xvfb-run -a test_e2e_whole_program

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>

#include "app/application.h"
#include "qr/qr_test_support.h"
#include "support/app/program_driver.h"
#include "support/outside_tools.h"
#include "print_match/page_match.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/image_editor.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/qr_logo_section.h"
#include "ui/editors/widgets/qr_preview_panel.h"
#include "ui/document_flows/widgets/choice_dialog.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

namespace linewright::testing {
namespace {

namespace doc = linewright::document;
using ui::MainView;
using ui::PageCanvas;
using ui::Shell;

constexpr const char* QR_DATA = "https://example.org/letters/whole-program";
constexpr const char* LETTER_TEXT = "Dear reader, this page was made end to end.";
constexpr const char* WATERMARK_TEXT = "HANDWRITTEN";
constexpr const char* CUSTOM_FAMILY = "Playfair Display";
constexpr int PHOTO_W = 320, PHOTO_H = 240;

std::vector<std::uint8_t> readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

// A logo on a see-through background: an orange disc around a dark square.
QImage logoPicture() {
  QImage logo(240, 240, QImage::Format_RGBA8888);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 140, 20));
  p.drawEllipse(QRectF(16, 16, 208, 208));
  p.fillRect(80, 80, 80, 80, QColor(30, 30, 60));
  return logo;
}

// A photograph-like picture: a sky gradient over a green hill.
QImage photoPicture() {
  QImage photo(PHOTO_W, PHOTO_H, QImage::Format_RGB32);
  QPainter p(&photo);
  QLinearGradient sky(0, 0, 0, PHOTO_H);
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(220, 235, 250));
  p.fillRect(photo.rect(), sky);
  p.setBrush(QColor(40, 130, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(-60, PHOTO_H * 0.6, PHOTO_W + 120, PHOTO_H));
  return photo;
}

// Scrolls every scroll area around `widget` until it is in sight, as a person does before using it.
void reveal(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget, 8, 8);
  }
  QTest::qWait(10);
}

// A click on `widget`, brought into sight first. Without a window manager nothing gives the window
// back its activation when a file dialog closes; the click does, as it would on a desktop.
void click(QWidget* widget, Qt::KeyboardModifiers modifiers = {}) {
  ASSERT_NE(widget, nullptr);
  if (!widget->window()->isActiveWindow()) {
    widget->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
  }
  reveal(widget);
  QTest::mouseClick(widget, Qt::LeftButton, modifiers);
}

// Picks entry `index` of a drop-down as a person does: opens its list and clicks the entry.
void chooseFromList(QComboBox* box, int index) {
  ASSERT_NE(box, nullptr);
  ASSERT_GE(index, 0);
  reveal(box);
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 5000));
  const QModelIndex entry = box->model()->index(index, 0);
  list->scrollTo(entry);
  QTest::qWait(20);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
  ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }, 5000));
}

// Replaces what a text field holds by typing, as a person does after selecting all of it.
void typeInto(QWidget* field, const QString& text) {
  ASSERT_NO_FATAL_FAILURE(click(field));
  ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000)) << qPrintable(field->objectName()) << " takes the focus";
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// A painted canvas item as a screen reader sees it: the child of the canvas's accessible
// interface whose name starts with `name` (the invisible marks that keep the element's own text in
// its reading order, U+2068 and U+2069, aside), and its rectangle in canvas coordinates.
std::optional<QRect> canvasItem(PageCanvas* canvas, const QString& name) {
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(canvas);
  if (!page) return std::nullopt;
  for (int i = 0; i < page->childCount(); ++i) {
    QAccessibleInterface* item = page->child(i);
    const QString heard = item ? item->text(QAccessible::Name).remove(QChar(0x2068)).remove(QChar(0x2069)) : QString();
    if (item && heard.startsWith(name)) {
      const QRect global = item->rect();
      return QRect(canvas->mapFromGlobal(global.topLeft()), global.size());
    }
  }
  return std::nullopt;
}

// Presses at `from`, moves in `steps` display frames to `to` and lets go.
void dragOnCanvas(PageCanvas* canvas, QPoint from, QPoint to, int steps = 8) {
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  for (int i = 1; i <= steps; ++i) {
    const QPoint at = from + (to - from) * i / steps;
    QTest::mouseMove(canvas, at);
    QTest::qWait(20);  // the frame clock applies the latest position
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

class WholeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_out.isValid());
    m_logoPath = m_out.filePath("logo.png");
    m_photoPath = m_out.filePath("hill.jpg");
    ASSERT_TRUE(logoPicture().save(m_logoPath, "PNG"));
    ASSERT_TRUE(photoPicture().save(m_photoPath, "JPEG", 90));
    m_app = std::make_unique<app::Application>(*qApp);
  }

  Shell& shell() const { return m_app->shell(); }
  const doc::TemplateDocument& page() const { return shell().document(); }
  MainView* view() const { return m_app->window().mainView(); }
  PageCanvas* canvas() const { return view()->canvas(); }
  template <class T>
  T* named(const char* objectName) const {
    return byObjectName<T>(view(), objectName);
  }
  // A click on the visible button a screen reader announces as `name`.
  void press(const QString& name) {
    auto* button = byAccessibleName<QAbstractButton>(view(), name);
    ASSERT_NE(button, nullptr) << "no visible button named " << name.toStdString();
    click(button);
    QTest::qWait(100);  // the properties panel shows the element's editor
  }
  void screenshot(const char* name) {
    QTest::qWait(400);  // pictures decoded and previews rendered
    m_app->window().grab().save(QString::fromStdString(tempPath(std::string(name) + ".png")));
  }

  void addQrCode();
  void addText();
  void addImage();
  void addWatermark();
  void dragAndResize();
  void undoAndRedo();
  void saveAndOpenAgain();
  void exportAndProve();
  void loadPresetAndExport();

  QTemporaryDir m_out;
  QString m_logoPath, m_photoPath;
  std::unique_ptr<app::Application> m_app;
  doc::TemplateDocument m_beforeDrag, m_beforeResize;
  doc::TemplateDocument m_made;  // the page as made and saved
};

void WholeProgram::addQrCode() {
  press("Add or select QR code element");
  ASSERT_EQ(page().qrCodeElements.size(), 1u);
  auto* editor = named<ui::QRCodeEditor>("qrCodeEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(waitFor([&] { return editor->isVisible(); }, 5000));
  typeInto(named<QLineEdit>("qrData"), QString::fromLatin1(QR_DATA));
  const auto& options = [&]() -> const doc::QRCodeOptions& { return page().qrCodeElements.at(0).options; };
  EXPECT_EQ(options().data, QR_DATA);

  auto* level = named<QComboBox>("qrLevel");
  ASSERT_NO_FATAL_FAILURE(chooseFromList(level, level->findData(QStringLiteral("H"))));
  EXPECT_EQ(options().error_correction, doc::QrLevel::H);

  click(named<QToolButton>("colorGradient"));
  ASSERT_TRUE(options().foreground_gradient.has_value());
  auto* start = named<ui::ColorPicker>("qrGradientStart");
  auto* end = named<ui::ColorPicker>("qrGradientEnd");
  ASSERT_TRUE(start && end);
  click(byAccessibleName<QPushButton>(start, QStringLiteral("Select Black color")));
  click(byAccessibleName<QPushButton>(end, QStringLiteral("Select Blue color")));
  ASSERT_TRUE(options().foreground_gradient.has_value());
  EXPECT_EQ(options().foreground_gradient->start_color, (doc::Color{0, 0, 0}));
  EXPECT_EQ(options().foreground_gradient->end_color, (doc::Color{0, 102, 204}));

  // The logo from a file through Qt's file dialog, then its traced (vector) form.
  answerNextFileDialog(m_logoPath);
  click(named<QPushButton>("qrUploadLogo"));
  ASSERT_TRUE(waitFor([&] { return options().logo_data != nullptr; }, 10000)) << "the logo arrives";
  EXPECT_EQ(named<QPushButton>("qrUploadLogo")->text(), "Change Logo");
  auto* vectorize = named<QPushButton>("qrVectorize");
  ASSERT_TRUE(waitFor([&] { return vectorize->isVisible() && vectorize->isEnabled(); }, 5000));
  click(vectorize);
  auto* logo = named<ui::QrLogoSection>("qrLogoSection");
  ASSERT_TRUE(waitFor([&] { return !logo->vectorizing() && options().logo_vectorized.value_or(false); }, 60000))
      << named<ui::EditorMessage>("qrVectorizeError")->text().toStdString();
  ASSERT_TRUE(options().logo_vector_data.has_value());
  EXPECT_NE(options().logo_vector_data->find("<svg"), std::string::npos);
  EXPECT_TRUE(named<QPushButton>("qrRevertToRaster")->isVisible());
  // The preview and its scan verdict follow.
  auto* preview = named<ui::QrPreviewPanel>("qrPreviewPanel");
  ASSERT_TRUE(waitFor([&] { return !preview->generating() && !preview->verdictText().isEmpty(); }, 30000));
  EXPECT_FALSE(preview->verdictWarning()) << preview->verdictText().toStdString();
}

void WholeProgram::addText() {
  press("Add text element");
  ASSERT_EQ(page().textElements.size(), 1u);
  auto* editor = named<QWidget>("textEditor");
  ASSERT_TRUE(editor && waitFor([&] { return editor->isVisible(); }, 5000));
  typeInto(named<QPlainTextEdit>("textContent"), QString::fromLatin1(LETTER_TEXT));
  EXPECT_EQ(page().textElements[0].text, LETTER_TEXT);
  auto* fonts = named<QComboBox>("fontList");
  ASSERT_NO_FATAL_FAILURE(chooseFromList(fonts, fonts->findText(QString::fromLatin1(CUSTOM_FAMILY))));
  EXPECT_EQ(page().textElements[0].font, CUSTOM_FAMILY);
  typeInto(named<QLineEdit>("textFontSize"), QStringLiteral("18"));
  QTest::keyClick(named<QLineEdit>("textFontSize"), Qt::Key_Tab);
  EXPECT_EQ(page().textElements[0].font_size, 18);
}

void WholeProgram::addImage() {
  press("Add image element");
  ASSERT_EQ(page().imageElements.size(), 1u);
  auto* editor = named<ui::ImageEditor>("imageEditor");
  ASSERT_TRUE(editor && waitFor([&] { return editor->isVisible(); }, 5000));
  answerNextFileDialog(m_photoPath);
  press("Choose image file to upload");
  ASSERT_TRUE(waitFor([&] { return page().imageElements[0].hasImage() && !editor->decoding(); }, 10000));
  EXPECT_EQ(page().imageElements[0].image_data->size(), std::size_t(QFileInfo(m_photoPath).size()));
  typeInto(named<QLineEdit>("imageWidth"), QStringLiteral("60"));
  EXPECT_EQ(page().imageElements[0].width, 60.0);
}

void WholeProgram::addWatermark() {
  auto* enable = named<QCheckBox>("watermarkEnable");
  ASSERT_NE(enable, nullptr);
  click(enable);
  ASSERT_TRUE(page().watermark.has_value());
  typeInto(named<QLineEdit>("watermarkText"), QString::fromLatin1(WATERMARK_TEXT));
  ASSERT_TRUE(page().watermark.has_value());
  EXPECT_EQ(page().watermark->text, WATERMARK_TEXT);
}

void WholeProgram::dragAndResize() {
  const double pxPerMm = canvas()->zoom();
  // The text, found by what a screen reader calls it, dragged 60 px right and 40 px down.
  const auto text = canvasItem(canvas(), QString::fromLatin1(LETTER_TEXT));
  ASSERT_TRUE(text.has_value()) << "the text is an accessible canvas item";
  m_beforeDrag = page();
  dragOnCanvas(canvas(), text->center(), text->center() + QPoint(60, 40));
  EXPECT_NEAR(page().textElements[0].position.x, m_beforeDrag.textElements[0].position.x + 60 / pxPerMm, 0.05);
  EXPECT_NEAR(page().textElements[0].position.y, m_beforeDrag.textElements[0].position.y - 40 / pxPerMm, 0.05);

  // The image: selected with a click, then made 20 mm wider by its corner handle; its height
  // follows in the picture's proportions.
  const auto image = canvasItem(canvas(), QStringLiteral("Image"));
  ASSERT_TRUE(image.has_value());
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, image->center());
  ASSERT_EQ(shell().selection().kind, ui::ElementKind::Image);
  const auto handle = canvasItem(canvas(), QStringLiteral("Resize image"));
  ASSERT_TRUE(handle.has_value()) << "the handle is an accessible canvas item";
  m_beforeResize = page();
  dragOnCanvas(canvas(), handle->center(), handle->center() + QPoint(int(std::lround(20 * pxPerMm)), 0));
  const auto& resized = page().imageElements[0];
  ASSERT_TRUE(resized.width && resized.height);
  EXPECT_NEAR(*resized.width, *m_beforeResize.imageElements[0].width + 20, 0.05);
  EXPECT_NEAR(*resized.height, *resized.width * PHOTO_H / PHOTO_W, 0.1) << "the picture keeps its proportions";
}

void WholeProgram::undoAndRedo() {
  const doc::TemplateDocument after = page();
  auto* undo = named<QPushButton>("undoButton");
  auto* redo = named<QPushButton>("redoButton");
  ASSERT_TRUE(undo && redo);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // Each gesture is one step: the first undo takes the resize back, the second the whole drag.
  click(undo);
  EXPECT_EQ(page().imageElements[0].width, m_beforeResize.imageElements[0].width);
  EXPECT_EQ(page().imageElements[0].height, m_beforeResize.imageElements[0].height);
  EXPECT_EQ(page().textElements[0].position.x, after.textElements[0].position.x);
  click(undo);
  EXPECT_EQ(page().textElements[0].position.x, m_beforeDrag.textElements[0].position.x);
  EXPECT_EQ(page().textElements[0].position.y, m_beforeDrag.textElements[0].position.y);
  EXPECT_TRUE(redo->isEnabled());
  click(redo);
  click(redo);
  EXPECT_EQ(page().textElements[0].position.x, after.textElements[0].position.x);
  EXPECT_EQ(page().textElements[0].position.y, after.textElements[0].position.y);
  EXPECT_EQ(page().imageElements[0].width, after.imageElements[0].width);
  EXPECT_EQ(page().imageElements[0].height, after.imageElements[0].height);
  EXPECT_FALSE(redo->isEnabled());
}

void WholeProgram::saveAndOpenAgain() {
  m_made = page();
  EXPECT_EQ(m_app->window().windowTitle(), QString::fromUtf8("\u2022 Linewright")) << "unsaved work is marked";
  const QString saved = m_out.filePath("whole-program.json");
  answerNextFileDialog(saved);
  click(named<QPushButton>("saveTemplateButton"));
  ASSERT_TRUE(waitFor([&] { return shell().uiState().templateSuccess.value_or("") == "Template saved successfully!"; }))
      << shell().uiState().templateError.value_or("");
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_EQ(m_app->window().windowTitle(), "Linewright");

  // An empty page first (the basic preset, which asks), then the file again.
  auto* presets = named<QComboBox>("presetSelectorBox");
  ASSERT_NO_FATAL_FAILURE(chooseFromList(presets, presets->findText(QStringLiteral("Basic"))));
  ASSERT_TRUE(waitFor([&] { return view()->confirmationDialog()->isVisible(); }, 5000));
  click(view()->confirmationDialog()->confirmButton());
  ASSERT_TRUE(page().qrCodeElements.empty() && page().textElements.empty() && page().imageElements.empty());

  answerNextFileDialog(saved);
  click(named<QPushButton>("openTemplateButton"));
  ASSERT_TRUE(waitFor([&] { return shell().uiState().templateSuccess.value_or("") == "Template loaded successfully!"; }))
      << shell().uiState().templateError.value_or("");
  const auto& opened = page();
  ASSERT_EQ(opened.qrCodeElements.size(), 1u);
  ASSERT_EQ(opened.textElements.size(), 1u);
  ASSERT_EQ(opened.imageElements.size(), 1u);
  const auto& qr = opened.qrCodeElements[0].options;
  EXPECT_EQ(qr.data, QR_DATA);
  EXPECT_EQ(qr.error_correction, doc::QrLevel::H);
  ASSERT_TRUE(qr.foreground_gradient.has_value());
  EXPECT_EQ(qr.foreground_gradient->end_color, (doc::Color{0, 102, 204}));
  EXPECT_TRUE(qr.logo_vectorized.value_or(false));
  EXPECT_EQ(qr.logo_vector_data, m_made.qrCodeElements[0].options.logo_vector_data);
  ASSERT_TRUE(qr.logo_data != nullptr);
  EXPECT_EQ(*qr.logo_data, *m_made.qrCodeElements[0].options.logo_data) << "the raster logo is kept for a revert";
  EXPECT_EQ(opened.textElements[0].text, LETTER_TEXT);
  EXPECT_EQ(opened.textElements[0].font, CUSTOM_FAMILY);
  EXPECT_EQ(opened.textElements[0].position.x, m_made.textElements[0].position.x);
  EXPECT_EQ(opened.textElements[0].position.y, m_made.textElements[0].position.y);
  ASSERT_TRUE(opened.imageElements[0].hasImage());
  EXPECT_EQ(*opened.imageElements[0].image_data, *m_made.imageElements[0].image_data);
  EXPECT_EQ(opened.imageElements[0].width, m_made.imageElements[0].width);
  ASSERT_TRUE(opened.watermark.has_value());
  EXPECT_EQ(opened.watermark->text, WATERMARK_TEXT);
  EXPECT_FALSE(shell().canUndo());
}

void WholeProgram::exportAndProve() {
  const QString pdf = m_out.filePath("whole-program.pdf");
  answerNextFileDialog(pdf);
  click(named<QPushButton>("exportPdfButton"));
  ASSERT_TRUE(waitFor([&] { return shell().uiState().exportSuccess || shell().uiState().exportError; }, 60000));
  ASSERT_FALSE(shell().uiState().exportError) << *shell().uiState().exportError;
  const auto bytes = readBytes(pdf);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(qpdfProblems(bytes), "");

  std::string problems;
  const auto text = runPoppler("pdftotext", {pdf.toStdString(), "-"}, &problems);
  EXPECT_NE(text.out.find(LETTER_TEXT), std::string::npos) << text.out;
  // The watermark is turned 45 degrees: pdftotext gives its letters on lines of their own.
  std::string joined = text.out;
  std::erase_if(joined, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  EXPECT_NE(joined.find(WATERMARK_TEXT), std::string::npos) << text.out;
  const auto fonts = runPoppler("pdffonts", {pdf.toStdString()}, &problems);
  EXPECT_NE(fonts.out.find("PlayfairDisplay"), std::string::npos) << "the custom family is embedded: " << fonts.out;
  // The photograph, drawn at the element's size in its own proportions, sharp enough for print:
  // 300 pixels per inch, or every pixel the file has when that is fewer.
  const auto images = runPoppler("pdfimages", {"-list", pdf.toStdString()}, &problems);
  EXPECT_EQ(images.exitCode, 0);
  const auto& placed = page().imageElements[0];
  bool photoFound = false;
  std::istringstream rows(images.out);
  for (std::string line; std::getline(rows, line);) {
    std::istringstream row(line);
    int pageNo = 0, num = 0, width = 0, height = 0, comp = 0, bpc = 0, object = 0, generation = 0, xPpi = 0, yPpi = 0;
    std::string type, colour, enc, interp;
    if (!(row >> pageNo >> num >> type >> width >> height >> colour >> comp >> bpc >> enc >> interp >> object >>
          generation >> xPpi >> yPpi)) continue;
    if (type != "image" || std::abs(double(width) / height - double(PHOTO_W) / PHOTO_H) > 0.05) continue;
    photoFound = true;
    EXPECT_NEAR(xPpi, yPpi, 2) << "not stretched: " << line;
    EXPECT_TRUE(xPpi >= 300 || width == PHOTO_W) << line;
    EXPECT_NEAR(width * 25.4 / xPpi, *placed.width, 0.5) << line;
    EXPECT_NEAR(height * 25.4 / yPpi, *placed.height, 0.5) << line;
    EXPECT_NEAR(double(width) / height, double(PHOTO_W) / PHOTO_H, 0.02) << line;
  }
  EXPECT_TRUE(photoFound) << images.out;
  EXPECT_EQ(problems, "");

  // The QR code read back from the page as a scanner sees it: pdftoppm at 300 dpi, cut out around
  // the code's place with 5 mm to spare, decoded by zxing-cpp.
  const std::string pagePrefix = tempPath("whole-program-page");
  const auto render = runPoppler("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf.toStdString(), pagePrefix}, &problems);
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage rendered(QString::fromStdString(pagePrefix + ".png"));
  ASSERT_FALSE(rendered.isNull());
  const double dotsPerMm = 300 / 25.4;
  const auto& qr = page().qrCodeElements[0];
  const double side = qr.options.size / doc::PIXELS_TO_MM;
  const double left = page().settings.margins.left + qr.position.x - 5;
  const double top = doc::A4_HEIGHT_MM - (page().settings.margins.bottom + qr.position.y + side) - 5;
  const QImage cut = rendered.copy(int(left * dotsPerMm), int(top * dotsPerMm), int((side + 10) * dotsPerMm),
                                   int((side + 10) * dotsPerMm));
  cut.save(QString::fromStdString(tempPath("whole-program-qr.png")));
  EXPECT_EQ(zxingDecodeLikeAScanner(cut).value_or("(nothing read)"), QR_DATA);

  // The canvas against the exported page at the canvas's zoom, element by element and as a whole,
  // as test_canvas_print_match compares them: what the person saw is what prints.
  shell().clearSelection();
  QTest::mouseMove(canvas(), QPoint(1, 1));  // no hover outline
  QCoreApplication::processEvents();
  const PrintComparison match = comparePrint(*canvas(), page(), bytes, true, 4, tempPath("whole-program-match"));
  ASSERT_EQ(match.error, "");
  EXPECT_LT(match.page.share(), PAGE_DIFFERENCE_LIMIT) << match.page.differing << " of " << match.page.inkPixels;
  EXPECT_EQ(match.elements.size(), 4u) << "QR code, text, image, watermark";
  const std::string photo = page().imageElements[0].id;
  for (const ElementMatch& e : match.elements) {
    // A photograph's outermost rows are as light or dark as the scene, so where its ink begins
    // depends on how each side resamples it; its placement is proven with framed pictures by
    // test_canvas_print_match, and here it counts in the whole page's difference.
    if (e.id == photo) continue;
    EXPECT_LE(e.worst, boxTolerance(canvas()->zoom())) << e.id << ": printed " << describe(e.printed) << ", canvas "
                                                       << describe(e.canvas);
  }
}

void WholeProgram::loadPresetAndExport() {
  auto* presets = named<QComboBox>("presetSelectorBox");
  ASSERT_NO_FATAL_FAILURE(chooseFromList(presets, presets->findText(QStringLiteral("Spacious"))));
  // Loading a preset over a page with elements asks first.
  ASSERT_TRUE(waitFor([&] { return view()->confirmationDialog()->isVisible(); }, 5000));
  EXPECT_EQ(view()->confirmationDialog()->titleLabel()->text(), "Load Preset");
  click(view()->confirmationDialog()->confirmButton());
  ASSERT_TRUE(waitFor([&] { return !page().textElements.empty() && page().qrCodeElements.empty(); }, 5000));
  EXPECT_EQ(page().settings.lineSpacing, 15);

  const QString pdf = m_out.filePath("spacious.pdf");
  answerNextFileDialog(pdf);
  click(named<QPushButton>("exportPdfButton"));
  ASSERT_TRUE(waitFor([&] { return QFile::exists(pdf) && !shell().uiState().isExporting; }, 60000));
  ASSERT_FALSE(shell().uiState().exportError) << *shell().uiState().exportError;
  EXPECT_EQ(qpdfProblems(readBytes(pdf)), "");
  std::string problems;
  const auto text = runPoppler("pdftotext", {pdf.toStdString(), "-"}, &problems);
  EXPECT_NE(text.out.find("Contact Information"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find(LETTER_TEXT), std::string::npos) << "the preset replaced the page";
  EXPECT_EQ(problems, "");
}

TEST_F(WholeProgram, APageMadeSavedOpenedAndExportedAsAPersonWould) {
  LaunchSeen seen;
  m_app->start(QString());
  ASSERT_NO_FATAL_FAILURE(passStartUp(*m_app, &seen));
  EXPECT_TRUE(seen.splash);
  EXPECT_GE(seen.splashCompletedAt, 0) << "the splash completed";
  // Its progress counts to 100 unless the machine is so busy that its timers fall a second
  // behind; then the safeguard ends it (at 4780 ms) with what it had, which is its purpose.
  if (seen.splashCompletedAt >= 100) EXPECT_EQ(seen.splashProgress, 100);
  else EXPECT_GT(seen.splashProgress, 50) << "the safeguard ended a splash that hardly counted";
  EXPECT_TRUE(seen.video);
  EXPECT_GT(seen.videoFrames, 0) << "the intro video played";
  EXPECT_EQ(seen.videoError, "");
  ASSERT_NE(view(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_app->window()));
  m_app->window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_app->window()));
  EXPECT_EQ(m_app->window().windowTitle(), "Linewright");

  {
    SCOPED_TRACE("QR code");
    ASSERT_NO_FATAL_FAILURE(addQrCode());
  }
  {
    SCOPED_TRACE("text");
    ASSERT_NO_FATAL_FAILURE(addText());
  }
  {
    SCOPED_TRACE("image");
    ASSERT_NO_FATAL_FAILURE(addImage());
  }
  {
    SCOPED_TRACE("watermark");
    ASSERT_NO_FATAL_FAILURE(addWatermark());
  }
  screenshot("whole-program-made");
  for (const char* entry : {"elementEntry0", "elementEntry1", "elementEntry2"}) {
    auto* row = named<QPushButton>(entry);
    ASSERT_NE(row, nullptr) << entry;
    reveal(row);
    EXPECT_FALSE(row->visibleRegion().isEmpty()) << entry << " can be seen in the element list";
  }
  {
    SCOPED_TRACE("drag and resize");
    ASSERT_NO_FATAL_FAILURE(dragAndResize());
  }
  {
    SCOPED_TRACE("undo and redo");
    ASSERT_NO_FATAL_FAILURE(undoAndRedo());
  }
  {
    SCOPED_TRACE("save and open");
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
  }
  screenshot("whole-program-opened");
  {
    SCOPED_TRACE("export");
    ASSERT_NO_FATAL_FAILURE(exportAndProve());
  }
  {
    SCOPED_TRACE("preset");
    ASSERT_NO_FATAL_FAILURE(loadPresetAndExport());
  }

  // The preset is a fresh page: the window closes without a question.
  m_app->window().close();
  EXPECT_TRUE(waitFor([&] { return !m_app->window().isVisible(); }, 5000));
}

}  // namespace
}  // namespace linewright::testing

int main(int argc, char** argv) {
  qputenv("LANGUAGE", "en");
  qputenv("LC_ALL", "en_US.UTF-8");
  QTemporaryDir home;
  linewright::testing::useHome(home.path());
  QApplication::setApplicationName(QStringLiteral("Linewright"));
  QApplication::setOrganizationName(QStringLiteral("Linewright"));
  QApplication qtApp(argc, argv);
  linewright::testing::startWatchdog(540000);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
