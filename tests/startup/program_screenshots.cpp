// Not a test: pictures of the launch sequence taken from the program's own application object:
//   program_screenshots DIR [--dark] [--pick CODE] [--suffix NAME]
// It runs with a private settings folder, so the user's choices are neither read nor changed.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/startup/about_dialog.h"
#include "ui/startup/language_selection_dialog.h"
#include "ui/startup/splash_screen.h"
#include "ui/startup/start_screen.h"
#include "ui/startup/startup_flow.h"

using namespace linewright;

// Drives the real application object through its launch sequence and saves a PNG of the main
// window at each stage, then quits. A 20 ms timer polls the startup flow's state and steps through
// a numbered stage list. Each stage waits for a flag or a delay, may take a picture, and then
// advances with next(), which records the time the stage began. With --start-screen-only the list
// starts at the wait for the language dialog and ends after the start-screen picture.
int main(int argc, char** argv) {
  QTemporaryDir home;
  // Set before the QApplication exists, so every settings, data and cache path the program looks
  // up falls under the temporary folder.
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
  QApplication::setApplicationName(QStringLiteral("Linewright"));
  QApplication::setOrganizationName(QStringLiteral("Linewright"));
  QApplication qtApp(argc, argv);
  const QStringList args = QApplication::arguments();
  const QString dir = args.value(1, QStringLiteral("docs/screenshots"));
  const bool dark = args.contains(QStringLiteral("--dark"));
  // indexOf gives -1 when the option is absent, and index 0 is the program itself, so only a later
  // position counts; a --pick with nothing after it yields an empty code that matches no button.
  const int pickAt = int(args.indexOf(QStringLiteral("--pick")));
  const QString pick = pickAt > 0 ? args.value(pickAt + 1) : QStringLiteral("en");
  const int suffixAt = int(args.indexOf(QStringLiteral("--suffix")));
  const QString suffix = suffixAt > 0 ? args.value(suffixAt + 1) : (dark ? QStringLiteral("dark") : QStringLiteral("light"));
  const bool onlyStartScreen = args.contains(QStringLiteral("--start-screen-only"));
  QDir().mkpath(dir);

  app::Application application(qtApp);
  // The screens follow the system's appearance until the main window's header first shows.
  application.preferences().theme().setSystemDark(dark);
  ui::MainWindow& window = application.window();
  auto shot = [&](const QString& name) {
    // With --dark and no --suffix, the splash picture is named startup-splash-dark.png.
    const QString path = QDir(dir).filePath(QStringLiteral("startup-%1-%2.png").arg(name, suffix));
    window.grab().save(path);
    std::printf("wrote %s\n", qPrintable(path));
  };

  application.start(QString());
  ui::StartupFlow& flow = *application.startup();
  // When only the start screen is wanted, the wait begins at stage 3; the splash and video still
  // run but are not photographed.
  int stage = onlyStartScreen ? 3 : 0;
  qint64 stageAt = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const qint64 now = elapsed.elapsed();
    auto next = [&] {
      ++stage;
      stageAt = now;
    };
    switch (stage) {
      case 0: if (flow.loading() && flow.splash()->progress() >= 55) { shot("splash"); next(); } break;
      case 1: if (flow.launchAnimation()) next(); break;
      // stageAt was set when stage 1 saw the animation start, so the picture is taken about 5.2 s
      // into the video.
      case 2: if (now - stageAt > 5200) { shot("video"); next(); } break;
      case 3: if (flow.languageDialog()) next(); break;
      // This 600 ms pause lets the dialog settle before the picture is taken; in start-screen-only
      // mode the wait happens but no picture is saved.
      case 4: if (now - stageAt > 600) { if (!onlyStartScreen) shot("language-dialog"); next(); } break;
      case 5:
        for (QPushButton* b : flow.languageDialogWidget()->buttons()) {
          if (b->property("languageCode").toString() == pick) b->click();
        }
        // next() runs even when no button's code matches, so the following stage then waits on a
        // start screen that may never appear.
        next();
        break;
      case 6:
        if (now - stageAt > 700) {
          shot("start-screen");
          if (onlyStartScreen) {
            QCoreApplication::exit(0);
            return;
          }
          flow.startScreenWidget()->aboutButton()->click();
          next();
        }
        break;
      case 7: if (now - stageAt > 700) { shot("about"); next(); } break;
      case 8: QCoreApplication::exit(0); break;
    }
  });
  poll.start(20);
  return QApplication::exec();
}
