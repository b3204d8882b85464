// The shell without widgets: the UI state reducer, selection and element operations, the history
// synchronisation, deletion texts, QR option mapping, keyboard decisions and the open pattern.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <Qt>
#include <cmath>
#include <limits>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"
#include "ui/platform/clock.h"
#include "ui/platform/platform_services.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_rules.h"
#include "ui/shell/ui_state.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

// A quiet NaN, used to check that the reducer and the resize handlers ignore a value that is not a
// number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Each row starts from the default state (zoom 2, both sidebars 250) and lists the fields after
// one action. The zoom is clamped into 0.5 to 4, widths are clamped (900 becomes 500, 100 becomes
// 150), and NaN leaves the field as it was.
TEST(UiState, ActionsReplaceOneFieldWithTheirRules) {
  struct Case {
    UiAction action;
    double zoom, left, right;
  } cases[] = {
      {UiAction::setCanvasZoom(3), 3, 250, 250},
      {UiAction::setCanvasZoom(50), 4, 250, 250},
      {UiAction::setCanvasZoom(0.01), 0.5, 250, 250},
      {UiAction::setCanvasZoom(NaN), 2, 250, 250},  // keeps the current zoom
      {UiAction::setLeftSidebarWidth(900), 2, 500, 250},
      {UiAction::setLeftSidebarWidth(NaN), 2, 250, 250},
      {UiAction::setRightSidebarWidth(100), 2, 250, 150},
  };
  for (const auto& c : cases) {
    const UiState s = reduceUiState(UiState{}, c.action);
    EXPECT_DOUBLE_EQ(s.canvasZoom, c.zoom);
    EXPECT_DOUBLE_EQ(s.leftSidebarWidth, c.left);
    EXPECT_DOUBLE_EQ(s.rightSidebarWidth, c.right);
  }
  // When both the current zoom and the requested one are NaN, the reducer falls back to 1, not to
  // the default 2.
  UiState broken;
  broken.canvasZoom = NaN;
  EXPECT_DOUBLE_EQ(reduceUiState(broken, UiAction::setCanvasZoom(NaN)).canvasZoom, 1);

  // Each action sets only its own field, so the error survives the export flag and
  // isSavingTemplate stays false.
  UiState s = reduceUiState(UiState{}, UiAction::setTemplateError(std::string("boom")));
  s = reduceUiState(s, UiAction::setIsExporting(true));
  EXPECT_EQ(s.templateError, "boom");
  EXPECT_TRUE(s.isExporting);
  EXPECT_FALSE(s.isSavingTemplate);
}

TEST(ShellRules, QrOptionsMapBothWays) {
  doc::QROptions o = doc::initialQROptions();
  o.data = "x";
  o.gradient = doc::QRGradient{{1, 2, 3}, {4, 5, 6}, doc::GradientDirection::Vertical};
  o.colorMode = doc::ColorMode::Solid;
  // In solid mode the mapping leaves the gradient out of the stored options, although the editor's
  // options still hold it.
  EXPECT_FALSE(mapQROptionsToQRCodeOptions(o).foreground_gradient);  // kept, but not stored in solid mode
  o.colorMode = doc::ColorMode::Gradient;
  const doc::QRCodeOptions mapped = mapQROptionsToQRCodeOptions(o);
  ASSERT_TRUE(mapped.foreground_gradient);
  EXPECT_EQ(mapped.foreground_gradient->direction, doc::GradientDirection::Vertical);
  // Options the editor leaves unset are mapped to unset fields rather than to defaults.
  o.transparency.reset();
  o.cornerStyle.reset();
  EXPECT_FALSE(mapQROptionsToQRCodeOptions(o).transparency);  // unset fields stay unset
  EXPECT_FALSE(mapQROptionsToQRCodeOptions(o).corner_style);

  // "circles" and unknown shapes are settled where names are read (a file, a payload, the lists).
  doc::QRCodeOptions c;
  // Circle passes through the conversion unchanged. A foreground gradient being present is enough
  // to make the converted colour mode Gradient.
  c.shape = doc::ModuleShape::Circle;
  EXPECT_EQ(convertElementOptionsToQROptions(c).shape, doc::ModuleShape::Circle);
  c.foreground_gradient = doc::GradientOptions{};
  EXPECT_EQ(convertElementOptionsToQROptions(c).colorMode, doc::ColorMode::Gradient);
}

