// linewright: the window program. Sets up logging, starts the desktop application and shows the
// main window; a template file named on the command line opens once start-up is over.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <ctime>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "ui/shell/window_fit.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/startup/splash_screen.h"
#include "src/image/decoding_limit.h"
#include "src/gui_imaging/qt_gui_imaging.h"
#include "src/log/log.h"

namespace {

constexpr const char* FATAL_TEXT =
    "Failed to start Qt application. This is a critical startup error that may be caused by: missing system "
    "dependencies, corrupted installation, or incompatible system configuration. Please check system requirements "
    "and try reinstalling the application.";

bool g_starting = true;

// Qt's notices go to the program log; a fatal one while the desktop application starts (no
// display, no platform plug-in) ends the process with the start-up failure message.
void routeQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg && g_starting) {
    std::fprintf(stderr, "%s %s\n", FATAL_TEXT, qPrintable(message));
    std::fflush(stderr);
    std::_Exit(1);
  }
  const std::string text = message.toStdString();
  switch (type) {
    case QtCriticalMsg:
    case QtFatalMsg: linewright::log::error("qt", text); break;
    case QtWarningMsg: linewright::log::warn("qt", text); break;
    default: linewright::log::debug("qt", text); break;
  }
}

// For the start-up benchmark only: with LINEWRIGHT_BENCH_T0 (CLOCK_MONOTONIC ns, set by the
// launcher as it starts this process) the program prints the time to the end of the window's
// first paint and the resident memory then, and quits.
class FirstFrameReport : public QObject {
 public:
  explicit FirstFrameReport(qint64 t0) : m_t0(t0) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_reported) {
      m_reported = true;
      QTimer::singleShot(0, [t0 = m_t0] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double ms = double(qint64(now.tv_sec) * 1000000000 + now.tv_nsec - t0) / 1e6;
        std::printf("first-frame-ms %.2f\nrss-kb %ld\n", ms, residentKilobytes());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  static long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
  }
  qint64 m_t0;
  bool m_reported = false;
};

void reportFirstFrameForBenchmark(linewright::app::Application& application) {
  const QByteArray t0 = qgetenv("LINEWRIGHT_BENCH_T0");
  if (t0.isEmpty()) return;
  auto* report = new FirstFrameReport(t0.toLongLong());
  report->setParent(&application.window());
  // Paint events of the window and of everything inside it.
  qApp->installEventFilter(report);
}

}  // namespace

int main(int argc, char** argv) {
  linewright::log::initFromEnvironment();
  qInstallMessageHandler(routeQtMessage);
  // The window has Qt Gui anyway: the engine draws SVG and reads other picture formats with the
  // code linked in, instead of loading it as a module. Registering also hands it the engine's
  // decoding limit (logos up to 8000 px a side must decode; Qt's default is 128 MB), in force
  // before the window's own image readers run.
  linewright::engine::registerGuiImaging(&linewright::engine::qtGuiImaging());
  QApplication::setApplicationName(QStringLiteral("Linewright"));
  QApplication::setOrganizationName(QStringLiteral("Linewright"));
  QApplication::setApplicationVersion(QStringLiteral(LINEWRIGHT_VERSION_TEXT));
  QApplication::setDesktopFileName(QStringLiteral("linewright"));
  QApplication qtApp(argc, argv);
  g_starting = false;
  // The splash's still pictures are drawn on a worker while the rest of the program starts.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Kept between runs in the user's cache folder: from the second start on they are read back.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    linewright::ui::SplashScreen::prepareFirstFrame(
        linewright::ui::startWindowSize(screen->availableGeometry().size()),
        screen->devicePixelRatio(), cache.isEmpty() ? QString() : cache + QStringLiteral("/splash-pictures"));
  }

  // Only a template file is read from the command line (as a file manager passes it).
  QString templatePath;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (!args[i].startsWith(QLatin1Char('-'))) {
      templatePath = args[i];
      break;
    }
  }
  linewright::app::Application application(qtApp);
  reportFirstFrameForBenchmark(application);
  application.start(templatePath);
  const int code = QApplication::exec();
  return code;
}
