// The main view driven offscreen with Qt Test: dragging, nudging with each kind of focus, touch,
// resizing, deleting through the dialog, engine calls, the sidebars and a pixel check of the page.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/canvas_area.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/engine_bridge.h"
#include "ui/platform/clock.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/shell/window_fit.h"
#include "ui/sidebars/sidebar_texts.h"
#include "ui/sidebars/widgets/element_list.h"
#include "ui/sidebars/widgets/line_settings.h"
#include "ui/sidebars/widgets/resize_handle.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "ui/theme/widgets/theme_applier.h"

using namespace linewright::ui;
namespace doc = linewright::document;
using linewright::engine::CommandResult;

namespace {

// A value inserted into a sentence as the window shows it: between U+2068 and U+2069.
QString isolated(const QString& value) { return QChar(0x2068) + value + QChar(0x2069); }

// One QApplication serves the whole test binary; it is built on the first call and never deleted.
// argc and argv are static because QApplication keeps references to them for its lifetime.
QApplication& app() {
  static int argc = 1;
  static char name[] = "test_ui_window";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// A one-colour square of side px, PNG-encoded and wrapped as JSON binary, which is the payload the
// fake engine hands back as a command result.
nlohmann::json pngOf(QColor colour, int side = 40) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return nlohmann::json::binary(std::vector<std::uint8_t>(png.begin(), png.end()));
}

class WindowTest : public ::testing::Test {
 protected:
  // Runs once per suite: it makes the application, an in-memory preference store, English
  // translations with the language layout, and the interface preferences. They are kept in static
  // members for every test and never freed, so a test that changes the language or theme must put
  // it back.
  static void SetUpTestSuite() {
    app();
    store = new MemoryPreferenceStore;
    i18n = new I18n(*store);
    i18n->initI18n({"en"});
    setI18n(i18n);
    installLanguageLayout(app(), *i18n);
    preferences = new InterfacePreferences(app(), *store);
  }

  void SetUp() override {
    // A sink that does nothing keeps diagnostic records from being written out during the tests.
    DiagnosticLogger::instance().setSink([](bool, const QString&, const DiagnosticRecord&) {});
    // Counts start at zero for every test, so engineCallCount reads only the current test's calls.
    resetEngineCallCounts();
    // Every engine command answers with an already finished future holding a black 40 px PNG, so
    // no real engine is needed.
    setEngineInvokerForTesting([](const std::string&, const nlohmann::json&) {
      return QtFuture::makeReadyFuture(CommandResult(pngOf(Qt::black)));
    });
    shell = std::make_unique<Shell>();
    // The manual clock is passed in, so the canvas's and the messages' time only moves when a test
    // advances it.
    window = std::make_unique<MainWindow>(*shell, *i18n, *preferences, nullptr, &clock);
    view = window->showMainView();
    window->show();
    QApplication::processEvents();
    // view and canvas are owned by the window and stay valid until TearDown resets it.
    canvas = view->canvas();
  }

  void TearDown() override {
    // The window was built on a reference to the shell, so it is destroyed first. The engine stub
    // and the log sink are then cleared, so nothing from this test reaches the next.
    window.reset();
    shell.reset();
    setEngineInvokerForTesting(nullptr);
    DiagnosticLogger::instance().setSink(nullptr);
  }

  void settle() {
    // A fixed twenty passes flush posted events without waiting on real time.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  }

  // Widget point of the centre of element `index` of `kind`.
  QPoint centreOf(ElementKind kind, int index) const { return canvas->elementRect(kind, index).center().toPoint(); }

  static inline MemoryPreferenceStore* store = nullptr;
  static inline I18n* i18n = nullptr;
  static inline InterfacePreferences* preferences = nullptr;
  ManualClock clock;  // the canvas's and the messages' time, moved by the tests
  std::unique_ptr<Shell> shell;
  std::unique_ptr<MainWindow> window;
  MainView* view = nullptr;
  PageCanvas* canvas = nullptr;
};

TEST_F(WindowTest, WindowHasItsTitleAndMinimumSize) {
  EXPECT_EQ(window->windowTitle(), "Linewright");
  EXPECT_EQ(window->minimumSize(), QSize(1024, 640));
  EXPECT_EQ(window->size(), QSize(1200, 800));  // the start size, on this 1920 x 1080 screen
  // The icon files are read just after the first frame.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->windowIcon().isNull(); }, 2000));
  EXPECT_EQ(canvas->accessibleName(), "Template canvas - Use arrow keys to move selected elements");
}

TEST_F(WindowTest, AMouseDragIsOneUndoStepAndOneUpdatePerFrame) {
  doc::QROptions options = doc::initialQROptions();
  options.data = "drag me";
  // With nothing selected, the options change leaves a QR code at index 0. Making it is the one
  // generate_qr_code call counted at the end.
  shell->handleQROptionsChange(options);
  settle();
  const auto before = shell->document().qrCodeElements[0].position;
  const std::size_t steps = shell->history().size();
  QSignalSpy updates(shell.get(), &Shell::documentChanged);
  const QPoint start = centreOf(ElementKind::Qr, 0);
  QTest::mousePress(canvas, Qt::LeftButton, {}, start);
  EXPECT_TRUE(shell->gestureRunning());
  // Five frames of ten one-pixel moves each. The document is expected to change once per
  // frameTick, so five times for the fifty moves.
  for (int frame = 1; frame <= 5; ++frame) {
    for (int move = 1; move <= 10; ++move) {
      QMouseEvent event(QEvent::MouseMove, QPointF(start + QPoint(frame * 10 + move, 0)), canvas->mapToGlobal(QPointF(start)),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &event);
    }
    canvas->frameTick();
  }
  EXPECT_EQ(updates.count(), 5);  // 50 mouse events, 5 frames
  // The release is 60 px right of the press. At the default zoom of two pixels per millimetre that
  // is 30 mm, the expected shift in x.
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(60, 0));
  EXPECT_FALSE(shell->gestureRunning());
  EXPECT_FALSE(canvas->frameClockRunning());
  // The whole drag adds a single history step, which one undo reverts.
  EXPECT_EQ(shell->history().size(), steps + 1);
  EXPECT_NEAR(shell->document().qrCodeElements[0].position.x, before.x + 60 / 2.0, 1e-9);
  EXPECT_EQ(shell->document().qrCodeElements[0].position.y, before.y);
  shell->undo();
  EXPECT_EQ(shell->document().qrCodeElements[0].position.x, before.x);
  // The drag itself asks the engine for nothing.
  EXPECT_EQ(engineCallCount("generate_qr_code"), 1);  // moving renders nothing again
}

// A quick flick (or a busy machine) can let go before the display shows another frame: the code
// still ends where the button was let go, as one undo step; a plain click moves nothing.
TEST_F(WindowTest, ADragEndsWhereTheButtonIsLetGo) {
  doc::QROptions options = doc::initialQROptions();
  options.data = "flick me";
  shell->handleQROptionsChange(options);
  settle();
  const auto before = shell->document().qrCodeElements[0].position;
  const std::size_t steps = shell->history().size();
  const QPoint start = centreOf(ElementKind::Qr, 0);
  struct Case {
    const char* name;
    QPoint lastMove, release;
  };
  for (const Case& c : {Case{"released where it last moved", {40, 0}, {40, 0}},
                        Case{"released further on", {40, 0}, {60, 20}}}) {
    SCOPED_TRACE(c.name);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + c.lastMove), canvas->mapToGlobal(QPointF(start + c.lastMove)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);  // no frame comes before the release
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + c.release);
    EXPECT_FALSE(shell->gestureRunning());
    // The end position follows the release point, not the last move. For example, 60 px right
    // becomes 30 mm in x.
    EXPECT_NEAR(shell->document().qrCodeElements[0].position.x, before.x + c.release.x() / 2.0, 1e-9);
    // Screen y grows downward while the page's y is expected to grow upward, so a release 20 px
    // lower gives 10 mm less.
    EXPECT_NEAR(shell->document().qrCodeElements[0].position.y, before.y - c.release.y() / 2.0, 1e-9);
    EXPECT_EQ(shell->history().size(), steps + 1);
    // Undoing each case restores the start, so the second case begins from the same place. The
    // redo this leaves is what the click below must keep.
    shell->undo();
    EXPECT_EQ(shell->document().qrCodeElements[0].position.x, before.x);
  }
  // A plain click records nothing: the undone move is still there to redo.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, start);
  EXPECT_EQ(shell->document().qrCodeElements[0].position.x, before.x);
  EXPECT_TRUE(shell->canRedo());
}

