// The whole window in a language other than English: every text, tooltip and accessible name it
// shows is that language's (brand names, format names and unit symbols aside), the deletion and
// Load Template questions included, which in Arabic start at the right edge; numbers with their
// units keep their order inside right-to-left text.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include "document/template_document.h"
#include "tests/editors/editors_test_support.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/document_flows/document_flows.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/languages.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/sidebars/widgets/sidebars.h"

using namespace linewright::ui;
using namespace linewright::ui::testing;
namespace doc = linewright::document;

namespace {

// Latin words a text in Japanese, Arabic or Russian may carry: the product's and the edition's
// names, formats, standards, systems and stores, key names, the colour field's pattern, unit symbols
// and the Swedish main site's label, which names its language in Swedish ("Svenska") everywhere.
const QSet<QString> LATIN_WORDS_ALLOWED = {
    "Linewright", "Brisk", "Edition", "QR",     "PDF",  "PNG", "JPEG",  "URL",    "WCAG", "AA",     "AAA",
    "Ctrl",       "Cmd",   "Esc",     "RRGGBB", "HEX",  "KB",  "px",    "pt",     "mm",   "ARM",    "Linux",
    "Ko",         "fi",    "Android", "iPhone", "iPad", "App", "Store", "Google", "Play", "Svenska"};

// The Latin words of `text` that are none of the allowed ones (web addresses and "#1a2b3c"
// colour values aside).
QStringList strayLatinWords(QString text) {
  static const QRegularExpression address(QStringLiteral("https?://\\S+"));
  static const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{6}"));
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  text.remove(address);
  text.remove(colour);
  QStringList stray;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured();
    if (!LATIN_WORDS_ALLOWED.contains(w)) stray << w;
  }
  return stray;
}

// A text a widget shows or announces, and where it comes from ("QLabel zoomLabel text").
struct ShownText {
  QString where;
  QString text;
};

// Every text the widgets under `root` show or announce.
std::vector<ShownText> shownTexts(QWidget* root) {
  std::vector<ShownText> texts;
  auto take = [&](QWidget* w, const char* what, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    texts.push_back(
        {QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' + QString::fromLatin1(what),
         text});
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    // The font list names the fonts, and fields hold the document's own values.
    if (w->objectName() == QLatin1String("fontList") ||
        (w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("fontList")))
      continue;
    take(w, "toolTip", w->toolTip());
    take(w, "name", w->accessibleName());
    take(w, "description", w->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(w)) take(w, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) take(w, "text", button->text());
    if (auto* field = qobject_cast<QLineEdit*>(w)) take(w, "placeholder", field->placeholderText());
    if (auto* field = qobject_cast<QPlainTextEdit*>(w)) take(w, "placeholder", field->placeholderText());
    if (auto* box = qobject_cast<QComboBox*>(w)) take(w, "current", box->currentText());
  }
  return texts;
}

// The columns of `label` that hold ink, as drawn: first and last.
std::pair<int, int> inkColumns(QLabel* label) {
  const QImage image = label->grab().toImage();
  const QRgb background = image.pixel(0, 0);
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, last};
}

class WindowLanguageTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (!preferences) preferences = new InterfacePreferences(app(), *store);
    window = std::make_unique<MainWindow>(*shell, *i18n, *preferences);
    preferences->headerShown();
    view = window->showMainView();
    installEditors(*view, *shell, *i18n);
    flows = std::make_unique<DocumentFlows>(*shell, QString());
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    flows.reset();
    window.reset();
    i18n->changeLanguage(QStringLiteral("en"));
    EditorTest::TearDown();
  }

  // A page with one element of each kind and a watermark; its own texts hold no Latin letters.
  void fillPage() {
    doc::TemplateDocument page = doc::initialDocument();
    page.qrCodeElements.push_back({});
    page.qrCodeElements.back().id = "qr-1";
    page.qrCodeElements.back().options.data = "1234567890";
    doc::TextElement text;
    text.id = "text-1";
    text.text = "12345";
    text.position = {10, 10};
    page.textElements.push_back(text);
    doc::ImageElement image;
    image.id = "image-1";
    image.image_data = shareBytes(picture(64, 48, "PNG"));
    image.position = {10, 60};
    page.imageElements.push_back(image);
    page.watermark = doc::Watermark{"12345", 48, {128, 128, 128}, 0.3, 45};
    shell->replaceDocument(page);
  }

  static inline InterfacePreferences* preferences = nullptr;
  std::unique_ptr<MainWindow> window;
  MainView* view = nullptr;
  std::unique_ptr<DocumentFlows> flows;
};

