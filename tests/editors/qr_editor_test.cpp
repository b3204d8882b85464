// The QR code editor driven offscreen: creating a code by typing, undo steps, colour modes, the
// background's transparency rule, truncation, the logo (downscaling, size check, tracing and
// back), the stale-preview mend with a slow engine, and the scan verdict.

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <nlohmann/json.hpp>

#include "document/validation.h"
#include "src/commands/command_router.h"
#include "tests/editors/editors_test_support.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/qr_logo_section.h"
#include "ui/editors/widgets/qr_preview_panel.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/engine_answer.h"
#include "tests/support/find_child.h"

using namespace linewright::ui;
using namespace linewright::ui::testing;
namespace doc = linewright::document;
using linewright::testing::child;
using linewright::engine::CommandResult;

namespace {

// Builds a QR element with a fresh id at (40, 40) and no size of its own. level must name a known
// level, because the lookup's result is dereferenced directly.
doc::QRCodeElement code(const std::string& data, const std::string& level = "M") {
  doc::QRCodeElement e;
  e.id = doc::generateElementId();
  e.options.data = data;
  e.options.error_correction = *linewright::engine::qrLevelFromName(level);
  e.position = {40, 40};
  return e;
}

// Loads a page holding the given codes and opens a QR editor on it; the helpers below find child
// widgets by object name and fail when one is missing.
class QrEditorTest : public EditorTest {
 protected:
  // A negative selected clears the selection, so the editor opens with no code chosen; this is the
  // case the typing-creates-a-code test needs.
  void open(std::vector<doc::QRCodeElement> codes, int selected = 0) {
    doc::TemplateDocument page = doc::initialDocument();
    page.qrCodeElements = std::move(codes);
    shell->replaceDocument(page);
    if (selected >= 0) {
      shell->selectQR(selected);
    } else {
      shell->clearSelection();
    }
    // The editor is built only after the document and selection are in place, so it starts from
    // them rather than from the previous test's state.
    editor = std::make_unique<QRCodeEditor>(*shell, *i18n);
    editor->resize(320, 1600);
    editor->show();
    QApplication::setActiveWindow(editor.get());
  }
  // Reads the shell's document rather than the editor, so checks see only what was committed; at()
  // throws when the index is out of range.
  const doc::QRCodeOptions& options(int i = 0) const { return shell->document().qrCodeElements.at(std::size_t(i)).options; }
  // Focus comes first so the key clicks reach the data field the way a user's typing would.
  void type(const QString& text) {
    child<QLineEdit>(editor.get(), "qrData")->setFocus();
    QTest::keyClicks(child<QLineEdit>(editor.get(), "qrData"), text);
  }
  // Settled means that no render is in flight and that at least one has started, so a preview that
  // has not begun yet does not pass as idle. Gives up after 8 s.
  bool settled() {
    return waitFor([this] { return !preview()->generating() && preview()->rendersStarted() > 0; }, 8000);
  }
  QrPreviewPanel* preview() const { return child<QrPreviewPanel>(editor.get(), "qrPreviewPanel"); }
  QrLogoSection* logo() const { return child<QrLogoSection>(editor.get(), "qrLogoSection"); }
  std::unique_ptr<QRCodeEditor> editor;
};

}  // namespace

TEST_F(QrEditorTest, TypingWithNothingSelectedCreatesACodeOnTheFirstNonBlankCharacter) {
  open({code("existing")}, -1);
  ASSERT_TRUE(child<QLineEdit>(editor.get(), "qrData")->isVisible());
  // A lone space is blank, so nothing is created yet.
  type(" ");
  EXPECT_EQ(shell->document().qrCodeElements.size(), 1u);
  // The first non-blank character creates the code, and the data keeps the space typed before it:
  // the data becomes " a".
  type("a");
  ASSERT_EQ(shell->document().qrCodeElements.size(), 2u);
  const auto& created = shell->document().qrCodeElements[1];
  EXPECT_EQ(created.options.data, " a");
  // The created code sits at (10, 10) with size 100, not at the (40, 40) used by the helper-built
  // code.
  EXPECT_EQ(created.position.x, 10);
  EXPECT_EQ(created.position.y, 10);
  EXPECT_EQ(created.options.size, 100);
  // The new code, index 1 after the existing one, becomes the selection, so further typing edits
  // it instead of adding a third code.
  EXPECT_EQ(shell->selection(), (Selection{ElementKind::Qr, 1}));
  type("b");
  EXPECT_EQ(options(1).data, " ab");
  EXPECT_EQ(shell->document().qrCodeElements.size(), 2u);
}