TEST_F(WindowTest, PressingThePageOutsideElementsKeepsTheSelection) {
  shell->handleAddText();
  // The content area's centre is taken as a point outside any element. Pressing there keeps the
  // new text selected and starts no gesture.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->contentRect().center().toPoint());
  EXPECT_EQ(shell->selection().kind, ElementKind::Text);
  EXPECT_FALSE(shell->gestureRunning());
}

TEST_F(WindowTest, ArrowKeysFollowTheFocusedControl) {
  shell->handleAddQR();
  // The code is placed at 50, 50 so the final sum below has a known start.
  shell->handleUpdateQRPosition(0, 50, 50);
  // A host inside the properties panel holds a line edit, a spin box and a combo box whose index
  // starts at 1, so arrows can be sent with each kind of control focused.
  auto* host = new QWidget(view->properties());
  auto* column = new QVBoxLayout(host);
  auto* line = new QLineEdit(host);
  auto* number = new QSpinBox(host);
  auto* combo = new QComboBox(host);
  combo->addItems({"a", "b", "c"});
  combo->setCurrentIndex(1);
  column->addWidget(line);
  column->addWidget(number);
  column->addWidget(combo);
  host->show();
  settle();
  auto position = [&] { return shell->document().qrCodeElements[0].position; };
  struct Case {
    QWidget* focus;
    Qt::Key key;
    double dx, dy;
  } cases[] = {
      {canvas, Qt::Key_Up, 0, 1},     {canvas, Qt::Key_Left, -1, 0}, {line, Qt::Key_Up, 0, 0},
      {line, Qt::Key_Left, 0, 0},     {number, Qt::Key_Up, 0, 1},    {number, Qt::Key_Right, 0, 0},
      {combo, Qt::Key_Down, 0, -1},   {combo, Qt::Key_Right, 1, 0},
  };
  // Expected per case: on the canvas an arrow moves by one unit, with Up raising y. A line edit
  // keeps both arrows. A spin box lets Up through to the element but keeps Right. A combo box lets
  // both through, Down lowering y and Right raising x.
  for (const auto& c : cases) {
    c.focus->setFocus();
    settle();
    const auto before = position();
    const int spinBefore = number->value();
    // The key goes to whatever QApplication reports as focused, so a control that did not take
    // focus shows up as an unexpected move.
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_NEAR(position().x - before.x, c.dx, 1e-9) << c.focus->metaObject()->className() << " " << c.key;
    EXPECT_NEAR(position().y - before.y, c.dy, 1e-9) << c.focus->metaObject()->className() << " " << c.key;
    if (c.focus == number && c.key == Qt::Key_Up) EXPECT_EQ(number->value(), spinBefore);  // the field does not see it
  }
  EXPECT_EQ(combo->currentIndex(), 1);  // the list keeps its value
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
  // Tracing y from 50: canvas Up +1, spin box Up +1, combo Down -1, then Shift+Up on the canvas
  // +5, giving 56.
  EXPECT_NEAR(position().y, 50 + 1 + 1 - 1 + 5, 1e-9);
}

