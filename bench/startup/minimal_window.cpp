// The floor for "process start to first frame": an empty 1200 x 800 Qt window and nothing else.
// Prints the time from LINEWRIGHT_BENCH_T0 (CLOCK_MONOTONIC ns, set by the launcher just before
// it started this process) to the end of the window's first paint, then quits.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long residentKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

class Window : public QWidget {
 public:
  explicit Window(qint64 t0) : m_t0(t0) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_reported) return;
    m_reported = true;
    // Reported once the paint has been handed to the window system, as the splash's is.
    QTimer::singleShot(0, this, [this] {
      std::printf("first-frame-ms %.2f\nrss-kb %ld\n", double(monotonicNs() - m_t0) / 1e6, residentKilobytes());
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

 private:
  qint64 m_t0;
  bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
  const QByteArray given = qgetenv("LINEWRIGHT_BENCH_T0");
  const qint64 t0 = given.isEmpty() ? monotonicNs() : given.toLongLong();
  QApplication app(argc, argv);
  Window window(t0);
  window.resize(1200, 800);
  window.show();
  return app.exec();
}
