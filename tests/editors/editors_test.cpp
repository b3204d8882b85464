// The text, image and watermark editors, the colour picker, the position input and the font
// list, driven offscreen with Qt Test against a real shell.

#include <QBuffer>
#include <QCheckBox>
#include <QSignalSpy>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "document/font_catalogue.h"
#include "tests/editors/editors_test_support.h"
#include "ui/canvas/screen_fonts.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/font_list.h"
#include "ui/editors/widgets/image_editor.h"
#include "ui/editors/widgets/position_input.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/watermark_editor.h"
#include "ui/sidebars/widgets/element_list.h"
#include "ui/theme/palette.h"
#include "ui/theme/style_sheet.h"

using namespace linewright::ui;
using namespace linewright::ui::testing;
namespace doc = linewright::document;

namespace {

// A value inserted into a sentence as the editors show it: between U+2068 and U+2069.
QString isolated(const QString& value) { return QChar(0x2068) + value + QChar(0x2069); }

// Builds a text element with a fresh "text"-prefixed id and the given text; every other field
// keeps its default, which the checks below read back as Helvetica at 24pt.
doc::TextElement textElement(const std::string& text) {
  doc::TextElement t;
  t.id = doc::generatePrefixedId("text");
  t.text = text;
  return t;
}

// Types into a field and leaves it, as a person does.
void typeAndLeave(QLineEdit* field, const QString& text) {
  // Focus comes first so the keystrokes land in this field, and selecting all makes the typed text
  // replace what the field held rather than join it.
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  // Tab moves focus on, as a person would leave the field.
  QTest::keyClick(field, Qt::Key_Tab);
  // focusLeft is emitted by hand as well, so the commit-on-leave path runs even when moving focus
  // offscreen delivers no focus-out. The static_cast is unchecked, so callers must pass a
  // NumberField.
  emit static_cast<NumberField*>(field)->focusLeft();
}

void paste(QLineEdit* field, const QString& text) {
  // Each paste overwrites the application clipboard, so only the last pasted text is left on it.
  QApplication::clipboard()->setText(text);
  field->setFocus();
  QTest::keySequence(field, QKeySequence::Paste);
}

// Starts each case with one text element "Hello" selected and a shown, active TextEditor over it,
// so focus changes and key clicks reach its fields.
class TextEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    doc::TemplateDocument page = doc::initialDocument();
    page.textElements.push_back(textElement("Hello"));
    // The document is replaced before selectText(0) so index 0 exists, and the editor is built
    // after the selection so it loads that element.
    shell->replaceDocument(page);
    shell->selectText(0);
    editor = std::make_unique<TextEditor>(*shell, *i18n);
    editor->resize(300, 900);
    editor->show();
    // Without an active window the offscreen platform gives no widget keyboard focus, and the
    // focus-driven commits would not run.
    QApplication::setActiveWindow(editor.get());
  }
  // Reads the element from the shell's current document on each call; take it fresh after an edit
  // rather than holding the reference across a replaceDocument.
  const doc::TextElement& text() const { return shell->document().textElements.at(0); }
  std::unique_ptr<TextEditor> editor;
};

}  // namespace

// Characters no font of the chain has are named under the text field, and the element list marks
// the element; both go when the characters do.
TEST_F(TextEditorTest, CharactersThatCannotPrintAreNamedUnderTheFieldAndInTheList) {
  // The note starts hidden because "Hello" prints in Helvetica.
  QLabel* note = editor->printWarning();
  EXPECT_TRUE(note->isHidden());
  // U+E000 appears twice and U+E001 once, yet the note counts 2: each missing code point is named
  // once, in order of first appearance, while the Cyrillic and Japanese letters are covered by the
  // fallback chain and are not counted.
  editor->textField()->setPlainText(QString::fromUtf8("Hello \uE000 \uE001 \uE000 Привет 日本"));
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), "2 characters cannot be printed in Helvetica: U+E000, U+E001");
  // The role property is what the style sheet keys on to draw the note as a warning.
  EXPECT_EQ(note->property("role").toString(), "warningText");

  // List and marks are built after the edit and recompute() is called by hand, so the list
  // reflects the text as it stands at that call.
  ElementList list(*shell, *i18n);
  TextPrintMarks marks(*shell, *i18n, list);
  marks.recompute();
  // A marked entry begins with U+26A0, and its warning text is exactly the editor's note.
  EXPECT_TRUE(list.entry(0)->text().startsWith(QStringLiteral("\u26A0")));
  EXPECT_EQ(list.entryWarning(0), note->text());

  // Changing language retranslates the visible note without a new edit; switching back keeps the
  // later English checks valid.
  i18n->changeLanguage(QStringLiteral("de"));
  EXPECT_EQ(note->text(), "2 Zeichen können in Helvetica nicht gedruckt werden: U+E000, U+E001");
  i18n->changeLanguage(QStringLiteral("en"));

  // What the fallback chain has is printable: nothing is shown for it.
  editor->textField()->setPlainText(QString::fromUtf8("Hello Привет 日本 مرحبا 😀"));
  // The editor's note hides at once, but the list only clears after another recompute().
  EXPECT_TRUE(note->isHidden());
  marks.recompute();
  EXPECT_EQ(list.entryWarning(0), "");
  EXPECT_FALSE(list.entry(0)->text().startsWith(QStringLiteral("\u26A0")));
}

