// linewright: the window program. Sets up logging, starts the desktop application and shows the
// main window; a template file named on the command line opens once start-up is over.

#include <QApplication>
#include <QImageReader>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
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

}  // namespace

int main(int argc, char** argv) {
  linewright::log::initFromEnvironment();
  qInstallMessageHandler(routeQtMessage);
  // Logos up to 8000 px a side (256 MB of pixels) must decode; Qt's default limit is 128 MB.
  QImageReader::setAllocationLimit(512);
  QApplication::setApplicationName(QStringLiteral("Linewright"));
  QApplication::setOrganizationName(QStringLiteral("Linewright"));
  QApplication::setApplicationVersion(QStringLiteral(LINEWRIGHT_VERSION_TEXT));
  QApplication::setDesktopFileName(QStringLiteral("linewright"));
  QApplication qtApp(argc, argv);
  g_starting = false;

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
  application.start(templatePath);
  const int code = QApplication::exec();
  return code;
}