// The application's language for one test: an English catalogue look-up until it is switched.
class ScopedLanguage {
 public:
  // m_store is declared before m_i18n, so it is built first and can be passed to the I18n
  // constructor. The catalogue is registered globally for the scope and unregistered in the
  // destructor. Copies are deleted because each copy's destructor would clear the global pointer.
  explicit ScopedLanguage(const QString& code) : m_i18n(m_store) {
    m_i18n.initI18n({code});
    setI18n(&m_i18n);
  }
  ~ScopedLanguage() { setI18n(nullptr); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  MemoryPreferenceStore m_store;
  I18n m_i18n;
};

// The element's own label sits between isolates (U+2068 ... U+2069) so a URL keeps its order in Arabic.
std::string isolated(const std::string& label) { return "\u2068" + label + "\u2069"; }

TEST(ShellRules, DeletionTexts) {
  const ScopedLanguage english("en");
  // A QR code's label is its data. With index 2 and an empty label, the fallback name is "QR code
  // 3", the index plus one.
  const ConfirmationRequest qr = deletionRequest(ElementKind::Qr, 0, "https://example.org");
  EXPECT_EQ(qr.title, "Delete QR Code");
  EXPECT_EQ(qr.message, "Are you sure you want to delete \"" + isolated("https://example.org") +
                            "\"? You can undo this with Ctrl+Z.");
  EXPECT_EQ(qr.style, ConfirmationStyle::Danger);
  EXPECT_EQ(qr.confirmLabel, "Delete");
  EXPECT_EQ(qr.cancelLabel, "Cancel");
  EXPECT_EQ(deletionRequest(ElementKind::Qr, 2, "").message,
            "Are you sure you want to delete \"" + isolated("QR code 3") + "\"? You can undo this with Ctrl+Z.");
  EXPECT_EQ(deletionRequest(ElementKind::Text, 1, "").message,
            "Are you sure you want to delete \"" + isolated("Text element 2") + "\"? You can undo this with Ctrl+Z.");
  EXPECT_EQ(deletionRequest(ElementKind::Text, 0, "x").title, "Delete Text Element");
  // Images are named by number only, without quotes or isolates, and the label passed in is
  // ignored.
  EXPECT_EQ(deletionRequest(ElementKind::Image, 4, "ignored").message,
            "Are you sure you want to delete image element 5? You can undo this with Ctrl+Z.");
  // A label longer than 50 characters is cut to 50 and "..." is appended; a label of exactly 50 is
  // kept as it is.
  const std::string longLabel(60, 'a');
  EXPECT_EQ(cutDeletionLabel(longLabel), std::string(50, 'a') + "...");
  EXPECT_EQ(cutDeletionLabel(std::string(50, 'a')), std::string(50, 'a'));
  // Cut by characters, never inside one.
  std::string cyrillic;
  // "ж" takes two bytes in UTF-8, so cutting by bytes would give 25 letters. Cutting by characters
  // gives 50 of them plus "...".
  for (int i = 0; i < 60; ++i) cyrillic += "ж";
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "ж";
  EXPECT_EQ(cutDeletionLabel(cyrillic), expected + "...");
}

// Every part of the deletion question is in the interface language, the user's label kept as typed.
TEST(ShellRules, DeletionTextsInTheInterfaceLanguage) {
  // Each row gives the language and the expected title, confirm label and message for index 0. For
  // images, index 0 is shown as element 1.
  struct Case {
    const char* language;
    ElementKind kind;
    const char* title;
    const char* confirm;
    const char* message;
  } cases[] = {
      {"ar", ElementKind::Qr, "حذف رمز QR", "حذف", "هل تريد بالتأكيد حذف «\u2068https://example.org\u2069»؟ يمكنك التراجع عن ذلك بالضغط على Ctrl+Z."},
      {"ja", ElementKind::Text, "テキスト要素を削除", "削除", "「\u2068https://example.org\u2069」を削除してもよろしいですか？Ctrl+Zで元に戻せます。"},
      {"de", ElementKind::Image, "Bildelement löschen", "Löschen", "Möchten Sie das Bildelement 1 wirklich löschen? Mit Strg+Z können Sie das rückgängig machen."},
  };
  for (const Case& c : cases) {
    // Each iteration installs its own language and clears it again at the end of the loop body.
    const ScopedLanguage language(QString::fromLatin1(c.language));
    const ConfirmationRequest r = deletionRequest(c.kind, 0, "https://example.org");
    EXPECT_EQ(r.title, c.title) << c.language;
    EXPECT_EQ(r.confirmLabel, c.confirm) << c.language;
    EXPECT_EQ(r.message, c.message) << c.language;
  }
}

TEST(ShellRules, KeyboardDecisionsFollowTheFocus) {
  // Builds a stroke from a Qt key code, with every modifier off unless it is passed.
  auto key = [](int k, bool ctrl = false, bool shift = false, bool meta = false) {
    KeyStroke s;
    s.key = k;
    s.control = ctrl;
    s.shift = shift;
    s.meta = meta;
    return s;
  };
  // Each row: stroke, focus, whether an element is selected, then the expected action, nudge in mm
  // and whether the key is consumed. Undo and redo work even in a text entry, but Ctrl together
  // with Meta does nothing. Ctrl+Minus and Backspace stay with a text entry, and Delete needs a
  // selection and is not consumed. Arrows nudge by 1 mm, or 5 with Shift, with up as positive y,
  // but never in a text entry; in another input, Up nudges while Right is left to the input.
  struct Case {
    KeyStroke stroke;
    FocusKind focus;
    bool selected;
    ShortcutAction action;
    double dx, dy;
    bool consume;
  } cases[] = {
      {key(Qt::Key_Z, true), FocusKind::TextEntry, false, ShortcutAction::Undo, 0, 0, true},
      {key(Qt::Key_Z, true, true), FocusKind::Other, false, ShortcutAction::Redo, 0, 0, true},
      {key(Qt::Key_Y, true), FocusKind::OtherInput, false, ShortcutAction::Redo, 0, 0, true},
      {key(Qt::Key_Z, true, false, true), FocusKind::Other, false, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_Plus, true), FocusKind::Other, false, ShortcutAction::ZoomIn, 0, 0, true},
      {key(Qt::Key_Equal, true), FocusKind::DropDown, false, ShortcutAction::ZoomIn, 0, 0, true},
      {key(Qt::Key_Minus, true), FocusKind::TextEntry, false, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_0, true), FocusKind::Other, false, ShortcutAction::ZoomReset, 0, 0, true},
      {key(Qt::Key_Backspace), FocusKind::TextEntry, true, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_Delete), FocusKind::DropDown, true, ShortcutAction::Delete, 0, 0, false},
      {key(Qt::Key_Delete), FocusKind::Other, false, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_Up), FocusKind::Other, true, ShortcutAction::Nudge, 0, 1, true},
      {key(Qt::Key_Down, false, true), FocusKind::Other, true, ShortcutAction::Nudge, 0, -5, true},
      {key(Qt::Key_Left), FocusKind::DropDown, true, ShortcutAction::Nudge, -1, 0, true},
      {key(Qt::Key_Up), FocusKind::OtherInput, true, ShortcutAction::Nudge, 0, 1, true},
      {key(Qt::Key_Right), FocusKind::OtherInput, true, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_Up), FocusKind::TextEntry, true, ShortcutAction::None, 0, 0, false},
      {key(Qt::Key_Up), FocusKind::Other, false, ShortcutAction::None, 0, 0, false},
  };
  // Rows are indexed so that a failure names its case.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const KeyDecision d = decideShortcut(c.stroke, c.focus, c.selected);
    EXPECT_EQ(d.action, c.action) << "case " << i;
    EXPECT_DOUBLE_EQ(d.dx, c.dx) << "case " << i;
    EXPECT_DOUBLE_EQ(d.dy, c.dy) << "case " << i;
    EXPECT_EQ(d.consume, c.consume) << "case " << i;
  }
}