TEST_F(TextEditorTest, FontSizeEntriesAreCheckedWhileTypingAndHeldOnLeaving) {
  // Font size is checked on every keystroke, yet the document only changes on leaving the field or
  // on a paste.
  QLineEdit* size = editor->fontSizeField();
  size->setFocus();
  size->selectAll();
  QTest::keyClicks(size, "abc");
  EXPECT_EQ(editor->sizeMessage()->text(), "Font size must be a number");
  EXPECT_TRUE(editor->sizeMessage()->isShown());
  // Leaving with an invalid entry puts the last valid size, 24, back in the field, hides the
  // message, and leaves the document at 24.
  emit editor->fontSizeField()->focusLeft();
  EXPECT_EQ(size->text(), "24");
  EXPECT_FALSE(editor->sizeMessage()->isShown());
  EXPECT_EQ(text().font_size, 24);

  // 100 lies above the 8 to 72 range, so both the document and the field take 72; the tooltip adds
  // the Escape hint to the same sentence.
  typeAndLeave(size, "100");
  EXPECT_EQ(text().font_size, 72);
  EXPECT_EQ(size->text(), "72");
  EXPECT_EQ(editor->sizeMessage()->text(), "Font size clamped to 72 (valid range: 8-72)");
  EXPECT_EQ(editor->sizeMessage()->toolTip(), "Font size clamped to 72 (valid range: 8-72). Press Escape to dismiss");

  // A blank paste leaves the size at 72, while pasting "30" commits at once without the field
  // being left.
  paste(size, "  ");
  EXPECT_EQ(text().font_size, 72);
  paste(size, "30");
  EXPECT_EQ(text().font_size, 30);
}

TEST_F(TextEditorTest, ControlCharactersAreRemovedAndReported) {
  // The explicit length of 6 keeps the embedded NUL: the bytes are A, NUL, B, BEL, BEL, C. All
  // three controls are removed, and the message counts 3 but names each kind once, in order of
  // first appearance.
  editor->textField()->setPlainText(QString::fromUtf8("A\0B\a\aC", 6));
  EXPECT_EQ(text().text, "ABC");
  EXPECT_EQ(editor->textField()->toPlainText(), "ABC");
  EXPECT_EQ(editor->textMessage()->text(), "3 control character(s) removed (NULL, BEL (Bell)) for PDF compatibility.");
  // Newline and tab are kept as ordinary text, and a clean edit hides the earlier message.
  editor->textField()->setPlainText("Line one\nLine two\tend");
  EXPECT_EQ(text().text, "Line one\nLine two\tend");
  EXPECT_FALSE(editor->textMessage()->isShown());
}

TEST_F(TextEditorTest, CounterWarnsAboveNineThousandAndTruncatesPastTenThousand) {
  // 9000 is the highest count shown without the "approaching limit" suffix; 9001 is the first with
  // it.
  editor->textField()->setPlainText(QString(9000, 'a'));
  EXPECT_EQ(editor->counter()->liveText(), "9000/10000 characters");
  editor->textField()->setPlainText(QString(9001, 'a'));
  EXPECT_EQ(editor->counter()->liveText(), "9001/10000 characters (approaching limit)");
  editor->textField()->setPlainText(QString(12000, 'b'));
  // The stored text is a std::string sized in bytes; 'b' is one byte in UTF-8, so 10000 bytes are
  // 10000 characters.
  EXPECT_EQ(text().text.size(), 10000u);
  EXPECT_EQ(editor->textMessage()->text(), "Text exceeds maximum length of 10000 characters. Truncated.");
}

TEST_F(TextEditorTest, PositionIsHeldToTheContentAreaAndReported) {
  // The content area here spans 0 to 170 mm in X and 0 to 257 mm in Y, as the clamp message spells
  // out.
  typeAndLeave(editor->positionInput()->xField(), "150");
  EXPECT_EQ(text().position.x, 150);
  EXPECT_FALSE(editor->positionMessage()->isShown());
  // 500 is above 170, so X is held at 170 and the message reports the range.
  typeAndLeave(editor->positionInput()->xField(), "500");
  EXPECT_EQ(text().position.x, 170);
  EXPECT_EQ(editor->positionMessage()->text(),
            "Position clamped to valid range (0.0 to 170.0mm X, 0.0 to 257.0mm Y)");
  // A non-number on Y is refused: the document keeps y = 10, and the field shows it again as 257 -
  // 10 = 247.0.
  typeAndLeave(editor->positionInput()->yField(), "abc");
  // The current value comes back, measured down from the content area's top to the baseline.
  EXPECT_EQ(editor->positionInput()->yField()->text(), "247.0");
  EXPECT_EQ(text().position.y, 10);
  // Moved from outside (a drag on the page): both fields follow.
  shell->handleUpdateTextPosition(0, 33.5, 44);
  EXPECT_EQ(editor->positionInput()->xField()->text(), "33.5");
  EXPECT_EQ(editor->positionInput()->yField()->text(), "213.0");
  // Typing 20 in Y stores 257 - 20 = 237.
  typeAndLeave(editor->positionInput()->yField(), "20");
  EXPECT_EQ(text().position.y, 237);  // stored from the bottom, as the file keeps it
}

