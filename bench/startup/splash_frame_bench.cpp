// The splash screen's cost: (1) the time to paint one frame with the orb and the particles at
// 1200 x 800 into a raster image (CPU only), over 600 frames of animation at 60 fps; (2) the CPU
// time the splash costs per second while it animates in a real window for 4 s (run under a
// display, e.g. xvfb-run; the X server's own work is not counted).

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/startup/splash_screen.h"
#include "ui/platform/clock.h"

using namespace linewright::ui;

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const timeval& u = usage.ru_utime;
  const timeval& s = usage.ru_stime;
  return double(u.tv_sec + s.tv_sec) + double(u.tv_usec + s.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

void frameTimes() {
  ManualClock clock;
  SplashScreen splash(clock);
  if (!splash.hasOrb()) std::printf("warning: splash-orb.json not found; measuring without the orb\n");
  splash.resize(1200, 800);
  splash.open();
  QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  double first = 0;
  std::vector<double> times;
  for (int frame = 0; frame <= 600; ++frame) {
    clock.advance(frame == 0 ? 0 : 16);  // progress ticks move on as they would
    QPainter painter(&target);
    timer.start();
    splash.paintAt(painter, qint64(frame) * 1000 / 60);
    painter.end();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (frame == 0) {
      first = ms;  // builds the cached background and card
    } else {
      times.push_back(ms);
    }
  }
  std::printf("splash frame 1200x800 (600 frames): median %.2f ms, p95 %.2f ms, worst %.2f ms; first frame %.2f ms\n",
              percentile(times, 0.5), percentile(times, 0.95), *std::max_element(times.begin(), times.end()), first);
}

void cpuPerSecond() {
  SplashScreen splash(realClock());
  splash.resize(1200, 800);
  splash.open();
  auto runFor = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  runFor(500);  // first frames and caches
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  runFor(3000);
  const double seconds = double(wall.elapsed()) / 1000.0;
  const double used = cpuSeconds() - cpu0;
  std::printf("splash animating in a window (%s, 3 s): %.0f ms CPU per second of animation (%.1f %% of one core)\n",
              qPrintable(QGuiApplication::platformName()), 1000 * used / seconds, 100 * used / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frameTimes();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) cpuPerSecond();
  return 0;
}