TEST_F(QrEditorTest, EachCommittedEditIsOneUndoStep) {
  open({code("https://example.org")});
  const std::size_t before = shell->history().size();
  // With the slider not held down, each value change commits at once as its own step.
  child<QSlider>(editor.get(), "qrSize")->setValue(260);
  EXPECT_EQ(options().size, 260);
  child<QComboBox>(editor.get(), "qrLevel")->setCurrentIndex(child<QComboBox>(editor.get(), "qrLevel")->findData("H"));
  // setCurrentIndex does not emit activated, so the test emits it itself to stand for a user's
  // choice.
  emit child<QComboBox>(editor.get(), "qrLevel")->activated(child<QComboBox>(editor.get(), "qrLevel")->currentIndex());
  EXPECT_EQ(options().error_correction, doc::QrLevel::H);
  EXPECT_EQ(shell->history().size(), before + 2);
  shell->undo();
  EXPECT_EQ(options().error_correction, doc::QrLevel::M);
  EXPECT_EQ(child<QComboBox>(editor.get(), "qrLevel")->currentData().toString(), "M");
  shell->undo();
  // 200 is the size the helper-built code starts with, since code() sets none; undo moves the
  // slider back with it.
  EXPECT_EQ(options().size, 200);
  EXPECT_EQ(child<QSlider>(editor.get(), "qrSize")->value(), 200);
  // A slider dragged by the pointer is one step however far it travels.
  ASSERT_FALSE(shell->canUndo());
  // While the slider is down, the four value changes form one step that closes on release, so a
  // single undo returns from 300 to 200.
  child<QSlider>(editor.get(), "qrSize")->setSliderDown(true);
  for (int v : {210, 230, 250, 300}) child<QSlider>(editor.get(), "qrSize")->setValue(v);
  child<QSlider>(editor.get(), "qrSize")->setSliderDown(false);
  EXPECT_EQ(options().size, 300);
  shell->undo();
  EXPECT_EQ(options().size, 200);
  EXPECT_FALSE(shell->canUndo());
}

// The size reads in the option's pixels and in the millimetres the code prints at.
TEST_F(QrEditorTest, TheSizeIsShownInPixelsAndMillimetres) {
  open({code("https://example.org")});
  auto* slider = child<QSlider>(editor.get(), "qrSize");
  QLabel* label = nullptr;
  for (QLabel* l : editor->findChildren<QLabel*>())
    if (l->buddy() == slider) label = l;
  ASSERT_NE(label, nullptr);
  // Strips three characters that the label text may carry around inserted values, so only the
  // visible text is compared.
  auto plain = [](QString t) { return t.remove(QChar(0x2068)).remove(QChar(0x2069)).remove(QChar(0x2066)); };
  // The expected millimetres divide the pixel size by PIXELS_TO_MM and show one decimal.
  EXPECT_EQ(plain(label->text()), QStringLiteral("Size: 200px (%1 mm)").arg(200 / doc::PIXELS_TO_MM, 0, 'f', 1));
  slider->setValue(500);
  EXPECT_EQ(plain(label->text()), QStringLiteral("Size: 500px (%1 mm)").arg(500 / doc::PIXELS_TO_MM, 0, 'f', 1));
}