TEST_F(TextEditorTest, EscapeDismissesOneMessagePerPressInOrder) {
  // The three inputs raise, in turn, a control-character message (the NUL), a size message (5 is
  // below 8) and a position message (999 is above 170).
  editor->textField()->setPlainText(QString::fromUtf8("x\0", 2));
  typeAndLeave(editor->fontSizeField(), "5");
  typeAndLeave(editor->positionInput()->xField(), "999");
  ASSERT_TRUE(editor->textMessage()->isShown() && editor->sizeMessage()->isShown() &&
              editor->positionMessage()->isShown());
  // Each Escape on the editor hides one message only: text first, then size, then position. Here
  // that order also matches the order in which they were raised.
  QTest::keyClick(editor.get(), Qt::Key_Escape);
  EXPECT_FALSE(editor->textMessage()->isShown());
  EXPECT_TRUE(editor->sizeMessage()->isShown());
  QTest::keyClick(editor.get(), Qt::Key_Escape);
  EXPECT_FALSE(editor->sizeMessage()->isShown());
  EXPECT_TRUE(editor->positionMessage()->isShown());
  QTest::keyClick(editor.get(), Qt::Key_Escape);
  EXPECT_FALSE(editor->positionMessage()->isShown());
}

TEST_F(TextEditorTest, MessagesGoAfterFiveSecondsAndAHoverCountsAgainstThem) {
  // The message is given a 200 ms life so the timing can be checked quickly.
  EditorMessage message(QStringLiteral("validation"));
  message.showMessage("Note", 200);
  message.show();
  QTest::qWait(100);
  // The event is sent directly and synchronously; it carries the local, window and screen
  // positions.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&message, &enter);
  // At 250 ms the message is past its 200 ms deadline but still shown, because the hover paused
  // its countdown.
  QTest::qWait(150);  // held past its deadline
  EXPECT_TRUE(message.isShown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&message, &leave);
  EXPECT_FALSE(message.isShown());  // the hold used up what was left
  // A new showMessage restarts the countdown with the full time given; the bound of 4800 leaves
  // room for time spent in the call.
  message.showMessage("Again", 5000);
  EXPECT_GT(message.remainingMs(), 4800);
}

TEST_F(TextEditorTest, EveryCommittedEditIsOneUndoStep) {
  const std::size_t before = shell->history().size();
  typeAndLeave(editor->fontSizeField(), "30");
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to stand in
  // for a user's pick, which commits the font.
  editor->fontList()->setCurrentIndex(editor->fontList()->findData("Lora"));
  emit editor->fontList()->activated(editor->fontList()->currentIndex());
  EXPECT_EQ(text().font, "Lora");
  // The size commit and the font commit make exactly two history entries.
  EXPECT_EQ(shell->history().size(), before + 2);
  // Undo reverts the last step first (the font), and each editor field follows the document back.
  shell->undo();
  EXPECT_EQ(text().font, "Helvetica");
  EXPECT_EQ(editor->fontList()->fontValue(), "Helvetica");
  EXPECT_EQ(editor->fontSizeField()->text(), "30");
  shell->undo();
  EXPECT_EQ(editor->fontSizeField()->text(), "24");
}

TEST_F(TextEditorTest, SelectorListsEveryTextWithItsSize) {
  // Two more texts are added: an empty one and one of 60 'z's, giving three in all.
  doc::TemplateDocument page = shell->document();
  page.textElements.push_back(textElement(""));
  page.textElements.push_back(textElement(std::string(60, 'z')));
  shell->replaceDocument(page);
  // With more than one text, selecting one shows the selector listing them all.
  shell->selectText(2);
  ASSERT_TRUE(editor->selector()->isVisible());
  // Each entry is the text plus its size, the size wrapped in isolate marks.
  EXPECT_EQ(editor->selector()->itemText(0), "Hello (" + isolated("24pt") + ")");
  // An empty text is listed as "Text" with its 1-based position, 2 here.
  EXPECT_EQ(editor->selector()->itemText(1), "Text 2 (" + isolated("24pt") + ")");
  // Texts longer than 50 characters are cut to 50 and followed by "...".
  EXPECT_EQ(editor->selector()->itemText(2), QString(50, 'z') + "... (" + isolated("24pt") + ")");
  // Picking an entry selects that element in the shell.
  emit editor->selector()->activated(0);
  EXPECT_EQ(shell->selection().index, 0);
}