TEST(OpenPattern, OnlyPdfPathsAndTheDonationPage) {
  const QString donation = QStringLiteral("https://ko-fi.com/linewright");
  // Allowed: absolute PDF paths (Unix, drive letter or UNC share, extension in any case) and https
  // addresses that extend the donation prefix. Refused: an embedded newline, a non-PDF ending, a
  // relative path, a bare ".pdf", other schemes, plain http and a host that only starts like the
  // prefix's.
  struct Case {
    const char* target;
    bool allowed;
  } cases[] = {
      {"/Users/x/Report.PDF", true},
      {"/tmp/print-preview-1.pdf", true},
      {"/Users/x/report.pdf.txt", false},
      {"relative/report.pdf", false},
      {"/.pdf", false},
      {"C:\\Temp\\a.pdf", true},
      {"c:/Temp/a.PdF", true},
      {"\\\\server\\share\\file.pdf", true},
      {"\\\\server\\share\\", false},
      {"/tmp/a.pdf\n/etc/passwd", false},
      {"https://ko-fi.com/linewright/tip", true},
      {"https://ko-fi.com/linewright", false},  // the prefix alone
      {"https://ko-fi.com/linewrightx.evil.example/", true},
      {"https://ko-fi.com.evil.example/linewright", false},
      {"http://ko-fi.com/linewright/x", false},
      {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAllowedOpenTarget(QString::fromUtf8(c.target), donation), c.allowed) << c.target;
  // A prefix without a path must not let another host through.
  EXPECT_FALSE(isAllowedOpenTarget(QStringLiteral("https://ko-fi.com.evil.example/"), QStringLiteral("https://ko-fi.com")));
  // With a prefix that ends at the host, a path after the host is allowed.
  EXPECT_TRUE(isAllowedOpenTarget(QStringLiteral("https://ko-fi.com/x"), QStringLiteral("https://ko-fi.com")));
}

// The logger is one shared instance, so the fixture sends its lines into logged for this test only
// and removes the sink in TearDown.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiagnosticLogger::instance().setSink([this](bool, const QString& line, const DiagnosticRecord&) {
      logged << line;
    });
  }
  void TearDown() override { DiagnosticLogger::instance().setSink(nullptr); }
  Shell shell;
  QStringList logged;
};

