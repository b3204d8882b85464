// Build-time media generator: logo icons, the start-up sound and the intro video.
//   linewright-media icons MARK.svg ICON_DIR LOGO.png
//   linewright-media sound OUT.wav
//   linewright-media intro MARK.svg FFMPEG OUT.mp4

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "media_tool.h"

int main(int argc, char** argv) {
  // Text and SVG drawing need a GUI application, never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  QElapsedTimer timer;
  timer.start();
  int status = 2;
  if (args.size() == 5 && args[1] == "icons") {
    status = linewright::media::writeAppIcons(args[2], args[3], args[4]);
  } else if (args.size() == 3 && args[1] == "sound") {
    status = linewright::media::writeStartupSound(args[2]);
  } else if (args.size() == 5 && args[1] == "intro") {
    status = linewright::media::writeIntroVideo(args[2], args[3], args[4]);
  } else {
    std::fprintf(stderr,
                 "usage: linewright-media icons MARK.svg ICON_DIR LOGO.png\n"
                 "       linewright-media sound OUT.wav\n"
                 "       linewright-media intro MARK.svg FFMPEG OUT.mp4\n");
    return 2;
  }
  if (status == 0) {
    std::printf("linewright-media %s: %.2f s\n", qPrintable(args[1]), timer.elapsed() / 1000.0);
  }
  return status;
}