TEST_F(WindowTest, BackspaceInAFieldEditsAndCtrlZStillUndoes) {
  shell->handleAddText();
  auto* line = new QLineEdit(view->properties());
  line->setText("abc");
  line->show();
  line->setFocus();
  settle();
  // Backspace in the field edits its text and opens no delete confirmation for the selected text.
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(line->text(), "ab");
  EXPECT_FALSE(shell->pendingConfirmation());
  ASSERT_TRUE(shell->canUndo());
  // Ctrl+Z with the field focused undoes the document's last step, adding the text. The field's
  // own text is left untouched.
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(shell->document().textElements.empty());
  EXPECT_EQ(line->text(), "ab");  // the document's undo, not the field's
}

TEST_F(WindowTest, TouchDragWaitsForTenPixelsAndASecondFingerCancels) {
  shell->handleAddQR();
  settle();
  QPointingDevice* touch = QTest::createTouchDevice();
  const QPoint start = centreOf(ElementKind::Qr, 0);
  const auto before = shell->document().qrCodeElements[0].position;
  clock.advance(1000);

  QTest::touchEvent(canvas, touch).press(0, start);
  // A move of 6, 6 is about 8.5 px from the press, under the 10 px threshold, so the code stays
  // put.
  QTest::touchEvent(canvas, touch).move(0, start + QPoint(6, 6));  // 8.5 px
  EXPECT_EQ(shell->document().qrCodeElements[0].position.x, before.x);
  QTest::touchEvent(canvas, touch).move(0, start + QPoint(20, 0));  // beyond 10 px: moves at once
  // Past the threshold the move counts from the press point, not from the threshold: 20 px at two
  // px per mm is 10 mm.
  EXPECT_NEAR(shell->document().qrCodeElements[0].position.x, before.x + 10, 1e-9);
  // A second finger pressing ends the gesture. The code keeps the place it had, and the later
  // moves and releases of both fingers change nothing.
  QTest::touchEvent(canvas, touch).move(0, start + QPoint(40, 0)).press(1, start + QPoint(100, 100));
  EXPECT_FALSE(shell->gestureRunning());
  const double stopped = shell->document().qrCodeElements[0].position.x;
  QTest::touchEvent(canvas, touch).move(0, start + QPoint(80, 0)).move(1, start + QPoint(120, 100));
  QTest::touchEvent(canvas, touch).release(0, start + QPoint(80, 0)).release(1, start + QPoint(120, 100));
  EXPECT_EQ(shell->document().qrCodeElements[0].position.x, stopped);

  // Mouse presses right after a touch are the system's copies of it: ignored for 120 ms.
  clock.advance(50);
  // 50 ms after the touch, the press is treated as the system's copy and starts no gesture.
  QTest::mousePress(canvas, Qt::LeftButton, {}, centreOf(ElementKind::Qr, 0));
  EXPECT_FALSE(shell->gestureRunning());
  clock.advance(100);
  // 150 ms after the touch, past the 120 ms window, a press starts a drag again. The release below
  // ends it.
  QTest::mousePress(canvas, Qt::LeftButton, {}, centreOf(ElementKind::Qr, 0));
  EXPECT_TRUE(shell->gestureRunning());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, centreOf(ElementKind::Qr, 0));
}

TEST_F(WindowTest, ResizeLocksTheAxisAndShiftFreesImageProportions) {
  shell->handleAddQR();
  settle();
  // handleRect is the selected element's resize handle, here the new QR code's.
  const QPoint grab = canvas->handleRect().center().toPoint();
  const std::size_t steps = shell->history().size();
  QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
  ASSERT_TRUE(shell->gestureRunning());
  auto moveTo = [&](QPoint p, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(canvas, &event);
    canvas->frameTick();
  };
  // The first move is mostly horizontal and locks the axis to x, so the 40 px downward move that
  // follows leaves the size to the 30 px across.
  moveTo(grab + QPoint(30, 3));
  moveTo(grab + QPoint(30, 40));  // x stays locked: the vertical movement is ignored
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(30, 40));
  // 30 px is 15 mm at zoom two, and the size counts 3.779527559 units per mm, so 200 + 56.69
  // rounds to 257.
  EXPECT_EQ(shell->document().qrCodeElements[0].options.size, std::round(200 + 30 / 2.0 * 3.779527559));
  EXPECT_EQ(shell->history().size(), steps + 1);

  shell->clearSelection();
  shell->handleAddImage();
  // The new image is sized 40 x 20 so the kept 2:1 ratio is easy to check.
  shell->handleResizeImage(0, 40, 20);
  settle();
  QPoint imageGrab = canvas->handleRect().center().toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, imageGrab);
  moveTo(imageGrab + QPoint(20, 0));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, imageGrab + QPoint(20, 0));
  // A 20 px drag adds 10 mm of width, and the height follows at the 2:1 ratio to 25.
  EXPECT_DOUBLE_EQ(*shell->document().imageElements[0].width, 50);
  EXPECT_DOUBLE_EQ(*shell->document().imageElements[0].height, 25);  // proportions kept

  imageGrab = canvas->handleRect().center().toPoint();
  // With Shift held at the press, each axis follows its own movement: 20 px right and 10 px down
  // add 10 and 5 mm, giving 60 x 30.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, imageGrab);
  moveTo(imageGrab + QPoint(20, 10));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, imageGrab + QPoint(20, 10));
  EXPECT_DOUBLE_EQ(*shell->document().imageElements[0].width, 60);
  EXPECT_DOUBLE_EQ(*shell->document().imageElements[0].height, 30);
}

