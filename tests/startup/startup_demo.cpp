// Not a test: a 1200 x 800 main window with a placeholder in the middle that runs the start-up
// sequence, as the program will. Used for the screenshots and the first-frame benchmark.
//
//   startup_demo [--theme light|dark] [--language CODE] [--pick CODE] [--reduced-motion]
//                [--screenshots DIR --suffix NAME]   take the sequence's pictures, then quit
//                [--report-first-frame]              print ms from LINEWRIGHT_BENCH_T0 to the first splash frame

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "ui/i18n/i18n.h"
#include "ui/i18n/languages.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/startup/about_dialog.h"
#include "ui/startup/language_selection_dialog.h"
#include "ui/theme/widgets/logo.h"
#include "ui/startup/splash_screen.h"
#include "ui/startup/start_screen.h"
#include "ui/startup/startup_flow.h"
#include "ui/startup/window_fade.h"
#include "ui/theme/widgets/theme_applier.h"

using namespace linewright::ui;

namespace {

// Runs the startup sequence over a placeholder main window with in-memory preferences, and
// optionally captures pictures or times the first splash frame. Settings objects are built from
// command-line options and passed to the StartupFlow. The flow's finished signal applies the
// stored language and theme and fades in the placeholder. A flagsChanged handler prints each state
// change with its time since start. The --screenshots mode uses the same 20 ms stage poll as the
// program-level screenshot tool, and --report-first-frame quits from FirstPaint's callback.
qint64 monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Nanoseconds on CLOCK_MONOTONIC; an outside LINEWRIGHT_BENCH_T0 must be read from the same
  // clock for the subtraction below to give a real interval.
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Calls `then` once, right after `widget` has painted for the first time.
class FirstPaint : public QObject {
 public:
  // The filter object is parented to the widget, so it is destroyed with it.
  FirstPaint(QWidget* widget, std::function<void()> then) : QObject(widget), m_then(std::move(then)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_then) {
      // The callback is deferred to the event loop, so it runs after this paint has finished; the
      // filter returns false, so the paint itself still happens.
      QTimer::singleShot(0, this, [then = std::move(m_then)] { then(); });
      // A moved-from std::function is only valid in an unspecified state, so it is set empty
      // explicitly, and later paints skip the branch.
      m_then = nullptr;
    }
    return false;
  }

 private:
  std::function<void()> m_then;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser cli;
  // The suffix defaults to "light" whatever --theme says, so dark pictures need an explicit
  // --suffix.
  cli.addOptions({{"theme", "light or dark", "theme", "light"},
                  {"language", "stored interface language", "code"},
                  {"pick", "language to choose in the dialog", "code", "en"},
                  {"reduced-motion", "the system asks for reduced motion"},
                  {"screenshots", "folder for the pictures", "dir"},
                  {"suffix", "picture name suffix", "name", "light"},
                  {"report-first-frame", "print the time to the first splash frame and quit"}});
  cli.process(app);

  MemoryPreferenceStore store;
  // Written before I18n is built over the store and initialised, so a given --language is present
  // as the stored language.
  if (cli.isSet("language")) store.write(QLatin1String(LANGUAGE_STORAGE_KEY), cli.value("language"));
  I18n i18n(store);
  i18n.initI18n(systemPreferredLanguages());
  installLanguageLayout(app, i18n);
  const bool dark = cli.value("theme") == QLatin1String("dark");
  SoundSetting sound(store);
  // The second argument is the system's reduced-motion flag, taken here from --reduced-motion.
  PerformanceSetting performance(store, cli.isSet("reduced-motion"));
  ThemeSetting theme(store, dark);
  applyTheme(app, theme.resolvedTheme());

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Linewright"));
  window.setWindowIcon(applicationIcon());
  window.resize(1200, 800);
  // A minimum equal to the size keeps the window, and so every grabbed picture, at least 1200 x
  // 800.
  window.setMinimumSize(1200, 800);
  auto* placeholder = new QLabel(QStringLiteral("Main window"));
  placeholder->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(placeholder);

  StartupFlow flow(&window, i18n, {sound, performance, theme},
                   [](const QString& url) { std::printf("open %s\n", qPrintable(url)); });
  QObject::connect(&flow, &StartupFlow::finished, &window, [&] {
    // Order on completion: the stored language is applied first, then the theme, then the
    // placeholder fades in under the motion settings.
    i18n.applyStoredLanguageAfterStartup();
    theme.activate();
    fadeInMainWindow(placeholder, performance.motionMode(), performance.systemReducedMotion());
  });

  // The sequence's real timings, one line per change.
  QElapsedTimer sinceStart;
  sinceStart.start();
  QObject::connect(&flow, &StartupFlow::flagsChanged, &window, [&] {
    std::printf("%6lld ms: loading %d, video %d, language %d, start %d, about %d\n", sinceStart.elapsed(),
                flow.loading(), flow.launchAnimation(), flow.languageDialog(), flow.startScreen(), flow.aboutOpen());
    std::fflush(stdout);
  });

  if (cli.isSet("report-first-frame")) {
    // An unset or non-positive variable falls back to the current time, so the figure then covers
    // only the time from here to the first splash paint.
    const qint64 t0 = qEnvironmentVariableIntValue("LINEWRIGHT_BENCH_T0") > 0
                          ? qgetenv("LINEWRIGHT_BENCH_T0").toLongLong()
                          : monotonicNs();
    new FirstPaint(flow.splash(), [t0] {
      std::printf("first-frame-ms %.2f\n", double(monotonicNs() - t0) / 1e6);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

  if (cli.isSet("screenshots")) {
    const QString dir = cli.value("screenshots");
    const QString suffix = cli.value("suffix");
    QDir().mkpath(dir);
    auto shot = [&window, dir, suffix](const QString& name) {
      const QString path = QDir(dir).filePath(QStringLiteral("startup-%1-%2.png").arg(name, suffix));
      window.grab().save(path);
      std::printf("wrote %s\n", qPrintable(path));
    };
    // Parented to the window, so the timer is deleted with it.
    auto* poll = new QTimer(&window);
    int stage = 0;
    qint64 stageAt = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(poll, &QTimer::timeout, &window, [&, shot]() mutable {
      const qint64 now = elapsed.elapsed();
      auto next = [&] { ++stage; stageAt = now; };
      switch (stage) {
        case 0: if (flow.loading() && flow.splash()->progress() >= 55) { shot("splash"); next(); } break;
        case 1: if (flow.launchAnimation()) next(); break;
        case 2: if (now - stageAt > 5200) { shot("video"); next(); } break;
        case 3: if (flow.languageDialog()) next(); break;
        case 4: if (now - stageAt > 600) { shot("language-dialog"); next(); } break;
        case 5:
          for (QPushButton* b : flow.languageDialogWidget()->buttons()) {
            // The pick option is read again on each pass; its default is "en".
            if (b->property("languageCode").toString() == cli.value("pick")) b->click();
          }
          next();
          break;
        case 6:
          if (now - stageAt > 700) {
            shot("start-screen");
            flow.startScreenWidget()->aboutButton()->click();
            next();
          }
          break;
        case 7: if (now - stageAt > 700) { shot("about"); next(); } break;
        case 8: QCoreApplication::exit(0); break;
      }
    });
    poll->start(20);
  }

  // The window is shown and activated before the flow starts, so the sequence's screens appear
  // over a visible window that can take keyboard focus.
  window.show();
  window.activateWindow();
  flow.start();
  return app.exec();
}