TEST_F(EditorTest, TextEditorWithoutASelectionAddsItsElementOnTheFirstEdit) {
  // No text is selected, so the first edit itself adds a new element with defaults.
  TextEditor editor(*shell, *i18n);
  editor.textField()->setPlainText("New");
  ASSERT_EQ(shell->document().textElements.size(), 1u);
  const auto& t = shell->document().textElements[0];
  EXPECT_EQ(t.text, "New");
  EXPECT_EQ(t.font, "Helvetica");
  EXPECT_EQ(t.position.x, 10);
  // rfind with a start position of 0 only matches at the beginning, so this checks that the id
  // starts with "text-".
  EXPECT_EQ(t.id.rfind("text-", 0), 0u);
  EXPECT_EQ(shell->selection().kind, ElementKind::Text);
}

// ---- colour picker --------------------------------------------------------------------------------

TEST_F(EditorTest, ColourPickerHexFieldSwatchesAndContrastNote) {
  // A text-kind picker shows the contrast note and is made active so the hex field can take
  // keystrokes.
  ColorPicker picker(ColorKind::Text);
  picker.setLabel("Color");
  QApplication::setActiveWindow(&picker);
  std::vector<Rgb> chosen;
  QObject::connect(&picker, &ColorPicker::colorChosen, [&](const Rgb& c) { chosen.push_back(c); });
  picker.show();
  picker.hexField()->setFocus();
  picker.hexField()->selectAll();
  QTest::keyClicks(picker.hexField(), "abc");
  // "abc" on Return is refused: an error is shown, nothing is emitted, and the colour stays black.
  QTest::keyClick(picker.hexField(), Qt::Key_Return);
  EXPECT_EQ(picker.errorText(), "Invalid hex format (use #RRGGBB)");
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(picker.color(), (Rgb{0, 0, 0}));
  // Any edit of the field clears the error.
  QTest::keyClick(picker.hexField(), Qt::Key_Backspace);  // editing clears the error
  EXPECT_EQ(picker.errorText(), "");
  picker.hexField()->selectAll();
  QTest::keyClicks(picker.hexField(), "dc143c");
  QTest::keyClick(picker.hexField(), Qt::Key_Return);
  ASSERT_EQ(chosen.size(), 1u);
  // dc, 14 and 3c in hex are 220, 20 and 60; a swatch of that colour is marked, and the field
  // shows it lowercase with a leading '#'.
  EXPECT_EQ(chosen[0], (Rgb{220, 20, 60}));
  EXPECT_EQ(picker.markedSwatch(), 3);  // Red
  EXPECT_EQ(picker.swatch(3)->accessibleName(), "Select Red color");
  EXPECT_EQ(picker.hexField()->text(), "#dc143c");
  // The field's accessible name is built from the label given by setLabel.
  EXPECT_EQ(picker.hexField()->accessibleName(), "Color hex color value");

  picker.setColor({255, 255, 0});
  EXPECT_EQ(picker.contrastNote(), "Low contrast (1.07:1). WCAG AA requires at least 4.5:1 for normal text.");
  // Black text shows no contrast note, while yellow gives a 1.07:1 ratio, below the 4.5:1 the note
  // quotes.
  picker.setColor({0, 0, 0});
  EXPECT_EQ(picker.contrastNote(), "");
  // A swatch click emits its colour at once.
  QTest::mouseClick(picker.swatch(1), Qt::LeftButton);
  EXPECT_EQ(chosen.back(), (Rgb{64, 64, 64}));

  // The chooser hook replaces the colour dialog with a function returning a string. An invalid
  // result gives its own error text, different from the one for typed hex.
  ColorPicker::setChooserForTesting([](const Rgb&, QWidget*) { return std::optional<QString>("#zz0000"); });
  QTest::mouseClick(picker.wheelButton(), Qt::LeftButton);
  EXPECT_EQ(picker.errorText(), "Invalid hex color format");
  ColorPicker::setChooserForTesting([](const Rgb&, QWidget*) { return std::optional<QString>("#0066cc"); });
  QTest::mouseClick(picker.wheelButton(), Qt::LeftButton);
  EXPECT_EQ(chosen.back(), (Rgb{0, 102, 204}));
  EXPECT_EQ(picker.errorText(), "");
  // An empty function clears the hook, so later cases do not reuse this stub.
  ColorPicker::setChooserForTesting({});

  // The background kind has 8 swatches and never a contrast note.
  ColorPicker background(ColorKind::Background);
  EXPECT_EQ(background.swatchCount(), 8);
  EXPECT_EQ(background.contrastNote(), "");
}