// Resizing by the corner handle moves the bottom-right corner only: the top-left corner of every
// kind of element stays where it was on the page.
TEST_F(WindowTest, CornerResizeKeepsTheTopLeftCornerOfEveryKind) {
  // Sends a move with the left button held, then ticks a frame so the move is applied.
  auto moveTo = [&](QPoint p) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &event);
    canvas->frameTick();
  };
  const struct {
    const char* what;
    ElementKind kind;
    std::function<void()> add;
    QPoint by;
  } cases[] = {
      {"QR code", ElementKind::Qr, [&] { shell->handleAddQR(); }, {30, 30}},
      {"QR code made smaller", ElementKind::Qr, [&] { shell->handleAddQR(); }, {-40, -40}},
      {"text", ElementKind::Text, [&] { shell->handleAddText(); }, {0, 25}},
      {"image", ElementKind::Image, [&] {
         shell->handleAddImage();
         shell->handleResizeImage(int(shell->document().imageElements.size()) - 1, 40, 20);
       }, {40, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Adding while an element is selected deselects instead (see StatusLineFollowsTheSelection).
    // The selection is cleared so the add selects the new element.
    shell->clearSelection();
    c.add();
    settle();
    const Selection s = shell->selection();
    ASSERT_EQ(s.kind, c.kind);
    const QRectF before = canvas->elementRect(s.kind, s.index);
    const QPoint grab = canvas->handleRect().center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    // Two moves, halfway and then the full offset, each go through a frame before the release.
    moveTo(grab + c.by / 2);
    moveTo(grab + c.by);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + c.by);
    const QRectF after = canvas->elementRect(s.kind, s.index);
    EXPECT_NE(after.size(), before.size()) << "resized";
    // To within half a pixel, the left and top edges of the element's rect stay where they were,
    // whether the element grew or, in the second QR case, shrank.
    EXPECT_NEAR(after.left(), before.left(), 0.5);
    EXPECT_NEAR(after.top(), before.top(), 0.5);
  }
}

TEST_F(WindowTest, DeletingThroughTheDialogAndUndoingIt) {
  shell->handleAddText();
  settle();
  canvas->setFocus();
  // Delete on the focused canvas opens the confirmation dialog instead of removing the selected
  // text at once.
  QTest::keyClick(canvas, Qt::Key_Delete);
  ConfirmationDialog* dialog = view->confirmationDialog();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->titleLabel()->text(), "Delete Text Element");
  EXPECT_EQ(dialog->confirmButton()->text(), "Delete");
  EXPECT_EQ(dialog->confirmButton()->property("tone").toString(), "danger");
  // Focus starts on the confirm button. Tab from it, and then from cancel, goes round the two and
  // never leaves the dialog.
  EXPECT_EQ(QApplication::focusWidget(), dialog->confirmButton());
  QTest::keyClick(dialog->confirmButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->cancelButton());
  QTest::keyClick(dialog->cancelButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->confirmButton());  // focus stays inside
  // Escape closes the dialog as a cancel, so the text is still there.
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(shell->document().textElements.size(), 1u);

  // The element list's delete button for row 0 names the element counting from 1, and it opens the
  // same dialog.
  QPushButton* remove = view->leftSidebar()->elementList()->deleteButton(0);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->accessibleName(), "Delete text element 1");
  remove->click();
  ASSERT_TRUE(dialog->isVisible());
  dialog->confirmButton()->click();
  EXPECT_TRUE(shell->document().textElements.empty());
  EXPECT_EQ(view->leftSidebar()->elementList()->rowCount(), 0);
  EXPECT_TRUE(view->leftSidebar()->elementList()->emptyLabel()->isVisible());
  // The header's undo brings back the text and its list row.
  view->header()->undoButton()->click();
  EXPECT_EQ(shell->document().textElements.size(), 1u);
  EXPECT_EQ(view->leftSidebar()->elementList()->rowCount(), 1);
}

TEST_F(WindowTest, EngineCallsOnlyForChangedCodes) {
  shell->handleAddQR();
  doc::QROptions options = doc::initialQROptions();
  options.data = "first";
  shell->handleQROptionsChange(options);
  shell->clearSelection();
  shell->handleAddQR();
  options.data = "second";
  shell->handleQROptionsChange(options);
  shell->handleAddText();
  settle();
  // Making the two codes was counted; the reset leaves only the calls that follow.
  resetEngineCallCounts();

  // Moving code 0 and changing the text touch no QR options, so no code is generated again.
  shell->handleUpdateQRPosition(0, 5, 5);                     // a move
  shell->handleTextElementChange(doc::TextElement{"", "hello"});  // another element
  settle();
  EXPECT_EQ(engineCallCount("generate_qr_code"), 0);
  // A colour change on code 1 alone costs one call, not one per code.
  shell->selectQR(1);
  options.foregroundColor = {255, 0, 0};
  shell->handleQROptionsChange(options);
  settle();
  EXPECT_EQ(engineCallCount("generate_qr_code"), 1);
}

TEST_F(WindowTest, SidebarsFollowTheShell) {
  LeftSidebar* left = view->leftSidebar();
  EXPECT_EQ(view->properties()->statusText(), "No element selected");
  // With nothing selected, the text palette button adds a text and selects it. The panel's status
  // numbers elements from 1.
  left->paletteButton(ElementKind::Text)->click();
  EXPECT_TRUE(left->paletteButton(ElementKind::Text)->isChecked());
  EXPECT_EQ(view->properties()->statusText(), "Text element 1 properties panel");
  left->paletteButton(ElementKind::Text)->click();  // selected: deselects, adds nothing
  EXPECT_EQ(shell->document().textElements.size(), 1u);
  EXPECT_EQ(shell->selection().kind, ElementKind::None);

  doc::QROptions options = doc::initialQROptions();
  options.data = std::string(45, 'q');
  // The second click cleared the selection, so the options change leaves a new QR code, listed
  // first.
  shell->handleQROptionsChange(options);
  settle();
  ElementList* list = left->elementList();
  ASSERT_EQ(list->rowCount(), 2);
  // The entry's accessible name keeps the first 30 of the 45 characters followed by "..."; the
  // tooltip has them all.
  EXPECT_TRUE(list->entry(0)->accessibleName().endsWith(QString(30, 'q') + "..."));
  EXPECT_EQ(list->entry(0)->toolTip(), QString(45, 'q'));
  EXPECT_TRUE(list->entry(0)->isChecked());
  EXPECT_EQ(list->entry(1)->accessibleName(), "Text (" + isolated("24pt") + ")");
  // Space on a list entry selects its element.
  QTest::keyClick(list->entry(1), Qt::Key_Space);
  EXPECT_EQ(shell->selection(), (Selection{ElementKind::Text, 0}));

  left->lineSpacing()->slider()->setValue(12);
  EXPECT_EQ(shell->document().settings.lineSpacing, 12);
  EXPECT_EQ(left->lineSpacing()->label()->text(), "Line Spacing: 12.0mm");
  // Units follow the language, ending in the Cyrillic millimetre sign in Russian. English is set
  // back because the translations are shared by the whole suite.
  i18n->changeLanguage("ru");
  EXPECT_TRUE(left->lineOffsets()->startLabel()->text().endsWith("мм"));
  i18n->changeLanguage("en");
}