TEST_F(ShellTest, PaletteAddsOrDeselects) {
  // The QR button adds a code when none is selected, and only deselects when a QR code is
  // selected. Adding a text while a QR code is selected still adds the text and selects it.
  shell.handleAddQR();
  ASSERT_EQ(shell.document().qrCodeElements.size(), 1u);
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Qr, 0}));
  shell.handleAddQR();  // selected: only deselects
  EXPECT_EQ(shell.document().qrCodeElements.size(), 1u);
  EXPECT_EQ(shell.selection().kind, ElementKind::None);
  shell.handleAddQR();
  EXPECT_EQ(shell.document().qrCodeElements.size(), 2u);
  shell.handleAddText();  // a QR code is selected: a text is added
  EXPECT_EQ(shell.document().textElements.size(), 1u);
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Text, 0}));
  // A new text gets Helvetica at 24 and a y of about 241.84.
  const auto& t = shell.document().textElements.front();
  EXPECT_EQ(t.font, "Helvetica");
  EXPECT_EQ(t.font_size, 24);
  EXPECT_NEAR(t.position.y, 241.84, 0.01);
}

TEST_F(ShellTest, SelectionRules) {
  shell.handleAddText();
  // An index past the end selects nothing. Selecting a missing QR code also drops the earlier text
  // selection.
  shell.selectText(5);
  EXPECT_EQ(shell.selection().kind, ElementKind::None);
  shell.selectText(0);
  shell.selectQR(0);  // no QR codes
  EXPECT_EQ(shell.selection().kind, ElementKind::None);
}

