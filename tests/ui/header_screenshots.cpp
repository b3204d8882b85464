// Writes a picture of each header settings control in the light and dark themes and in Arabic:
//   header_screenshots <output folder>
// Run offscreen (QT_QPA_PLATFORM=offscreen); the pictures are kept under docs/screenshots/.

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPixmap>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/header/language_switcher.h"
#include "ui/header/performance_mode_toggle.h"
#include "ui/header/sound_toggle.h"
#include "ui/header/theme_toggle.h"
#include "ui/theme/widgets/theme_applier.h"

using namespace linewright::ui;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // With no argument the pictures go to docs/screenshots relative to the working directory; mkpath
  // also creates missing parent folders, and if it fails the saves below fail and the exit code
  // becomes 1.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  QDir().mkpath(out);

  // One store backs the language and all three settings, so a choice made through any control is
  // written to the same place the others read from.
  MemoryPreferenceStore store;
  I18n i18n(store);
  // Only "en" is passed as the system language list, so the starting language does not depend on
  // the locale of the machine running the program.
  i18n.initI18n({"en"});
  installLanguageLayout(app, i18n);
  // The second argument is the system-dark flag, fixed to false here. activate() then applies the
  // stored preference, which the theme tests show can differ from the system-based theme used
  // before it.
  ThemeSetting theme(store, false);
  theme.activate();
  PerformanceSetting performance(store, false);
  SoundSetting sound(store);

  using Make = std::function<QWidget*(QWidget*)>;
  // Each factory builds its control as a child of the frame it is given. The lambdas capture the
  // settings by reference, which works because those objects live until main returns.
  const std::vector<std::pair<QString, Make>> controls = {
      {"language-switcher", [&](QWidget* p) { return new LanguageSwitcher(i18n, p); }},
      {"performance-mode-toggle", [&](QWidget* p) { return new PerformanceModeToggle(performance, i18n, p); }},
      {"theme-toggle", [&](QWidget* p) { return new ThemeToggle(theme, i18n, p); }},
      {"sound-toggle", [&](QWidget* p) { return new SoundToggle(sound, i18n, p); }},
  };
  struct Variant {
    QString name;
    ResolvedTheme theme;
    QString language;
  };
  // The Arabic variant keeps the light theme, so it differs from the first picture only in
  // language and layout direction.
  const Variant variants[] = {{"light", ResolvedTheme::Light, "en"},
                              {"dark", ResolvedTheme::Dark, "en"},
                              {"arabic", ResolvedTheme::Light, "ar"}};
  int written = 0;
  for (const Variant& v : variants) {
    // Language and theme are set before any control of the variant is built, so each new control
    // starts in that state.
    i18n.changeLanguage(v.language);
    applyTheme(app, v.theme);
    for (const auto& [name, make] : controls) {
      // The unique_ptr deletes the frame at the end of each iteration, and Qt's parent ownership
      // deletes the control and layout with it.
      auto frame = std::make_unique<QWidget>();
      frame->setAutoFillBackground(true);
      // The role property together with WA_StyledBackground lets style sheet rules keyed on that
      // property paint the frame's own background behind the control.
      frame->setProperty("role", "sidebar");
      frame->setAttribute(Qt::WA_StyledBackground, true);
      auto* layout = new QHBoxLayout(frame.get());
      layout->setContentsMargins(16, 12, 16, 12);
      QWidget* control = make(frame.get());
      layout->addWidget(control);
      frame->setFocusPolicy(Qt::StrongFocus);  // keep the focus frame off the control in the picture
      frame->adjustSize();
      frame->show();
      // setFocus is called after show() because focus is only given to a widget that is visible.
      frame->setFocus();
      // Pending show, polish and layout events are handled here so grab() captures the finished
      // widget.
      QApplication::processEvents();
      // For example, with out "shots", control "theme-toggle" and variant "dark" this gives
      // shots/header-theme-toggle-dark.png.
      const QString file = QStringLiteral("%1/header-%2-%3.png").arg(out, name, v.name);
      if (frame->grab().save(file)) {
        ++written;
        std::printf("%s\n", qPrintable(file));
      }
    }
  }
  // 12 is 4 controls times 3 variants, so any single failed save makes the exit code 1.
  return written == 12 ? 0 : 1;
}