TEST_F(WindowTest, ResizeBarsByPointerAndKeyboard) {
  ResizeHandle* leftBar = view->leftSidebar()->resizeHandle();
  const QPoint at = leftBar->rect().center();
  QTest::mousePress(leftBar, Qt::LeftButton, {}, at);
  // One 400 px move from the bar's centre. The stored width becomes 500, the most a sidebar may
  // have, not 250 + 400.
  QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(400, 0)), leftBar->mapToGlobal(QPointF(at + QPoint(400, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(leftBar, &move);
  QTest::mouseRelease(leftBar, Qt::LeftButton, {}, at + QPoint(400, 0));
  EXPECT_EQ(shell->uiState().leftSidebarWidth, 500);
  settle();
  // On this 1200 px window the canvas keeps its room: both sidebars give way, the wide one most.
  EXPECT_GT(view->leftSidebar()->width(), 400);
  EXPECT_LT(view->properties()->width(), 250);
  EXPECT_GE(view->canvasArea()->width(), CANVAS_LEAST_WIDTH);
  // At 1920 px there is room again, and the stored 500 is shown as it is.
  window->resize(1920, 1000);
  settle();
  EXPECT_EQ(view->leftSidebar()->width(), 500);

  ResizeHandle* rightBar = view->properties()->resizeHandle();
  rightBar->setFocus();
  // On the right sidebar's bar, Left widens: Shift steps by 10 (250 to 260), and a plain Right
  // narrows by 5 (to 255).
  QTest::keyClick(rightBar, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(shell->uiState().rightSidebarWidth, 260);
  QTest::keyClick(rightBar, Qt::Key_Right);
  EXPECT_EQ(shell->uiState().rightSidebarWidth, 255);
  EXPECT_EQ(rightBar->accessibleName(), "Resize right sidebar");
}

// Everything a control lies within the window, left to right and top to bottom.
void expectWithinWindow(QWidget* window, QWidget* root) {
  const QList<QWidget*> controls = root->findChildren<QWidget*>();
  for (QWidget* w : controls) {
    // Widgets that are hidden, cannot take focus or are 1 px wide or less cannot be reached by the
    // user, so they are not checked.
    if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || w->width() <= 1) continue;
    if (w->objectName().startsWith("skipTo")) continue;  // waits above the top edge until focused
    // Inside a scroll area, out of sight is still within reach.
    bool scrolled = false;
    // Any QScrollArea between the widget and the window means the widget can be scrolled into
    // view, so it is left out.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
      scrolled = scrolled || qobject_cast<QScrollArea*>(p) != nullptr;
    if (scrolled) continue;
    // mapTo gives the widget's top-left in window coordinates. With the widget's size, that makes
    // the box that must lie inside the window's rect.
    const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(window->rect().contains(box)) << w->objectName().toStdString() << " "
        << w->metaObject()->className() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
        << box.height() << " in " << window->width() << "x" << window->height();
  }
}

TEST_F(WindowTest, SmallAndLargeWindowsKeepEverythingInReach) {
  EXPECT_EQ(window->minimumSize(), QSize(1024, 640));
  window->resize(800, 500);  // never smaller than the least size
  // A resize below the minimum size is held at 1024 x 640.
  EXPECT_EQ(window->size(), QSize(1024, 640));
  struct Case {
    QSize size;
    bool grown;  // sidebars wider than the user's 250 px
  };
  // At 1024 the sidebars are expected to keep 250 px or less; at 1366 and 1920 they should grow
  // beyond it. In every case the canvas keeps its least width and more than 300 px of visible
  // height.
  for (const Case& c : {Case{{1024, 640}, false}, Case{{1366, 768}, true}, Case{{1920, 1080}, true}}) {
    SCOPED_TRACE(c.size.width());
    window->resize(c.size);
    settle();
    EXPECT_EQ(window->size(), c.size);
    EXPECT_TRUE(view->leftSidebar()->isVisible());
    EXPECT_TRUE(view->properties()->isVisible());
    EXPECT_EQ(view->leftSidebar()->width() > 250, c.grown);
    EXPECT_GE(view->canvasArea()->width(), CANVAS_LEAST_WIDTH);
    EXPECT_GT(view->canvasArea()->scrollArea()->viewport()->height(), 300);
    expectWithinWindow(window.get(), view);
  }
}

TEST_F(WindowTest, SidebarTogglesHideAndShowTheirSidebar) {
  // At the smallest window, hiding a sidebar gives a measurable share of width back to the canvas.
  window->resize(1024, 640);
  settle();
  QToolButton* left = view->canvasArea()->leftSidebarToggle();
  QToolButton* right = view->canvasArea()->rightSidebarToggle();
  EXPECT_EQ(left->accessibleName(), "Elements");
  EXPECT_EQ(right->accessibleName(), "Properties");
  EXPECT_TRUE(left->isChecked());
  const int canvasWidth = view->canvasArea()->width();
  left->click();
  settle();
  EXPECT_TRUE(view->leftSidebar()->isHidden());
  EXPECT_FALSE(left->isChecked());
  EXPECT_GT(view->canvasArea()->width(), canvasWidth);
  // A hidden sidebar's buttons are dropped from the view's tab order.
  EXPECT_FALSE(view->tabOrder().contains(view->leftSidebar()->paletteButton(ElementKind::Text)));
  // Its accessibility action does what a click does.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(left);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->actionInterface(), nullptr);
  face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  settle();
  EXPECT_TRUE(view->leftSidebar()->isVisible());
  EXPECT_TRUE(left->isChecked());
  // Closed by the user, it stays closed on a wide window.
  right->click();
  window->resize(1920, 1000);
  settle();
  EXPECT_TRUE(view->properties()->isHidden());
  EXPECT_TRUE(view->leftSidebar()->isVisible());
  // A second click opens the properties sidebar again, even on the wide window.
  right->click();
  settle();
  EXPECT_TRUE(view->properties()->isVisible());
}

TEST_F(WindowTest, ZoomBarAndCanvasBounds) {
  shell->dispatch(UiAction::setCanvasZoom(5));  // held to 4 where it is kept
  settle();
  EXPECT_EQ(shell->uiState().canvasZoom, 4);
  ZoomControls* zoom = view->canvasArea()->zoomControls();
  EXPECT_EQ(zoom->label()->text(), "Zoom: " + isolated("400%"));
  zoom->resetButton()->click();
  // Reset goes back to the default zoom of 2, shown as 200% in its tooltip.
  EXPECT_EQ(shell->uiState().canvasZoom, 2);
  EXPECT_EQ(zoom->resetButton()->toolTip(), "Reset to default zoom (" + isolated("200%") + ")");
  // The slider counts tenths of zoom, so 35 is 3.5.
  zoom->slider()->setValue(35);
  EXPECT_DOUBLE_EQ(shell->uiState().canvasZoom, 3.5);
  canvas->setFocus();
  // Ctrl+Minus steps down by 0.5, from 3.5 to 3.0, and Ctrl+0 goes back to 2.
  QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(shell->uiState().canvasZoom, 3.0);
  QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(shell->uiState().canvasZoom, 2.0);
}

// Ctrl + wheel zooms one step per notch about the pointer: the point of the page under it stays;
// a wheel without Ctrl scrolls as before and leaves the zoom alone.
TEST_F(WindowTest, CtrlWheelZoomsAboutThePointer) {
  window->resize(1200, 800);
  settle();
  QScrollArea* scroll = view->canvasArea()->scrollArea();
  const QRectF page = canvas->pageRect();
  // At zoom two a millimetre is two pixels, so this is the page point 60 mm right of and 120 mm
  // below the page's top-left.
  const QPointF pointer(page.left() + 60 * 2.0, page.top() + 120 * 2.0);  // 60 mm right, 120 mm down
  auto wheel = [&](int angle, Qt::KeyboardModifiers modifiers, QPointF at) {
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
    settle();
  };
  // The pointer's place in the viewport is fixed once. Zooming moves the canvas under it, so each
  // wheel and each check maps that place back into canvas coordinates.
  const QPoint inViewport = canvas->mapTo(scroll->viewport(), pointer.toPoint());
  struct Row {
    int angle;
    double zoom;
  };
  // 120 is one notch, taking zoom from 2 to 2.5. 60 alone is half a notch and leaves 2.5; the next
  // 60 completes the notch, giving 3.0. -240 is two notches down, giving 2.0. -1200 would be ten
  // notches down and is held at 0.5.
  const Row rows[] = {{120, 2.5}, {60, 2.5}, {60, 3.0}, {-240, 2.0}, {-120 * 10, 0.5}};
  for (const Row& r : rows) {
    wheel(r.angle, Qt::ControlModifier, canvas->mapFrom(scroll->viewport(), inViewport));
    EXPECT_DOUBLE_EQ(shell->uiState().canvasZoom, r.zoom) << r.angle;
    // The page point now under the same place of the viewport, in mm.
    const QPointF at = canvas->mapFrom(scroll->viewport(), inViewport);
    const QRectF now = canvas->pageRect();
    const double z = shell->uiState().canvasZoom;
    // The point can stay under the pointer only when the page overflows the viewport both ways, so
    // scrolling can follow. Otherwise the position check is skipped.
    if (now.width() > scroll->viewport()->width() && now.height() > scroll->viewport()->height()) {
      EXPECT_NEAR((at.x() - now.left()) / z, 60, 1.0) << r.angle;
      EXPECT_NEAR((at.y() - now.top()) / z, 120, 1.0) << r.angle;
    }
  }
  const double zoom = shell->uiState().canvasZoom;
  // A wheel without Ctrl scrolls, so the zoom must not change.
  wheel(-120, Qt::NoModifier, pointer);
  EXPECT_DOUBLE_EQ(shell->uiState().canvasZoom, zoom) << "a plain wheel scrolls";
}

TEST_F(WindowTest, AClickBesideThePageClearsTheSelectionAndOnThePageKeepsIt) {
  // Adding selects the new text, as the assertion below requires.
  shell->add(ElementKind::Text);
  settle();
  ASSERT_EQ(shell->selection().kind, ElementKind::Text);
  const QRectF page = canvas->pageRect();
  // 4 px inside the page's bottom-right corner is empty page, and a click there keeps the
  // selection.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(page.right()) - 4, int(page.bottom()) - 4));
  settle();
  EXPECT_EQ(shell->selection().kind, ElementKind::Text) << "the empty page keeps the selection";
  // There must be canvas to the right of the page for the second click to land beside it.
  ASSERT_GT(canvas->width(), page.right() + 4);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(page.right()) + 3, int(page.center().y())));
  settle();
  EXPECT_EQ(shell->selection().kind, ElementKind::None);
}