TEST_F(ShellTest, DeletingTheSecondOfThreeKeepsTheThirdSelected) {
  for (int i = 0; i < 3; ++i) {
    doc::TextElement t;
    t.id = "t" + std::to_string(i);
    t.text = "text " + std::to_string(i);
    // Clearing the selection before each change makes every change add a new text, giving t0, t1
    // and t2.
    shell.clearSelection();
    shell.handleTextElementChange(t);
  }
  // With t2 selected, deleting t1 only asks first. After confirming, the selection moves to index
  // 1, where t2 now sits.
  shell.selectText(2);
  const ScopedLanguage english("en");
  shell.handleDeleteText(1);
  ASSERT_TRUE(shell.pendingConfirmation());
  EXPECT_EQ(shell.pendingConfirmation()->message,
            "Are you sure you want to delete \"" + isolated("text 1") + "\"? You can undo this with Ctrl+Z.");
  EXPECT_EQ(shell.document().textElements.size(), 3u);  // nothing before Confirm
  shell.confirmPending();
  ASSERT_EQ(shell.document().textElements.size(), 2u);
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Text, 1}));
  EXPECT_EQ(shell.document().textElements[1].id, "t2");
  // A confirmed deletion is one undoable step: undo brings back all three texts.
  shell.undo();
  EXPECT_EQ(shell.document().textElements.size(), 3u);
}

TEST_F(ShellTest, ConfirmationLooksTheElementUpAgainAndCancelDrops) {
  shell.handleAddQR();
  shell.clearSelection();
  shell.handleAddQR();
  const std::string secondId = shell.document().qrCodeElements[1].id;
  shell.handleDeleteQR(1);
  // Cancel drops the request, and both codes remain.
  shell.cancelPending();
  EXPECT_EQ(shell.document().qrCodeElements.size(), 2u);
  shell.handleDeleteQR(1);
  // The list changes before the answer; the element is found again by its id at its new place.
  auto changed = shell.document();
  changed.qrCodeElements.erase(changed.qrCodeElements.begin());
  shell.replaceDocument(changed);
  ASSERT_EQ(shell.document().qrCodeElements.front().id, secondId);
  // The request is resolved by id at confirmation time, so the code now at index 0, formerly the
  // second, is the one deleted.
  shell.confirmPending();
  EXPECT_TRUE(shell.document().qrCodeElements.empty());
  // A new request replaces the pending one.
  shell.handleAddQR();
  shell.handleAddText();
  shell.handleDeleteQR(0);
  shell.handleDeleteText(0);
  shell.confirmPending();
  // Only the later text deletion runs; the QR request it replaced is gone.
  EXPECT_EQ(shell.document().qrCodeElements.size(), 1u);
  EXPECT_TRUE(shell.document().textElements.empty());
}

// Blank data is held in the UI state but creates no code. The first non-blank character creates a
// code at (10, 10) and selects it. Later typing edits that same code and keeps the leading spaces.
TEST_F(ShellTest, QrOptionsCreateAtTenTenOnTheFirstNonBlankCharacter) {
  doc::QROptions o = doc::initialQROptions();
  o.data = "  ";
  shell.handleQROptionsChange(o);
  EXPECT_TRUE(shell.document().qrCodeElements.empty());
  EXPECT_EQ(shell.uiState().qrOptions.data, "  ");
  o.data = "  h";
  shell.handleQROptionsChange(o);
  ASSERT_EQ(shell.document().qrCodeElements.size(), 1u);
  EXPECT_EQ(shell.document().qrCodeElements[0].position.x, 10);
  EXPECT_EQ(shell.document().qrCodeElements[0].position.y, 10);
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Qr, 0}));
  o.data = "  hi";
  shell.handleQROptionsChange(o);
  EXPECT_EQ(shell.document().qrCodeElements.size(), 1u);
  EXPECT_EQ(shell.document().qrCodeElements[0].options.data, "  hi");
}