TEST(BidiIsolation, ANumberWithItsUnitKeepsItsOrderInRightToLeftText) {
  app();
  // Where the glyph of character `c` lands, left to right, when `text` is laid out as a
  // right-to-left paragraph.
  auto xOf = [](const QString& text, QChar c) {
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns(int(text.indexOf(c)), 1);
    return runs.isEmpty() || runs.front().positions().isEmpty() ? -1.0 : runs.front().positions().front().x();
  };
  const QString plain = QStringLiteral("(15 KB)");
  EXPECT_GT(xOf(plain, u'1'), xOf(plain, u'K')) << "without isolation it reads (KB 15)";
  const QString isolated = QStringLiteral("(") + isolate(QStringLiteral("15 KB")) + QStringLiteral(")");
  EXPECT_LT(xOf(isolated, u'1'), xOf(isolated, u'5'));
  EXPECT_LT(xOf(isolated, u'5'), xOf(isolated, u'K'));
  EXPECT_LT(xOf(isolated, u'K'), xOf(isolated, u'B'));
  EXPECT_EQ(isolate(QString()), QString());
}

TEST_F(WindowLanguageTest, EveryTextOfTheWindowIsInTheInterfaceLanguage) {
  fillPage();
  for (const char* code : {"ja", "ar", "ru"}) {
    i18n->changeLanguage(QString::fromLatin1(code));
    for (const ElementKind kind : {ElementKind::Qr, ElementKind::Text, ElementKind::Image, ElementKind::None}) {
      if (kind == ElementKind::Qr) shell->selectQR(0);
      if (kind == ElementKind::Text) shell->selectText(0);
      if (kind == ElementKind::Image) shell->selectImage(0);
      if (kind == ElementKind::None) shell->clearSelection();
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      QStringList stray;
      QSet<QString> seen;
      for (const ShownText& shown : shownTexts(window.get())) {
        seen.insert(shown.text);
        if (!strayLatinWords(shown.text).isEmpty()) stray << shown.where + ": " + shown.text;
      }
      // The walk reaches the header, the zoom bar and the editors' colour pickers.
      for (const char* key : {"header.supportUs", "canvas.zoomReset", "colorPicker.colorWheel", "skipLinks.canvas"}) {
        EXPECT_TRUE(seen.contains(i18n->t(QString::fromLatin1(key)))) << code << " " << key;
      }
      // The page's own accessibility: its name, its elements and the selected element's handle.
      QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view->canvas());
      ASSERT_NE(page, nullptr);
      for (int i = -1; i < page->childCount(); ++i) {
        const QString name = (i < 0 ? page : page->child(i))->text(QAccessible::Name);
        if (!strayLatinWords(name).isEmpty()) stray << "canvas: " + name;
      }
      EXPECT_TRUE(stray.isEmpty()) << code << " with selection " << int(kind) << ":\n"
                                   << stray.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST_F(WindowLanguageTest, DeletionAndLoadTemplateQuestionsAreInTheLanguageAndStartAtItsStartEdge) {
  fillPage();
  struct Case {
    const char* language;
    const char* deleteTitle;
    const char* loadTitle;
    const char* load;
    bool rightToLeft;
  } cases[] = {
      {"ar", "حذف رمز QR", "تحميل قالب", "تحميل", true},
      {"ja", "QRコードを削除", "テンプレートを読み込む", "読み込む", false},
      {"en", "Delete QR Code", "Load Template", "Load", false},
  };
  ConfirmationDialog* dialog = view->confirmationDialog();
  for (const Case& c : cases) {
    i18n->changeLanguage(QString::fromLatin1(c.language));
    QApplication::processEvents();
    auto check = [&](const char* title) {
      ASSERT_TRUE(dialog->isVisible()) << c.language;
      EXPECT_EQ(dialog->titleLabel()->text(), QString::fromUtf8(title)) << c.language;
      for (QWidget* w :
           {static_cast<QWidget*>(dialog->titleLabel()), static_cast<QWidget*>(dialog->messageLabel()),
            static_cast<QWidget*>(dialog->confirmButton()), static_cast<QWidget*>(dialog->cancelButton())}) {
        for (const ShownText& shown : shownTexts(w)) {
          if (QLatin1String(c.language) == QLatin1String("en")) continue;
          EXPECT_TRUE(strayLatinWords(shown.text).isEmpty()) << c.language << " " << shown.text.toStdString();
        }
      }
      // The title and the message start at the start edge: the right one in Arabic. The short
      // title leaves the rest of its line empty at the other edge.
      for (QLabel* label : {dialog->titleLabel(), dialog->messageLabel()}) {
        const auto [first, last] = inkColumns(label);
        ASSERT_GE(last, first) << c.language;
        const int leftGap = first, rightGap = label->width() - 1 - last;
        const int startGap = c.rightToLeft ? rightGap : leftGap, endGap = c.rightToLeft ? leftGap : rightGap;
        EXPECT_LT(startGap, 12) << c.language << " " << label->text().toStdString();
        if (label == dialog->titleLabel()) EXPECT_GT(endGap, label->width() / 3) << c.language;
      }
    };
    shell->handleDeleteQR(0);
    QApplication::processEvents();
    check(c.deleteTitle);
    EXPECT_EQ(dialog->confirmButton()->text().isEmpty(), false);
    shell->cancelPending();
    flows->startOpenFlow();
    QApplication::processEvents();
    check(c.loadTitle);
    EXPECT_EQ(dialog->confirmButton()->text(), QString::fromUtf8(c.load)) << c.language;
    shell->cancelPending();
  }
}

}  // namespace

namespace {

// Widgets whose text does not fit: a label without word wrap or a button narrower than its text.
QStringList cutTexts(QWidget* root) {
  QStringList cut;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // Word-wrapped labels go on over more lines; a 1 px label is read by screen readers, not shown.
      if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull() || label->maximumWidth() <= 1)
        continue;
      const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + label->indent();
      if (needed > label->contentsRect().width() + 1)
        cut << QStringLiteral("label %1 (%2 of %3 px): %4")
                   .arg(label->objectName())
                   .arg(needed)
                   .arg(label->contentsRect().width())
                   .arg(label->text());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
      // The value in a field: the room inside its frame, padding and margins.
      if (field->text().isEmpty() || qobject_cast<QComboBox*>(field->parentWidget())) continue;
      QStyleOptionFrame option;
      option.initFrom(field);
      option.lineWidth =
          field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
      const QRect room =
          field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field) - field->textMargins();
      const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 4;  // the field's own 2 px each side
      if (needed > room.width())
        cut << QStringLiteral("field %1 (%2 of %3 px): %4")
                   .arg(field->objectName())
                   .arg(needed)
                   .arg(room.width())
                   .arg(field->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      // A button whose caption wraps needs its widest word across and the height of its lines.
      const bool wraps = button->hasHeightForWidth();
      const int needed = wraps ? button->minimumSizeHint().width() : button->sizeHint().width();
      const bool tallEnough = !wraps || button->height() >= button->heightForWidth(button->width()) - 1;
      if (needed > button->width() + 1 || !tallEnough) {
        cut << QStringLiteral("button %1 (%2 of %3 px): %4")
                   .arg(button->objectName())
                   .arg(needed)
                   .arg(button->width())
                   .arg(button->text());
      }
    }
  }
  return cut;
}

TEST_F(WindowLanguageTest, NothingIsCutAndNoSidebarScrollsSidewaysAt1200Pixels) {
  fillPage();
  for (const QString& code : supportedLanguages()) {
    i18n->changeLanguage(code);
    for (const ElementKind kind : {ElementKind::Qr, ElementKind::Text, ElementKind::Image}) {
      if (kind == ElementKind::Qr) shell->selectQR(0);
      if (kind == ElementKind::Text) shell->selectText(0);
      if (kind == ElementKind::Image) shell->selectImage(0);
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      for (QWidget* sidebar : {static_cast<QWidget*>(view->leftSidebar()), static_cast<QWidget*>(view->properties())}) {
        for (QScrollArea* scroll : sidebar->findChildren<QScrollArea*>()) {
          EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
              << code.toStdString() << " " << sidebar->objectName().toStdString() << " scrolls sideways by "
              << scroll->horizontalScrollBar()->maximum() << " px";
        }
        const QStringList cut = cutTexts(sidebar);
        EXPECT_TRUE(cut.isEmpty()) << code.toStdString() << " " << sidebar->objectName().toStdString() << ":\n"
                                   << cut.join(QLatin1Char('\n')).toStdString();
      }
    }
  }
}

}  // namespace