TEST_F(EditorTest, FontListShowsAllFiftySevenEntriesEachInItsOwnFace) {
  FontList list;
  // 57 entries: the first, index 0, is Helvetica, and index 14, Inter, starts the range checked
  // below.
  ASSERT_EQ(list.count(), 57);
  EXPECT_EQ(list.itemText(0), "Helvetica");
  EXPECT_EQ(list.itemText(2), "Helvetica Italic");
  EXPECT_EQ(list.itemData(14).toString(), "Inter");
  EXPECT_EQ(list.itemText(56), "Source Code Pro");
  int ownFaces = 0;
  // Entries 14 to 56 are 43 items; each must carry, in its FontRole, a font whose family is the
  // screen family of its value. Any entry whose screenFamily is empty is not counted, so all 43
  // must resolve.
  for (int i = 14; i < 57; ++i) {
    const QFont font = list.itemData(i, Qt::FontRole).value<QFont>();
    const QString family = screenFamily(list.itemData(i).toString().toStdString());
    if (!family.isEmpty() && font.family() == family) ++ownFaces;
  }
  EXPECT_EQ(ownFaces, 43);
}

// ---- image editor ---------------------------------------------------------------------------------

namespace {
// Adds one image element with no file through the shell, so image() at index 0 is that element,
// then shows an active ImageEditor on it.
class ImageEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    shell->handleAddImage();
    editor = std::make_unique<ImageEditor>(*shell, *i18n);
    editor->resize(300, 900);
    editor->show();
    QApplication::setActiveWindow(editor.get());
  }
  const doc::ImageElement& image() const { return shell->document().imageElements.at(0); }
  std::unique_ptr<ImageEditor> editor;
};
}  // namespace

TEST_F(ImageEditorTest, FileChecksRefuseInOrderAndKeepTheDocument) {
  const QByteArray jpeg = picture(40, 30, "JPEG");
  struct Case {
    QString path;
    QByteArray bytes;
    QString message;
  };
  // 10485761 is one byte over 10 × 1024 × 1024, and the message rounds its size to two decimals.
  // Each refused case must leave the element without image data.
  const Case cases[] = {
      {"/p/notes.txt", "hello", "Please select an image file (PNG or JPEG)"},
      {"/p/big.png", QByteArray(10485761, '\x89'), "File size exceeds the maximum limit of 10MB. Selected file is 10.00MB."},
      {"/p/empty.png", QByteArray(), "The selected file is empty"},
      {"/p/named.png", jpeg, "File signature does not match PNG MIME type. File may be corrupted or not a PNG image."},
  };
  for (const Case& c : cases) {
    // services->files is the fake file store that chooseFile reads through.
    services->files[c.path] = c.bytes;
    editor->chooseFile(c.path);
    EXPECT_EQ(editor->banner()->text(), c.message) << c.path.toStdString();
    EXPECT_FALSE(image().hasImage()) << c.path.toStdString();
  }
  // A path missing from the store shows the read error.
  editor->chooseFile("/p/missing.png");
  EXPECT_EQ(editor->banner()->text(), "Error: Failed to read file: No such file or directory");
}

TEST_F(ImageEditorTest, AcceptedFileIsTakenAtOnceAndPreviewedWithItsSize) {
  const QByteArray png = picture(120, 80, "PNG");
  // offerFile makes the choose button's dialog return this path, so the click goes through the
  // real choose path.
  offerFile("/p/photo.png", png);
  QTest::mouseClick(editor->chooseButton(), Qt::LeftButton);
  ASSERT_TRUE(image().hasImage());
  // The bytes are stored as soon as the file is chosen; decoding the preview runs afterwards, so
  // the wait below is needed before the size label can be checked.
  EXPECT_EQ(image().image_data->size(), std::size_t(png.size()));
  ASSERT_TRUE(waitFor([&] { return !editor->decoding(); }));
  EXPECT_EQ(editor->originalLabel()->text(), "Original: " + isolated("120 × 80 px"));
  EXPECT_FALSE(editor->banner()->isShown());
  EXPECT_FALSE(image().width.has_value());  // choosing a file does not size the image

  // A PNG whose body is broken passes the signature check: its bytes stay, the preview goes.
  QByteArray broken = png.left(40);
  services->files["/p/broken.png"] = broken;
  editor->chooseFile("/p/broken.png");
  ASSERT_TRUE(waitFor([&] { return !editor->decoding(); }));
  EXPECT_EQ(editor->banner()->text(),
            "Failed to decode image file. The file may be corrupted or in an unsupported format.");
  EXPECT_EQ(image().image_data->size(), 40u);
  // After a failed decode the truncated bytes stay in the document, but the preview is hidden.
  EXPECT_FALSE(editor->previewLabel()->isVisible());
}