TEST_F(WindowTest, AnImageWithoutAPictureIsListedAsSuch) {
  doc::ImageElement empty;
  // A default ImageElement has no picture data, and its list label says so.
  EXPECT_EQ(imageListLabel(empty), "Image (no picture)");
  shell->add(ElementKind::Image);
  settle();
  bool listed = false;
  // The new entry is found among the left sidebar's push buttons by accessible name.
  for (QPushButton* entry : view->leftSidebar()->findChildren<QPushButton*>())
    listed = listed || entry->accessibleName() == "Image (no picture)";
  EXPECT_TRUE(listed) << "the element list names a new image element";
}

TEST_F(WindowTest, HistoryButtonsAreMirroredInArabic) {
  i18n->changeLanguage("ar");
  settle();
  HeaderBar* header = view->header();
  // Read from the right, Redo comes first.
  EXPECT_GT(header->redoButton()->mapTo(window.get(), QPoint()).x(), header->undoButton()->mapTo(window.get(), QPoint()).x());
  // The tab order follows what is seen: redo, then undo.
  EXPECT_EQ(header->redoButton()->nextInFocusChain(), header->undoButton());
  // The glyphs swap as well: undo takes the one redo has in English, and redo takes undo's.
  EXPECT_TRUE(header->undoButton()->text().startsWith("↷"));
  EXPECT_TRUE(header->redoButton()->text().startsWith("↶"));
  // Back in English, the order and glyphs return, and the suite-wide language is restored for
  // later tests.
  i18n->changeLanguage("en");
  settle();
  EXPECT_LT(header->undoButton()->mapTo(window.get(), QPoint()).x(), header->redoButton()->mapTo(window.get(), QPoint()).x());
  EXPECT_TRUE(header->undoButton()->text().startsWith("↶"));
}