TEST_F(QrEditorTest, SolidGradientSolidReturnsTheGradientsStartColour) {
  open({code("colours")});
  // Sets a solid black first, so the later return to solid shows that the gradient's start colour
  // wins over it.
  child<ColorPicker>(editor.get(), "qrForeground")->setColor({0, 0, 0});
  QTest::mouseClick(child<QToolButton>(editor.get(), "colorGradient"), Qt::LeftButton);
  ASSERT_TRUE(options().foreground_gradient.has_value());
  EXPECT_EQ(options().foreground_gradient->direction, doc::GradientDirection::Diagonal);
  EXPECT_TRUE(child<ColorPicker>(editor.get(), "qrGradientStart")->isVisible());
  EXPECT_FALSE(child<ColorPicker>(editor.get(), "qrForeground")->isVisible());
  QTest::mouseClick(child<ColorPicker>(editor.get(), "qrGradientStart")->swatch(3), Qt::LeftButton);  // Red
  QTest::mouseClick(child<ColorPicker>(editor.get(), "qrGradientEnd")->swatch(4), Qt::LeftButton);    // Blue
  EXPECT_EQ(options().foreground_gradient->start_color, (doc::Color{220, 20, 60}));
  EXPECT_EQ(options().foreground_gradient->end_color, (doc::Color{0, 102, 204}));
  // Going back to solid keeps the gradient's start colour (220, 20, 60) as the solid colour
  // instead of the earlier black, and drops the gradient.
  QTest::mouseClick(child<QToolButton>(editor.get(), "colorSolid"), Qt::LeftButton);
  EXPECT_FALSE(options().foreground_gradient.has_value());
  EXPECT_EQ(options().foreground_color, (doc::Color{220, 20, 60}));
  EXPECT_TRUE(child<ColorPicker>(editor.get(), "qrForeground")->isVisible());
  const std::size_t steps = shell->history().size();
  QTest::mouseClick(child<QToolButton>(editor.get(), "colorSolid"), Qt::LeftButton);  // the active mode: nothing happens
  EXPECT_EQ(shell->history().size(), steps);
}

TEST_F(QrEditorTest, BackgroundColourSetsTheTransparency) {
  open({code("paper")});
  // A non-white background makes the code opaque (transparency 0); picking white then sets it to
  // fully transparent (100).
  QTest::mouseClick(child<ColorPicker>(editor.get(), "qrBackground")->swatch(2), Qt::LeftButton);  // Beige
  EXPECT_EQ(options().background_color, (doc::Color{245, 245, 220}));
  EXPECT_EQ(options().transparency, 0.0);
  QTest::mouseClick(child<ColorPicker>(editor.get(), "qrBackground")->swatch(0), Qt::LeftButton);  // White
  EXPECT_EQ(options().transparency, 100.0);
  // The opaque button and the slider both override the value chosen by the swatch.
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrOpaque"), Qt::LeftButton);
  EXPECT_EQ(options().transparency, 0.0);
  child<QSlider>(editor.get(), "qrTransparency")->setValue(35);
  EXPECT_EQ(options().transparency, 35.0);
}

TEST_F(QrEditorTest, DataIsCutToTheLevelsCapacityOnTheNextEdit) {
  // 2000 characters were accepted at level L; switching to H drops the limit to 1273.
  open({code(std::string(2000, 'a'), "L")});
  child<QComboBox>(editor.get(), "qrLevel")->setCurrentIndex(child<QComboBox>(editor.get(), "qrLevel")->findData("H"));
  emit child<QComboBox>(editor.get(), "qrLevel")->activated(child<QComboBox>(editor.get(), "qrLevel")->currentIndex());
  EXPECT_EQ(options().data.size(), 2000u);  // the level change shortens nothing
  EXPECT_EQ(child<LiveText>(editor.get(), "qrDataLength")->liveText(), "QR code data length: 2000/1273 characters");
  ASSERT_TRUE(settled());
  // Over-long data makes the preview report an error instead of rendering.
  EXPECT_EQ(preview()->previewError(),
            "QR code data length (2000) exceeds maximum allowed length (1273 characters) for error correction level H");
  child<QLineEdit>(editor.get(), "qrData")->setFocus();
  // Moves the cursor to the end so the typed b is appended.
  child<QLineEdit>(editor.get(), "qrData")->end(false);
  QTest::keyClicks(child<QLineEdit>(editor.get(), "qrData"), "b");
  // The next edit cuts the data to the level's capacity: 2001 characters become 1273, and a timed
  // message shows with more than 4 s left.
  EXPECT_EQ(options().data.size(), 1273u);
  EXPECT_EQ(child<EditorMessage>(editor.get(), "qrTruncation")->text(), "QR code data exceeds maximum length of 1273 characters. Truncated.");
  EXPECT_GT(child<EditorMessage>(editor.get(), "qrTruncation")->remainingMs(), 4000);
  // The field's own limit now matches the capacity, so further keys are refused before they reach
  // the document.
  EXPECT_EQ(child<QLineEdit>(editor.get(), "qrData")->maxLength(), 1273);
  QTest::keyClicks(child<QLineEdit>(editor.get(), "qrData"), "c");  // the field takes no more
  EXPECT_EQ(options().data.size(), 1273u);
}