TEST_F(ImageEditorTest, SizeFieldsApplyAtOnceAndHoldTheirRange) {
  QLineEdit* width = editor->widthField();
  width->setFocus();
  // Each keystroke applies: 3, then 30, then 300, and the last is held to 210 with a message.
  QTest::keyClicks(width, "300");
  EXPECT_EQ(image().width, 210.0);
  EXPECT_EQ(editor->widthMessage()->text(), "Value must be between 0 and 210mm. Clamped to 210mm.");
  // keyClicks sends to the height field directly, so it needs no focus first.
  QTest::keyClicks(editor->heightField(), "40");
  EXPECT_EQ(image().height, 40.0);
  EXPECT_FALSE(editor->heightMessage()->isShown());
  // A non-number is refused with a message, and the height stays 40.
  paste(editor->heightField(), "abc");
  EXPECT_EQ(editor->heightMessage()->text(), "Value must be a number");
  EXPECT_EQ(image().height, 40.0);
  width->selectAll();
  QTest::keyClick(width, Qt::Key_Backspace);
  editor->heightField()->selectAll();
  QTest::keyClick(editor->heightField(), Qt::Key_Backspace);
  // Emptying a field clears its value to none, which the placeholder shows as "Auto".
  EXPECT_FALSE(image().width.has_value());
  EXPECT_FALSE(image().height.has_value());
  EXPECT_EQ(width->placeholderText(), "Auto");
  // Zero is accepted, so the lower bound is inclusive.
  paste(width, "0");
  EXPECT_EQ(image().width, 0.0);
}

// ---- watermark editor -----------------------------------------------------------------------------

TEST_F(EditorTest, WatermarkEditorKeepsItsValuesAcrossTickingAndFollowsUndo) {
  // Ticking the box creates a watermark with defaults: "DRAFT" at 48pt.
  WatermarkEditor editor(*shell, *i18n);
  editor.show();
  QApplication::setActiveWindow(&editor);
  EXPECT_FALSE(editor.enableBox()->isChecked());
  EXPECT_FALSE(shell->document().watermark.has_value());
  editor.enableBox()->click();
  ASSERT_TRUE(shell->document().watermark.has_value());
  EXPECT_EQ(shell->document().watermark->text, "DRAFT");
  EXPECT_EQ(shell->document().watermark->font_size, 48);

  editor.textField()->setFocus();
  editor.textField()->selectAll();
  // The text applies on each keystroke.
  QTest::keyClicks(editor.textField(), "COPY");
  EXPECT_EQ(shell->document().watermark->text, "COPY");

  QLineEdit* size = editor.fontSizeField();
  size->setFocus();
  size->selectAll();
  QTest::keyClick(size, Qt::Key_Backspace);  // an emptied field counts as 0
  // 0 is below the minimum of 12, so 12 is stored and the note says so.
  EXPECT_EQ(shell->document().watermark->font_size, 12);
  EXPECT_EQ(editor.sizeNote()->text(), "Value clamped to " + isolated("12pt"));
  // 1, then 10, then 100: the first two are held to 12, and the last is in range, so the note
  // hides.
  QTest::keyClicks(size, "100");
  EXPECT_EQ(shell->document().watermark->font_size, 100);
  EXPECT_FALSE(editor.sizeNote()->isShown());
  QTest::keyClicks(size, "0");  // 1000
  EXPECT_EQ(shell->document().watermark->font_size, 120);

  QLineEdit* opacity = editor.opacityField();
  opacity->setFocus();
  opacity->selectAll();
  // In percent, the unit its label shows.
  QTest::keyClicks(opacity, "30");
  // 30 in the field is stored as the fraction 0.3.
  EXPECT_DOUBLE_EQ(shell->document().watermark->opacity, 0.3);
  EXPECT_FALSE(editor.opacityNote()->isShown());
  QTest::keyClick(opacity, Qt::Key_Backspace);
  QTest::keyClick(opacity, Qt::Key_Backspace);
  // The two backspaces empty the field; 150 percent is then held to 1.0, shown as 100%.
  QTest::keyClicks(opacity, "150");
  EXPECT_EQ(shell->document().watermark->opacity, 1);
  EXPECT_EQ(editor.opacityNote()->text(), "Value clamped to " + isolated("100%"));
  // A non-number is refused with a message, and opacity stays 1.
  paste(opacity, "half");
  EXPECT_EQ(editor.opacityNote()->text(), "Opacity must be a number");
  EXPECT_EQ(shell->document().watermark->opacity, 1);

  // The slider writes the angle directly.
  editor.angleSlider()->setValue(90);
  EXPECT_EQ(shell->document().watermark->angle, 90);

  // Unticking removes the watermark from the document, and ticking again brings back every value
  // set before, not the defaults.
  editor.enableBox()->click();
  EXPECT_FALSE(shell->document().watermark.has_value());
  editor.enableBox()->click();
  ASSERT_TRUE(shell->document().watermark.has_value());
  const doc::Watermark restored = *shell->document().watermark;
  EXPECT_EQ(restored.text, "COPY");
  EXPECT_EQ(restored.font_size, 120);
  EXPECT_EQ(restored.opacity, 1);
  EXPECT_EQ(restored.angle, 90);

  // From outside: undo takes the editor along without passing anything back.
  const std::size_t steps = shell->history().size();
  // Undo and redo change the checkbox and fields, and the history size is unchanged, so the editor
  // writes nothing back while following.
  shell->undo();
  EXPECT_FALSE(editor.enableBox()->isChecked());
  shell->redo();
  EXPECT_TRUE(editor.enableBox()->isChecked());
  EXPECT_EQ(editor.textField()->text(), "COPY");
  EXPECT_EQ(shell->history().size(), steps);
}

