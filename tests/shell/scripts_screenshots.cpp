// Writes pictures of the main window holding the sample sentence of every interface language
// (and Greek, Hebrew, Vietnamese and emoji), and of the text editor showing that a text has
// characters no font can print; in the light and dark themes and in Arabic:
//   scripts_screenshots <output folder>
// The window, the shell and the engine are the program's own; run under Xvfb with a window manager.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <cstdio>

#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/sidebars/widgets/sidebars.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

// Each sample sentence paired with the font its text element uses. The last one holds a
// private-use character and the highest code point, and it is the text the window selects, so the
// editor shows its print warning.
const std::pair<const char*, const char*> SENTENCES[] = {
    {"Dear friend, thank you for the letter.", "Open Sans"},
    {"Grüße aus München – schöne Straße!", "Lora"},
    {"Ça me plaît : où êtes-vous, Chloé ?", "TimesRoman"},
    {"¿Qué tal? Mañana, señor Muñoz.", "Helvetica"},
    {"Hyvää päivää, Åland ja Öljymäki.", "Roboto"},
    {"Hej! Räksmörgås på Östermalm.", "Merriweather"},
    {"Zażółć gęślą jaźń, Łódź.", "Helvetica"},
    {"Привет, мир! Съешь ещё этих булок.", "Playfair Display"},
    {"こんにちは、世界。お手紙ありがとう。", "Open Sans"},
    {"السلام عليكم، شكراً على الرسالة", "Lora"},
    {"Γειά σου κόσμε! Καλημέρα.", "TimesRoman"},
    {"שלום עולם, תודה על המכתב", "Open Sans"},
    {"Tiếng Việt: Nguyễn Thị Hạnh, cảm ơn.", "Lora"},
    {"Emoji 😀 👍🏽 ❤️ 🇫🇮 👨‍👩‍👧 ✉", "Helvetica"},
    {"Private \uE000 and \U0010FFFF cannot print", "Open Sans"},
};

// Starts from the initial document and stacks the sentences 15 mm apart, downward from y = 236,
// with ids text-1, text-2 and so on. The fifteenth sentence sits at 236 - 14 × 15 = 26.
doc::TemplateDocument samplePage() {
  doc::TemplateDocument page = doc::initialDocument();
  double y = 236;
  int n = 0;
  for (const auto& [text, font] : SENTENCES) {
    doc::TextElement t;
    t.id = "text-" + std::to_string(++n);
    t.text = text;
    t.font = font;
    t.font_size = 14;
    t.color = {30, 30, 50};
    t.position = {6, y};
    y -= 15;
    page.textElements.push_back(t);
  }
  // A watermark in Cyrillic with a check mark, so the picture also shows the watermark drawn in a
  // non-Latin script.
  page.watermark = doc::Watermark{"Черновик ✓", 60, {128, 128, 128}, 0.25, 30};
  return page;
}

// Keeps handling events for ms milliseconds, in slices of at most 20 ms, so that layout, fonts and
// the theme are painted before a grab.
void settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Prints the path of every file written, so the run lists its output. When the image cannot be
// written it prints nothing and returns false.
bool save(const QImage& image, const QString& file) {
  if (!image.save(file)) return false;
  std::printf("%s\n", qPrintable(file));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The output folder is the first argument, or docs/screenshots when none is given; mkpath also
  // creates any missing parent folders.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  QDir().mkpath(out);

  MemoryPreferenceStore store;
  I18n i18n(store);
  i18n.initI18n({"en"});
  setI18n(&i18n);
  installLanguageLayout(app, i18n);
  InterfacePreferences preferences(app, store);
  QCoreApplication::processEvents();

  struct Variant {
    const char* name;
    ThemePreference theme;
    const char* language;
  };
  // Three runs: light and dark in English, and light in Arabic for the right-to-left layout.
  const Variant variants[] = {{"light", ThemePreference::Light, "en"},
                              {"dark", ThemePreference::Dark, "en"},
                              {"arabic", ThemePreference::Light, "ar"}};
  int written = 0;
  for (const Variant& v : variants) {
    // The language is switched before this variant's shell and window are built.
    i18n.changeLanguage(QString::fromLatin1(v.language));
    // A fresh shell and window for each variant, destroyed at the end of the iteration.
    Shell shell;
    MainWindow window(shell, i18n, preferences);
    MainView* view = window.showMainView();
    installEditors(*view, shell, i18n);
    preferences.headerShown();
    preferences.theme().setPreference(v.theme);
    shell.replaceDocument(samplePage());
    // Selecting the last text opens the text editor on the sentence that cannot print.
    shell.selectText(int(std::size(SENTENCES)) - 1);
    window.resize(1400, 1000);
    window.show();
    settle(1500);
    written += save(window.grab().toImage(), QStringLiteral("%1/scripts-window-%2.png").arg(out, QString::fromLatin1(v.name)));
    // Only when the properties panel holds a TextEditor for texts. Otherwise only the window
    // picture is written, and the total stays below six.
    if (auto* text = qobject_cast<TextEditor*>(view->properties()->editor(ElementKind::Text))) {
      // Grabs at least the layout's preferred height, so an editor shorter than its content is
      // still captured whole.
      const int height = std::max(text->height(), text->layout()->sizeHint().height());
      written += save(text->grab(QRect(0, 0, text->width(), height)).toImage(),
                      QStringLiteral("%1/scripts-text-editor-%2.png").arg(out, QString::fromLatin1(v.name)));
      // Reports on standard output whether the print warning is visible, and its text.
      std::printf("warning shown: %d \"%s\"\n", int(text->printWarning()->isVisible()),
                  qPrintable(text->printWarning()->text()));
    }
  }
  // Two pictures for each of the three variants: the exit code is 0 only when all six were
  // written.
  return written == 6 ? 0 : 1;
}