TEST_F(QrEditorTest, SelectorListsTheCodesWhenThereAreTwo) {
  open({code("only")});
  EXPECT_FALSE(child<QComboBox>(editor.get(), "qrSelector")->isVisible());
  // Two codes show the selector. Data past 50 characters is shown cut with "...", and empty data
  // falls back to a numbered name counted from 1.
  open({code(std::string(60, 'x')), code("")});
  ASSERT_TRUE(child<QComboBox>(editor.get(), "qrSelector")->isVisible());
  EXPECT_EQ(child<QComboBox>(editor.get(), "qrSelector")->itemText(0), QString(50, 'x') + "...");
  EXPECT_EQ(child<QComboBox>(editor.get(), "qrSelector")->itemText(1), "QR Code 2");
  emit child<QComboBox>(editor.get(), "qrSelector")->activated(1);
  EXPECT_EQ(shell->selection().index, 1);
}

TEST_F(QrEditorTest, PresetLinksGoThroughTheDataRule) {
  open({code("")});
  QTest::mouseClick(child<QToolButton>(editor.get(), "quickInsertToggle"), Qt::LeftButton);
  ASSERT_TRUE(child<QWidget>(editor.get(), "quickInsertBody")->isVisible());
  const auto buttons = child<QWidget>(editor.get(), "quickInsertBody")->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 9);
  // Each preset button carries the text it inserts as its accessible description, and both the
  // stored data and the field must match it exactly.
  QTest::mouseClick(buttons[3], Qt::LeftButton);
  EXPECT_EQ(QString::fromStdString(options().data), buttons[3]->accessibleDescription());
  EXPECT_EQ(child<QLineEdit>(editor.get(), "qrData")->text(), buttons[3]->accessibleDescription());
}