TEST_F(EditorTest, PositionInputPastesAndStepsAndIgnoresText) {
  // Bounds are X from 0 to 170 and Y from 0 to 257, and the position starts at x 10, y 20.
  PositionInput input;
  input.setBounds({0, 170, 0, 257});
  input.setPosition({10, 20});
  QApplication::setActiveWindow(&input);
  std::vector<std::pair<doc::Position, bool>> seen;
  QObject::connect(&input, &PositionInput::positionChanged,
                   [&](const doc::Position& p, bool clamped) { seen.push_back({p, clamped}); });
  input.show();
  // A paste commits at once and emits one change with the other coordinate untouched.
  paste(input.xField(), "42.5");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first.x, 42.5);
  EXPECT_EQ(seen[0].first.y, 20);
  // A non-number is ignored: nothing is emitted.
  paste(input.yField(), "north");
  EXPECT_EQ(seen.size(), 1u);
  // Y runs down from the content area's top: 257 - 20 = 237.0 shown; a step down the page lowers
  // the stored height above the bottom edge.
  EXPECT_EQ(input.yField()->text(), "237.0");
  // Up raises the shown value by 0.1, to 237.1, which moves the element down the page: the stored
  // y drops from 20 to 19.9.
  QTest::keyClick(input.yField(), Qt::Key_Up);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[1].first.y, 19.9, 1e-9);
  // A shown -4 is held to a shown 0, which is stored as 257 - 0 = 257 and flagged as clamped.
  typeAndLeave(input.yField(), "-4");  // above the top: held to the content area
  EXPECT_EQ(seen.back().first.y, 257);
  EXPECT_TRUE(seen.back().second);

  // One decimal shown; leaving a field as shown moves nothing.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // 10.04 shows as 10.0; 257 - 20.04 = 236.96 shows as 237.0.
  input.setPosition({10.04, 20.04});
  EXPECT_EQ(input.xField()->text(), "10.0");
  EXPECT_EQ(input.yField()->text(), "237.0");
  const std::size_t before = seen.size();
  typeAndLeave(input.yField(), "237.0");
  typeAndLeave(input.xField(), "10.0");
  // Leaving with the text as shown emits nothing, so the hidden 0.04 is not rounded away.
  EXPECT_EQ(seen.size(), before);
  // An element's height: Y is its top edge.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // With a height of 30, the shown Y is the top edge: 257 - 20.04 - 30 = 206.96, which shows as
  // 207.0.
  input.setElementHeight(30);
  EXPECT_EQ(input.yField()->text(), "207.0");
  typeAndLeave(input.yField(), "100");
  // Typing 100 stores 257 - 100 - 30 = 127.
  EXPECT_NEAR(seen.back().first.y, 127, 1e-9);
}

// ---- layout -------------------------------------------------------------------------------------

TEST_F(EditorTest, EditorsFitTheDefaultSidebarWidth) {
  // 250 px sidebar less the section padding, the scroll bar and the resize handle.
  constexpr int COLUMN = 190;
  // The real style sheet is applied because its padding and fonts change the minimum widths
  // measured below.
  app().setStyleSheet(buildStyleSheet(lightPalette()));
  doc::TemplateDocument page = doc::initialDocument();
  // Each element is pushed default-built and then filled in; the copy gives a second code with the
  // same logo, so the editors have two codes and two texts to show.
  page.qrCodeElements.push_back({});
  page.qrCodeElements.back().options.data = "https://example.org";
  page.qrCodeElements.back().options.logo_data = shareBytes(picture(32, 32, "PNG"));
  page.qrCodeElements.push_back(page.qrCodeElements.back());
  page.textElements.push_back(textElement("Hello"));
  page.textElements.push_back(textElement("Hello again"));
  shell->replaceDocument(page);
  shell->selectQR(0);
  QRCodeEditor qr(*shell, *i18n);
  TextEditor text(*shell, *i18n);
  ImageEditor image(*shell, *i18n);
  WatermarkEditor watermark(*shell, *i18n);
  watermark.enableBox()->setChecked(true);
  ColorPicker picker(ColorKind::Text);
  for (QWidget* w : std::initializer_list<QWidget*>{&qr, &text, &image, &watermark, &picker}) {
    // Every child is polished so style sheet sizes are in force before minimumSizeHint is read.
    w->ensurePolished();
    for (QWidget* child : w->findChildren<QWidget*>()) child->ensurePolished();
    EXPECT_LE(w->minimumSizeHint().width(), COLUMN) << w->objectName().toStdString();
  }
  // The style sheet is cleared so later cases measure unstyled widgets.
  app().setStyleSheet(QString());
}