// QR sizes are rounded to whole numbers and clamped into 50 to 500, and the selected code's editor
// follows. A resize that rounds to the current size records no history step.
TEST_F(ShellTest, ResizeCommitRules) {
  shell.handleAddQR();
  shell.handleResizeQR(0, 256.69);
  EXPECT_EQ(shell.document().qrCodeElements[0].options.size, 257);
  EXPECT_EQ(shell.uiState().qrOptions.size, 257);  // the selected code: the editor follows
  shell.handleResizeQR(0, 10);
  EXPECT_EQ(shell.document().qrCodeElements[0].options.size, 50);
  shell.handleResizeQR(0, 9000);
  EXPECT_EQ(shell.document().qrCodeElements[0].options.size, 500);
  const std::size_t steps = shell.history().size();
  shell.handleResizeQR(0, 500.2);  // unchanged after rounding: nothing recorded
  EXPECT_EQ(shell.history().size(), steps);

  shell.handleAddText();
  // Text sizes are at least 8, NaN is ignored, and values are rounded to one decimal (33.333
  // becomes 33.3).
  shell.handleResizeText(0, 3);
  EXPECT_EQ(shell.document().textElements[0].font_size, 8);
  shell.handleResizeText(0, NaN);
  EXPECT_EQ(shell.document().textElements[0].font_size, 8);
  shell.handleResizeText(0, 33.333);
  EXPECT_DOUBLE_EQ(shell.document().textElements[0].font_size, 33.3);

  shell.handleAddImage();
  // Image width is at least 5 and height at most 297, so 1 becomes 5 and 1000 becomes 297. Sizes
  // are rounded to two decimals.
  shell.handleResizeImage(0, 1, 1000);
  EXPECT_EQ(*shell.document().imageElements[0].width, 5);
  EXPECT_EQ(*shell.document().imageElements[0].height, 297);
  shell.handleResizeImage(0, 12.3456, 20.005);
  EXPECT_DOUBLE_EQ(*shell.document().imageElements[0].width, 12.35);
  shell.handleResizeImage(7, 10, 10);  // no such image: ignored
}

TEST_F(ShellTest, AGestureIsOneHistoryStep) {
  shell.handleAddQR();
  const std::size_t before = shell.history().size();
  // While dragging, each position update changes the document but records no step, and nothing can
  // be redone. Releasing records the whole gesture as one step.
  shell.setDragging(true);
  for (int i = 0; i < 30; ++i) shell.handleUpdateQRPosition(0, i, i);
  EXPECT_EQ(shell.history().size(), before);
  EXPECT_FALSE(shell.canRedo());
  shell.setDragging(false);
  EXPECT_EQ(shell.history().size(), before + 1);
  shell.undo();
  // Undo goes back to the position before the gesture and redo to its end at 29.
  EXPECT_NE(shell.document().qrCodeElements[0].position.x, 29);
  shell.redo();
  EXPECT_EQ(shell.document().qrCodeElements[0].position.x, 29);
}

TEST_F(ShellTest, NudgeIsBoundedByTheFootprint) {
  shell.handleAddQR();
  // A default code's side in mm, 200 pixels converted. It starts half a millimetre inside the 170
  // mm content width, so a nudge of 5 stops at the edge, and y stays at 0 instead of going
  // negative.
  const double side = 200 / doc::PIXELS_TO_MM;
  shell.handleUpdateQRPosition(0, 170 - side - 0.5, 0);
  shell.nudgeSelected(5, -5);
  EXPECT_NEAR(shell.document().qrCodeElements[0].position.x, 170 - side, 1e-9);
  EXPECT_EQ(shell.document().qrCodeElements[0].position.y, 0);
}

TEST_F(ShellTest, ReplaceDocumentRestartsHistoryAndSelectsTheFirstCode) {
  shell.handleAddText();
  doc::TemplateDocument next = doc::initialDocument();
  doc::QRCodeElement code;
  code.id = "q";
  code.options.data = "x";
  code.options.shape = doc::ModuleShape::Circle;
  next.qrCodeElements.push_back(code);
  // Replacing the document empties the undo history, selects the first QR code and loads its
  // options into the editor. A document without codes selects nothing and resets the editor's data
  // to empty.
  shell.replaceDocument(next);
  EXPECT_FALSE(shell.canUndo());
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Qr, 0}));
  EXPECT_EQ(shell.uiState().qrOptions.shape, doc::ModuleShape::Circle);
  shell.replaceDocument(doc::initialDocument());
  EXPECT_EQ(shell.selection().kind, ElementKind::None);
  EXPECT_EQ(shell.uiState().qrOptions.data, "");
}