TEST_F(WindowTest, CanvasPixelsAtZoomTwo) {
  // The engine now answers with a 200 px blue square, so the QR preview is a solid block of one
  // colour.
  setEngineInvokerForTesting([](const std::string&, const nlohmann::json&) {
    return QtFuture::makeReadyFuture(CommandResult(pngOf(QColor(0, 0, 255), 200)));
  });
  doc::QROptions options = doc::initialQROptions();
  options.data = "pixels";
  shell->handleQROptionsChange(options);  // a 200-unit code at (10, 10) mm
  shell->clearSelection();
  settle();
  // The preview for the code's id must be cached before the pixels are read.
  ASSERT_FALSE(canvas->qrPreviews().previewFor(shell->document().qrCodeElements[0].id).isNull());
  // Sized to its hint, so the whole page lies in the grab.
  canvas->resize(canvas->sizeHint());
  const QImage image = canvas->grab().toImage();
  const QRectF page = canvas->pageRect();
  const double z = 2;
  // The content area's dotted border runs 20 mm inside the page edge, the first line at its top.
  const int contentLeft = int(page.left() + 20 * z);
  const int contentTop = int(page.top() + 20 * z);
  // 6 px below the content top lies between the first and second lines, and the fill expected
  // inside the content area is there.
  EXPECT_EQ(image.pixelColor(contentLeft + 100, contentTop + 1 + 10 * int(z) * 0 + 5), QColor(0xf8, 0xf9, 0xfa));
  int lineRows = 0;
  // Counts the rows of the line colour in one column, from the content top down to 20 mm above the
  // page's bottom.
  for (int y = contentTop; y < int(page.top() + (297 - 20) * z); ++y) {
    if (image.pixelColor(contentLeft + 200, y) == QColor(0x4a, 0x55, 0x68)) ++lineRows;
  }
  EXPECT_EQ(lineRows, 25);  // floor(257 / 10) lines, one pixel each
  // The second line lies 10 mm = 20 px below the first.
  EXPECT_EQ(image.pixelColor(contentLeft + 100, int(contentTop + 10 * z)), QColor(0x4a, 0x55, 0x68));
  // The QR preview: 200 / 3.7795 mm = 52.9 mm a side, its bottom-left corner 10 mm in and 10 mm up.
  const double side = 200 / 3.779527559 * z;
  // The code's left edge is 10 mm right of the content edge. Its bottom is 10 mm above the
  // content's lower edge, which sits (297 - 20) mm below the page top, so at two px per mm the
  // bottom is at (297 - 20 - 10) * 2 px.
  const double qrLeft = contentLeft + 10 * z, qrBottom = page.top() + (297 - 20 - 10) * z;
  EXPECT_EQ(image.pixelColor(int(qrLeft + side / 2), int(qrBottom - side / 2)), QColor(0, 0, 255));
  // 3 px inside the bottom-left corner must be blue; 3 px outside the bottom-left and the
  // top-right corners must not.
  EXPECT_EQ(image.pixelColor(int(qrLeft + 3), int(qrBottom - 3)), QColor(0, 0, 255));
  EXPECT_NE(image.pixelColor(int(qrLeft - 3), int(qrBottom + 3)), QColor(0, 0, 255));
  EXPECT_NE(image.pixelColor(int(qrLeft + side + 3), int(qrBottom - side - 3)), QColor(0, 0, 255));
  // The page under the elements is kept as one picture; it must follow the page's settings.
  shell->setLineSpacing(12);
  settle();
  const QImage respaced = canvas->grab().toImage();
  // After the change, the old 10 mm row has no line and the new 12 mm row does, so the kept page
  // picture was redrawn.
  EXPECT_NE(respaced.pixelColor(contentLeft + 200, int(contentTop + 10 * z)), QColor(0x4a, 0x55, 0x68));
  EXPECT_EQ(respaced.pixelColor(contentLeft + 200, int(contentTop + 12 * z)), QColor(0x4a, 0x55, 0x68));
  // The paper stays white in the dark theme too; only the surround follows the theme.
  applyTheme(app(), ResolvedTheme::Dark);
  settle();
  const QImage dark = canvas->grab().toImage();
  EXPECT_EQ(dark.pixelColor(int(page.left() + 5 * z), int(page.top() + 5 * z)), QColor(Qt::white));
  EXPECT_EQ(dark.pixelColor(contentLeft + 100, contentTop + 5), QColor(0xf8, 0xf9, 0xfa));
  EXPECT_EQ(dark.pixelColor(2, 2), QColor(0x1a, 0x1a, 0x2e));
  // The light grab's corner pixel was white, so in the dark grab only the surround changed.
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
  // The theme was applied to the shared application, so light is restored for the tests after this
  // one.
  applyTheme(app(), ResolvedTheme::Light);
}