// ---- the element list's scan warning ----------------------------------------------------------------

TEST_F(EditorTest, ElementListCarriesTheScanWarningOfACode) {
  doc::TemplateDocument page = doc::initialDocument();
  page.qrCodeElements.push_back({});
  page.qrCodeElements.back().id = "qr-a";
  page.qrCodeElements.back().options.data = "first";
  page.qrCodeElements.push_back({});
  page.qrCodeElements.back().id = "qr-b";
  page.qrCodeElements.back().options.data = "second";
  shell->replaceDocument(page);
  ElementList list(*shell, *i18n);
  const QString warning = "Will not scan when printed: the logo covers too much for level L";
  // Warnings are set by element id, not by row.
  list.setEntryWarning("qr-b", warning);
  EXPECT_FALSE(list.entry(0)->text().startsWith(QStringLiteral("\u26A0")));
  EXPECT_TRUE(list.entry(1)->text().startsWith(QStringLiteral("\u26A0")));
  // The warning is also the accessible description, and it ends the tooltip.
  EXPECT_EQ(list.entry(1)->accessibleDescription(), warning);
  EXPECT_TRUE(list.entry(1)->toolTip().endsWith(warning));
  // The mark follows the code, not the row: the first code deleted, it is still on "second".
  doc::TemplateDocument next = shell->document();
  // Deleting the first code and adding a text moves qr-b to row 0, and its warning moves with it.
  next.qrCodeElements.erase(next.qrCodeElements.begin());
  next.textElements.push_back(textElement("note"));
  shell->replaceDocument(next);
  EXPECT_EQ(list.entryWarning(0), warning);
  EXPECT_TRUE(list.entry(0)->text().startsWith(QStringLiteral("\u26A0")));
  // The new text in row 1 carries no warning.
  EXPECT_EQ(list.entryWarning(1), "");
  // An empty string removes the warning, the ⚠ prefix and the accessible description.
  list.setEntryWarning("qr-b", QString());
  EXPECT_FALSE(list.entry(0)->text().startsWith(QStringLiteral("\u26A0")));
  EXPECT_EQ(list.entry(0)->accessibleDescription(), "");
}

TEST_F(EditorTest, ScanVerdictMarksFollowTheDocument) {
  // Without scan verdicts this case is skipped rather than failed.
  if (!scanVerdictAvailable()) GTEST_SKIP() << "this build has no scan verdict yet (it comes with the QR scan work)";
  doc::TemplateDocument page = doc::initialDocument();
  doc::QRCodeElement good;
  good.id = "qr-good";
  good.options.data = "https://example.org/letters";
  good.options.error_correction = doc::QrLevel::L;
  doc::QRCodeElement covered = good;
  covered.id = "qr-covered";
  // A solid 200 × 200 logo is encoded to PNG in memory and covers 0.3 of the code, at the lowest
  // error-correction level.
  QImage logo(200, 200, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 30));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  covered.options.logo_data = shareBytes(png);
  covered.options.logo_size_ratio = 0.3;
  good.position = {0, 0};
  covered.position = {100, 150};  // apart: each is judged where it stands
  page.qrCodeElements = {good, covered};
  shell->replaceDocument(page);
  ElementList list(*shell, *i18n);
  ScanVerdictMarks marks(*shell, *i18n, list);
  // The spy is created before waiting so no updated signal is missed.
  QSignalSpy updated(&marks, &ScanVerdictMarks::updated);
  // Verdicts arrive asynchronously: wait up to 15 s for at least one update with nothing left
  // pending.
  ASSERT_TRUE(waitFor([&] { return !updated.isEmpty() && marks.pending() == 0; }, 15000));
  EXPECT_EQ(list.entryWarning(0), "");
  EXPECT_EQ(list.entryWarning(1), "Will not scan when printed: the logo covers too much for level L");

  // A large text printed across the good code: the mark judges the code where it stands.
  doc::TextElement across = textElement("WWWWWWWW");
  // A 96pt bold text placed at {0, 20} overlaps the good code at {0, 0}.
  across.font = "HelveticaBold";
  across.font_size = 96;
  across.position = {0, 20};
  page.textElements.push_back(across);
  // The spy is cleared first, so an earlier update cannot end the wait.
  updated.clear();
  shell->replaceDocument(page);
  ASSERT_TRUE(waitFor([&] { return !updated.isEmpty() && marks.pending() == 0; }, 15000));
  EXPECT_EQ(list.entryWarning(0), "Will not scan when printed: something printed over it hides its modules");
}