// Unsaved changes are a comparison of content with the saved state, not a count of edits.
TEST_F(ShellTest, UnsavedChangesFollowTheContentAgainstTheSavedState) {
  QSignalSpy flips(&shell, &Shell::unsavedChangesChanged);
  EXPECT_FALSE(shell.hasUnsavedChanges());
  shell.handleAddText();
  EXPECT_TRUE(shell.hasUnsavedChanges());
  shell.setLineSpacing(12);
  shell.undo();
  shell.undo();
  EXPECT_FALSE(shell.hasUnsavedChanges()) << "undoing back to the started state counts as unchanged";
  shell.redo();
  shell.markSaved();
  EXPECT_FALSE(shell.hasUnsavedChanges());
  shell.undo();
  EXPECT_TRUE(shell.hasUnsavedChanges()) << "undoing past the saved state is a change too";
  shell.redo();
  EXPECT_FALSE(shell.hasUnsavedChanges());
  // Six flips: adding (on), undoing back to the start (off), redo (on), markSaved (off), undo (on)
  // and redo (off). setLineSpacing and the first undo cause no flip.
  EXPECT_EQ(flips.size(), 6);

  // A drag moves the element away and back: unchanged at the end.
  const auto start = shell.document().textElements[0].position;
  shell.setDragging(true);
  shell.handleUpdateTextPosition(0, start.x + 5, start.y);
  EXPECT_TRUE(shell.hasUnsavedChanges());
  // Moving back mid-drag already compares equal to the saved state, before the gesture ends.
  shell.handleUpdateTextPosition(0, start.x, start.y);
  shell.setDragging(false);
  EXPECT_FALSE(shell.hasUnsavedChanges());

  // Opening replaces the saved state; restored work keeps the empty document as its saved state.
  doc::TemplateDocument opened = doc::initialDocument();
  opened.settings.lineSpacing = 8;
  shell.replaceDocument(opened);
  EXPECT_FALSE(shell.hasUnsavedChanges());
  // The document is opened again and then marked saved against the initial document, so its
  // content now differs from that saved state.
  shell.replaceDocument(opened);
  shell.markSaved(doc::initialDocument());
  EXPECT_TRUE(shell.hasUnsavedChanges());
}

TEST_F(ShellTest, WidthsAreStoredOnEveryChange) {
  std::vector<std::pair<double, double>> stored;
  // The store is called after every setter with the clamped widths, even when NaN leaves a width
  // unchanged.
  shell.setWidthStore([&](double l, double r) { stored.emplace_back(l, r); });
  shell.setLeftSidebarWidth(650);
  shell.setRightSidebarWidth(NaN);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], (std::pair<double, double>{500, 250}));
  EXPECT_EQ(stored[1], (std::pair<double, double>{500, 250}));
}

TEST_F(ShellTest, ZoomShortcutsStayWithinTheCanvasRange) {
  shell.dispatch(UiAction::setCanvasZoom(0.5));
  // Zooming out at 0.5 stays at 0.5, ten zoom-ins stop at 4, and reset returns to the default 2.
  shell.zoomOut();
  EXPECT_EQ(shell.uiState().canvasZoom, 0.5);
  for (int i = 0; i < 10; ++i) shell.zoomIn();
  EXPECT_EQ(shell.uiState().canvasZoom, 4);
  shell.zoomReset();
  EXPECT_EQ(shell.uiState().canvasZoom, 2);
}

}  // namespace