TEST_F(QrEditorTest, LogoUploadDownscalesChecksSizeAndRemoves) {
  open({code("logo", "H")});
  // A 9000 x 3000 picture comes back scaled to 8000 wide with the 3:1 shape kept: 3000 × 8000 /
  // 9000 = 2666.7, stored as 2667 rows.
  offerFile("/p/wide.png", picture(9000, 3000, "PNG"));
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  ASSERT_TRUE(options().logo_data != nullptr);
  const QByteArray stored(reinterpret_cast<const char*>(options().logo_data->data()), qsizetype(options().logo_data->size()));
  // The stored bytes do not begin with the PNG signature that was offered, so the upload was
  // re-encoded rather than kept as given.
  EXPECT_TRUE(stored.startsWith("\xFF\xD8\xFF"));
  EXPECT_EQ(QImage::fromData(stored).size(), QSize(8000, 2667));
  // A fresh upload starts at a 0.2 ratio and not vectorised.
  EXPECT_EQ(options().logo_size_ratio, 0.2);
  EXPECT_EQ(options().logo_vectorized, false);
  EXPECT_EQ(child<QPushButton>(editor.get(), "qrUploadLogo")->text(), "Change Logo");
  EXPECT_TRUE(child<QPushButton>(editor.get(), "qrRemoveLogo")->isVisible());
  EXPECT_EQ(child<QSlider>(editor.get(), "qrLogoSize")->maximum(), 40);
  child<QSlider>(editor.get(), "qrLogoSize")->setValue(35);
  EXPECT_DOUBLE_EQ(*options().logo_size_ratio, 0.35);
  EXPECT_EQ(child<QLabel>(editor.get(), "qrLogoWarning")->text(),
            "Warning: Logo sizes above 30% may reduce scanning reliability. Test thoroughly on multiple devices.");
  // Lowering the level keeps the ratio; the request bounds it.
  child<QComboBox>(editor.get(), "qrLevel")->setCurrentIndex(child<QComboBox>(editor.get(), "qrLevel")->findData("M"));
  emit child<QComboBox>(editor.get(), "qrLevel")->activated(child<QComboBox>(editor.get(), "qrLevel")->currentIndex());
  // Lowering the level from H to M leaves the stored ratio at 0.35 and only changes the warning
  // text.
  EXPECT_DOUBLE_EQ(*options().logo_size_ratio, 0.35);
  EXPECT_EQ(child<QLabel>(editor.get(), "qrLogoWarning")->text(),
            "Warning: For logos above 30%, use error correction level H (High) for better scanning reliability.");
  // The engine request built from the options carries 0.3 instead of the element's 0.35 at level
  // M.
  EXPECT_DOUBLE_EQ(qrCommandOptions(options(), false)["logo_size_ratio"].get<double>(), 0.3);

  // Noise does not compress: a 1400 x 1400 PNG of it is far above 5 242 880 bytes.
  QImage noise(1400, 1400, QImage::Format_RGB32);
  // A fixed seed makes the noise image, and therefore its file size, the same on every run.
  std::uint32_t seed = 7;
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
    // Each pixel takes the next value of a linear congruential sequence.
    for (int x = 0; x < noise.width(); ++x) line[x] = (seed = seed * 1664525u + 1013904223u);
  }
  QByteArray huge;
  QBuffer buffer(&huge);
  buffer.open(QIODevice::WriteOnly);
  noise.save(&buffer, "PNG");
  // Guards the test's premise: if the noise compressed below the limit, the checks after it would
  // mean nothing.
  ASSERT_GT(huge.size(), 5242880);
  offerFile("/p/noise.png", huge);
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  EXPECT_TRUE(child<EditorMessage>(editor.get(), "qrLogoError")->text().startsWith("File size ("));
  // The oversized file is refused before anything is stored, and the refusal is also logged as an
  // error.
  EXPECT_TRUE(child<EditorMessage>(editor.get(), "qrLogoError")->text().endsWith("exceeds maximum allowed size of 5.2MB. Please choose a smaller file."));
  EXPECT_FALSE(options().logo_data);
  EXPECT_FALSE(loggedErrors.isEmpty());

  // These bytes start like a PNG but hold no image, so loading fails with a generic message.
  offerFile("/p/broken.png", "\x89PNG\r\n\x1a\n broken");
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  EXPECT_EQ(child<EditorMessage>(editor.get(), "qrLogoError")->text(), "Failed to load logo file");

  offerFile("/p/small.png", picture(64, 64, "PNG"));
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  ASSERT_TRUE(options().logo_data);
  // Undo takes the upload back in the editor too: the element alone decides what it shows.
  shell->undo();
  EXPECT_FALSE(options().logo_data);
  // The editor's working copy follows the element, so undo empties it too.
  EXPECT_FALSE(editor->workingOptions().logoData);
  EXPECT_EQ(child<QPushButton>(editor.get(), "qrUploadLogo")->text(), "Upload Logo");
  shell->redo();
  EXPECT_TRUE(editor->workingOptions().logoData);
  // A dialog closed without a choice keeps the logo.
  services->openAnswers.push_back(QStringList());
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  EXPECT_TRUE(options().logo_data);
  // Remove clears the data and the ratio, resets the vectorised flag and hides the vectorise
  // button.
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrRemoveLogo"), Qt::LeftButton);
  EXPECT_FALSE(options().logo_data);
  EXPECT_FALSE(options().logo_size_ratio);
  EXPECT_EQ(options().logo_vectorized, false);
  EXPECT_EQ(child<QPushButton>(editor.get(), "qrUploadLogo")->text(), "Upload Logo");
  EXPECT_FALSE(child<QPushButton>(editor.get(), "qrVectorize")->isVisible());
}