// A change repaints the old and new places of what changed; the page's own settings, the
// watermark and adding or removing elements repaint the whole canvas.
TEST_F(WindowTest, ACanvasChangeRepaintsOnlyWhatItTouches) {
  // Sized to its hint, so the whole page, and every element on it, lies inside canvas->rect().
  canvas->resize(canvas->sizeHint());
  doc::TemplateDocument base = shell->document();
  doc::QRCodeElement qr;
  qr.id = "qr-1";
  qr.position = {10, 10};
  base.qrCodeElements.push_back(qr);
  doc::TextElement text;
  text.id = "text-1";
  text.text = "Dear friend";
  text.position = {120, 200};
  base.textElements.push_back(text);
  doc::ImageElement picture;
  picture.id = "image-1";
  picture.position = {120, 60};
  base.imageElements.push_back(picture);

  const QRect whole = canvas->rect();
  // elementRectIn places an element by the document it is given, so the old and new places come
  // from base and after, not from the shell's document.
  auto centre = [&](const doc::TemplateDocument& doc, ElementKind kind) {
    return canvas->elementRectIn(doc, kind, 0).center().toPoint();
  };
  struct Case {
    const char* name;
    std::function<void(doc::TemplateDocument&)> change;
    bool everything;
    std::vector<ElementKind> touched;  // elements whose old and new places are repainted
  } cases[] = {
      {"nothing", [](auto&) {}, false, {}},
      {"QR code moved", [](auto& d) { d.qrCodeElements[0].position = {60, 120}; }, false, {ElementKind::Qr}},
      {"QR colour", [](auto& d) { d.qrCodeElements[0].options.foreground_color = {200, 0, 0}; }, false, {ElementKind::Qr}},
      {"text typed", [](auto& d) { d.textElements[0].text += ", hello"; }, false, {ElementKind::Text}},
      {"picture resized", [](auto& d) { d.imageElements[0].width = 90.0; }, false, {ElementKind::Image}},
      {"line spacing", [](auto& d) { d.settings.lineSpacing = 12; }, true, {}},
      {"watermark", [](auto& d) { d.watermark = doc::Watermark{"DRAFT"}; }, true, {}},
      {"text added", [](auto& d) { d.textElements.push_back(d.textElements[0]); }, true, {}},
  };
  for (const Case& c : cases) {
    doc::TemplateDocument after = base;
    c.change(after);
    // changedRegion compares the two documents directly; the shell's document is never changed
    // here.
    const QRegion region = canvas->changedRegion(base, after);
    if (c.everything) {
      // Page-wide changes must cover the whole canvas rectangle, and the per-element checks are
      // skipped for them.
      EXPECT_TRUE(region.contains(whole)) << c.name;
      continue;
    }
    // An unchanged document gives an empty region, and a changed element never does.
    EXPECT_EQ(region.isEmpty(), c.touched.empty()) << c.name;
    for (ElementKind kind : {ElementKind::Qr, ElementKind::Text, ElementKind::Image}) {
      const bool touched = std::find(c.touched.begin(), c.touched.end(), kind) != c.touched.end();
      // An untouched element's old centre must stay outside the region, so a change does not
      // repaint its neighbours. A touched element's old and new rects must both lie inside.
      EXPECT_EQ(region.contains(centre(base, kind)), touched) << c.name << ": old place of kind " << int(kind);
      if (touched) {
        EXPECT_TRUE(region.contains(canvas->elementRectIn(after, kind, 0).toAlignedRect())) << c.name;
        EXPECT_TRUE(region.contains(canvas->elementRectIn(base, kind, 0).toAlignedRect())) << c.name;
      }
    }
  }
}

TEST_F(WindowTest, StatusLineFollowsTheSelection) {
  doc::TextElement t;
  t.text = std::string(40, 'w');
  t.position = {12.34, 56.78};
  shell->handleTextElementChange(t);
  // The status quotes the first 30 of the 40 characters and rounds the position to one decimal:
  // 12.34 shows 12.3 and 56.78 shows 56.8.
  EXPECT_EQ(canvas->statusText(),
            "Text element 1 selected: \"" + isolated(QString(30, 'w')) + "\". Position: X: 12.3mm, Y: 56.8mm");
  shell->handleAddQR();
  shell->handleAddQR();  // deselects
  shell->selectQR(0);
  // The QR code is numbered from 1 in the status as well.
  EXPECT_TRUE(canvas->statusText().startsWith("QR code 1 selected. Position: X: "));
}

}  // namespace

namespace {

TEST_F(WindowTest, PaintedElementsAndTheHandleAreAccessible) {
  shell->handleAddQR();
  doc::TextElement t;
  t.text = "Hello";
  shell->clearSelection();
  // With the selection cleared, the change leaves a new, selected text after the QR code.
  shell->handleTextElementChange(t);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(canvas);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "Template canvas - Use arrow keys to move selected elements");
  ASSERT_EQ(a->childCount(), 3);  // the QR code, the text and the selected text's handle
  EXPECT_EQ(a->child(0)->text(QAccessible::Name), "QR Code - Drag to move or use arrow keys");
  EXPECT_EQ(a->child(1)->text(QAccessible::Name), isolated("Hello") + " - Drag to move or use arrow keys");
  EXPECT_TRUE(a->child(1)->state().selected);
  EXPECT_EQ(a->child(2)->text(QAccessible::Name), "Resize text");
  EXPECT_EQ(a->child(2)->role(), QAccessible::Grip);
  // The press action on the QR code's accessible child selects that code, and the handle child
  // then names the QR code.
  a->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shell->selection(), (Selection{ElementKind::Qr, 0}));
  EXPECT_EQ(a->child(2)->text(QAccessible::Name), "Resize QR code");
}

}  // namespace