// Typing into one field is one undo step until the field is left, a pause of a second, or
// another kind of change; each of those starts a new step.
TEST(ShellTyping, KeystrokesIntoOneFieldAreOneUndoStep) {
  // A manual clock, so the test alone decides how long passes between keystrokes.
  ManualClock clock;
  Shell shell;
  shell.setClock(&clock);
  shell.add(ElementKind::Text);
  const doc::ElementRef ref = shell.refAt(ElementKind::Text, 0);
  const QString field = QStringLiteral("text:") + QString::fromStdString(ref.id);
  // Each character advances the clock by pauseMs, 100 ms by default and below the typing pause,
  // then edits the text within a Typing scope for the field. The scope lasts only for that one
  // character.
  auto type = [&](const std::string& text, int pauseMs = 100) {
    std::string shown;
    for (char c : text) {
      clock.advance(pauseMs);
      shown += c;
      const Shell::Typing typing(shell, field);
      shell.edit<doc::TextElement>(ref, [&](doc::TextElement& t) { t.text += c; });
    }
  };
  auto text = [&] { return shell.document().textElements.at(0).text; };
  const std::string before = text();

  type("Hello there");
  EXPECT_EQ(text(), before + "Hello there");
  shell.undo();
  EXPECT_EQ(text(), before) << "the whole word goes back in one step";
  shell.redo();
  EXPECT_EQ(text(), before + "Hello there");

  // One millisecond more than the typing pause: the next keystroke starts a new step.
  clock.advance(Shell::TYPING_PAUSE_MS + 1);  // a pause ends the run
  type(" you");
  shell.undo();
  EXPECT_EQ(text(), before + "Hello there");
  shell.redo();

  shell.endTyping();  // the field was left
  type("!");
  shell.undo();
  EXPECT_EQ(text(), before + "Hello there you");
  shell.redo();

  type("?");
  // The move ends the run, so "?" and "." land in separate steps on either side of it.
  shell.move(ref, 30, 40);  // another kind of change
  type(".");
  // Undo takes back ".", then the move, then "?".
  shell.undo();
  EXPECT_EQ(text(), before + "Hello there you!?") << "the moved element keeps its text";
  shell.undo();
  shell.undo();
  EXPECT_EQ(text(), before + "Hello there you!");
}

int main(int argc, char** argv) {
  // The shell's Qt objects and QSignalSpy need an application object, created before any test
  // runs.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace {

TEST(ShellPaper, APageSizeIsOneUndoStepAndMovesWhatNoLongerFitsInside) {
  Shell shell;
  shell.add(ElementKind::Qr);
  shell.add(ElementKind::Text);
  // A text near the top right of the A4 content area (170 x 257 mm with 20 mm margins).
  const doc::ElementRef text = shell.refAt(ElementKind::Text, 0);
  // Near the top right of the 170 x 257 mm A4 content area.
  shell.move(text, 160, 250);
  const doc::TemplateDocument a4 = shell.document();

  struct Case {
    doc::PageSize size;
    double width, height;  // content area, mm
    int moved;
  };
  // On A5 the centred code and the text (its start 160 mm from the left) would leave the content
  // area; a text's start is kept inside as a point.
  for (const Case& c : {Case{doc::PageSize::Letter, 175.9, 239.4, 0}, Case{doc::PageSize::A5, 108, 170, 2},
                        Case{doc::PageSize::Legal, 175.9, 315.6, 0}}) {
    SCOPED_TRACE(std::string(linewright::engine::pageSizeName(c.size)));
    shell.replaceDocument(a4);
    const std::size_t steps = shell.history().size();
    // setPageSize returns how many elements it moved, here two on A5 and none on Letter or Legal,
    // and each change is exactly one history step.
    EXPECT_EQ(shell.setPageSize(c.size), c.moved);
    EXPECT_EQ(shell.history().size(), steps + 1);
    const doc::PositionBounds b = shell.positionBounds();
    EXPECT_NEAR(b.maxX, c.width, 1e-9);
    EXPECT_NEAR(b.maxY, c.height, 1e-9);
    for (const auto& t : shell.document().textElements) {
      EXPECT_LE(t.position.x, b.maxX);
      EXPECT_LE(t.position.y, b.maxY);
    }
    // The text keeps its distance from the top of the content area.
    EXPECT_NEAR(b.maxY - shell.document().textElements.at(0).position.y, 257 - a4.textElements.at(0).position.y, 1e-9);
    // One undo restores both the A4 size and the text's old position.
    shell.undo();
    EXPECT_EQ(shell.document().settings.pageSize, doc::PageSize::A4);
    EXPECT_EQ(shell.document().textElements.at(0).position.y, a4.textElements.at(0).position.y);
  }
  EXPECT_EQ(shell.setPageSize(doc::PageSize::A4), 0);  // unchanged: no step

  doc::Ruling dots;
  dots.kind = doc::RulingKind::DotGrid;
  shell.replaceDocument(a4);
  const std::size_t steps = shell.history().size();
  // The second identical ruling changes nothing, so the two calls add only one step.
  shell.setRuling(dots);
  shell.setRuling(dots);
  EXPECT_EQ(shell.history().size(), steps + 1);
  EXPECT_EQ(shell.document().settings.ruling.kind, doc::RulingKind::DotGrid);
}

}  // namespace