TEST_F(QrEditorTest, VectoriseAndRevertKeepTheRasterBytes) {
  auto element = code("trace me", "H");
  // The logo is placed on the element before the editor opens, so the editor starts from an
  // existing raster.
  element.options.logo_data = shareBytes(picture(64, 64, "PNG"));
  element.options.logo_size_ratio = 0.2;
  open({element});
  // doc::Bytes is a shared pointer, so the later equality checks test that the very same buffer is
  // kept, not just equal bytes.
  const doc::Bytes raster = options().logo_data;
  std::atomic<int> traces{0};
  // Counts trace requests and answers each after 50 ms on a worker thread with a minimal SVG;
  // every other command goes to the real router.
  setEngineInvokerForTesting([&](const std::string& command, const nlohmann::json& args) {
    if (command == "vectorize_logo") {
      ++traces;
      return QtConcurrent::run([] {
        QThread::msleep(50);
        return CommandResult(nlohmann::json("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
      });
    }
    return toQFuture(linewright::engine::engineRouter().invoke(command, args), command);
  });
  EXPECT_EQ(child<QPushButton>(editor.get(), "qrVectorize")->text(), "Vectorize Logo");
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrVectorize"), Qt::LeftButton);
  // The 50 ms delay keeps the trace in flight, so the busy state can be seen before it ends.
  EXPECT_TRUE(logo()->vectorizing());
  EXPECT_EQ(child<QPushButton>(editor.get(), "qrVectorize")->text(), "Vectorizing...");
  EXPECT_FALSE(child<QPushButton>(editor.get(), "qrVectorize")->isEnabled());
  ASSERT_TRUE(waitFor([&] { return !logo()->vectorizing(); }));
  EXPECT_EQ(traces.load(), 1);
  EXPECT_EQ(options().logo_vectorized, true);
  EXPECT_EQ(options().logo_vector_data, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  // Tracing adds vector data beside the raster rather than replacing it.
  EXPECT_EQ(options().logo_data, raster);
  EXPECT_TRUE(child<QPushButton>(editor.get(), "qrRevertToRaster")->isVisible());
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrRevertToRaster"), Qt::LeftButton);
  // Reverting drops only the vector data and the flag; the raster buffer stays the same.
  EXPECT_EQ(options().logo_vectorized, false);
  EXPECT_FALSE(options().logo_vector_data);
  EXPECT_EQ(options().logo_data, raster);
  EXPECT_TRUE(child<QPushButton>(editor.get(), "qrVectorize")->isVisible());

  // Every command now fails, so the next trace reports the engine's text after a fixed prefix.
  setEngineInvokerForTesting([](const std::string&, const nlohmann::json&) {
    return QtConcurrent::run([] { return CommandResult(linewright::fail("No image file found at specified input path")); });
  });
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrVectorize"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !logo()->vectorizing(); }));
  EXPECT_EQ(child<EditorMessage>(editor.get(), "qrVectorizeError")->text(), "Failed to vectorize logo: No image file found at specified input path");
}

TEST_F(QrEditorTest, AStaleRenderNeverReplacesANewerPreview) {
  open({code("first")});
  QTest::mouseClick(child<QToolButton>(editor.get(), "qrPreviewToggle"), Qt::LeftButton);
  // The first render settles here so the counts below start from a quiet preview.
  ASSERT_TRUE(settled());
  // The engine answers "slow" after 600 ms and everything else at once: the older render ends last.
  setEngineInvokerForTesting([](const std::string& command, const nlohmann::json& args) {
    // The delay depends only on the data in the request, so the render order is decided by the
    // text typed.
    const bool slow = args["options"]["data"] == "slow";
    return QtConcurrent::run([command, args, slow] {
      if (slow) QThread::msleep(600);
      return linewright::engine::engineRouter().invokeAndWait(command, args);
    });
  });
  QSignalSpy finished(editor.get(), &QRCodeEditor::renderFinished);
  child<QLineEdit>(editor.get(), "qrData")->setFocus();
  child<QLineEdit>(editor.get(), "qrData")->selectAll();
  QTest::keyClicks(child<QLineEdit>(editor.get(), "qrData"), "slow");
  // Waits until the slow render is in flight and then records its number before the fast text
  // replaces it.
  ASSERT_TRUE(waitFor([&] { return preview()->generating(); }));
  const int slowRender = preview()->rendersStarted();
  child<QLineEdit>(editor.get(), "qrData")->selectAll();
  QTest::keyClicks(child<QLineEdit>(editor.get(), "qrData"), "fast");
  // Both renders report through renderFinished with their number and whether the result was shown.
  ASSERT_TRUE(waitFor([&] { return finished.size() >= 2; }, 8000));
  const int fastRender = preview()->rendersStarted();
  EXPECT_GT(fastRender, slowRender);
  // The preview keeps the newest render's image even though the older one ended after it.
  EXPECT_EQ(preview()->shownRender(), fastRender);
  // The slow render finished last and was dropped.
  EXPECT_EQ(finished.last().at(0).toInt(), slowRender);
  EXPECT_FALSE(finished.last().at(1).toBool());
  EXPECT_FALSE(preview()->generating());
  EXPECT_FALSE(preview()->previewImage().isNull());
  // 200 x 200 matches the code's default size.
  EXPECT_EQ(preview()->previewImage().size(), QSize(200, 200));
}

TEST_F(QrEditorTest, PreviewRendersAfterTheDebounceAndShowsItsStates) {
  open({code("")});
  // The preview area stays hidden and nothing is checked on it until the toggle expands it.
  EXPECT_FALSE(child<PreviewPane>(editor.get(), "qrPreviewArea")->isVisible());
  EXPECT_EQ(child<QToolButton>(editor.get(), "qrPreviewToggle")->text(), "▶ Expand");
  EXPECT_EQ(child<QToolButton>(editor.get(), "qrPreviewToggle")->accessibleName(), "Expand preview");
  QTest::mouseClick(child<QToolButton>(editor.get(), "qrPreviewToggle"), Qt::LeftButton);
  EXPECT_EQ(child<QToolButton>(editor.get(), "qrPreviewToggle")->text(), "▼ Collapse");
  ASSERT_TRUE(settled());
  // Empty data shows a prompt instead of an image.
  EXPECT_EQ(child<PreviewPane>(editor.get(), "qrPreviewArea")->paneText(), "Enter text to generate preview");
  // The count is read after the first render, so only renders caused by the typing are compared.
  const int calls = engineCallCount("generate_qr_code");
  type("hello");
  QTest::qWait(100);
  EXPECT_EQ(engineCallCount("generate_qr_code"), calls);  // still inside the 300 ms
  ASSERT_TRUE(waitFor([&] { return !preview()->previewImage().isNull() && !preview()->generating(); }));
  // All five keys fall inside the debounce, so they produce one engine call.
  EXPECT_EQ(engineCallCount("generate_qr_code"), calls + 1);  // one render for the whole word
}

TEST_F(QrEditorTest, VerdictWarnsWhenALevelLCodeGetsALogo) {
  if (!scanVerdictAvailable()) GTEST_SKIP() << "this build has no scan verdict yet (it comes with the QR scan work)";
  open({code("https://example.org/letters/2024", "L")});
  // Verdicts can take a while, hence the 10 s wait.
  ASSERT_TRUE(waitFor([&] { return !preview()->verdictText().isEmpty(); }, 10000));
  // Without a logo the level L code gets no warning; the verdict text is printed if it does.
  EXPECT_FALSE(preview()->verdictWarning()) << preview()->verdictText().toStdString();
  QImage logo(200, 200, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 30));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  offerFile("/p/logo.png", png);
  QTest::mouseClick(child<QPushButton>(editor.get(), "qrUploadLogo"), Qt::LeftButton);
  // A 30% logo at level L is what turns the verdict into a warning.
  child<QSlider>(editor.get(), "qrLogoSize")->setValue(30);
  QSignalSpy shown(editor.get(), &QRCodeEditor::verdictShown);
  ASSERT_TRUE(waitFor([&] { return preview()->verdictWarning(); }, 10000)) << preview()->verdictText().toStdString();
  EXPECT_EQ(preview()->verdictText(), "Will not scan when printed: the logo covers too much for level L");
  // The verdict label also carries a boolean warning property matching the warning state.
  EXPECT_EQ(child<QLabel>(editor.get(), "qrScanVerdict")->property("warning").toBool(), true);
}
