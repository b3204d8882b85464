#pragma once
// The splash screen: a purple radial gradient with the animated backdrop, and a card with the
// floating logo, "Linewright", "Brisk Edition", the tagline and the loading panel. Progress grows
// by 1 % every 37.8 ms from the moment it becomes visible; 300 ms after 100 % it completes, and
// 4780 ms after it became visible it completes in any case. Its texts are English in every language.

#include <QImage>
#include <QFuture>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/startup/animated_backdrop.h"

namespace linewright::ui {

class Clock;
class ClockTimer;

inline constexpr int SPLASH_CARD_MAX_WIDTH = 720;
inline constexpr double SPLASH_CARD_WIDTH_SHARE = 0.92;

class SplashScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SplashScreen(Clock& clock, QWidget* parent = nullptr, const QString& orbFile = QString());
  ~SplashScreen() override;

  // The system's reduced-motion wish: the logo stands still and the particles run once.
  void setReducedMotion(bool reduced);

  // Becomes visible: progress from 0, the tick, completion and safeguard timers start.
  void open();
  // Hidden: every timer stops.
  void close();
  bool isOpen() const { return m_open; }

  int progress() const { return m_progress; }  // 0..100
  QString statusText() const;

  // The parts a screen reader is told about (the card's texts and the loading progress), with
  // where each is drawn in this widget.
  enum class Part { Eyebrow, Title, Tagline, Progress };
  static QString partText(Part part);  // the progress part: empty (its text is statusText())
  QRect partRect(Part part) const;
  bool hasOrb() const { return m_backdrop.hasOrb(); }

  // Paints the whole screen as it looks `animationMs` after it became visible, at the current
  // progress (benchmarks and screenshots; paintEvent uses the clock).
  void paintAt(QPainter& painter, qint64 animationMs);

  // Starts drawing the splash's still pictures (sky, card and texts, halo) for a screen of
  // `size` logical px at `devicePixelRatio` on a worker thread, so the first frame finds them
  // ready; call it as early as the program can. A splash of another size draws its own.
  // With `cacheFile`, the pictures are read from it when it holds them for this program, size and
  // orb, and saved to it after being drawn otherwise.
  static void prepareFirstFrame(QSize size, qreal devicePixelRatio, const QString& cacheFile = QString());

 signals:
  // At most once per showing.
  void completed();
  // The first frame since the splash opened has been painted.
  void framePainted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Layout;
  struct StillPictures;
  Layout layout() const;
  static Layout layoutFor(QSize size);
  static StillPictures drawStillPictures(QSize size, qreal dpr);
  static std::vector<QSize> cachedSizes(QSize size, qreal dpr);
  static QFuture<StillPictures>& preparedPictures();
  void tick(int number);
  void complete(bool safeguard);
  void buildCaches(const Layout& l, qreal dpr);
  void paintLoadingPanel(QPainter& painter, const Layout& l, qint64 ms) const;
  static void paintPanel(QPainter& painter, const Layout& l, int progress, double shown);
  void paintLogo(QPainter& painter, const Layout& l, qint64 ms) const;
  double shownProgress(qint64 nowMs) const;

  Clock& m_clock;
  AnimatedBackdrop m_backdrop;
  QString m_orbFile;  // empty: the shipped orb
  std::unique_ptr<ClockTimer> m_tickTimer, m_completionTimer, m_safeguardTimer, m_frameTimer;
  bool m_open = false;
  bool m_completed = false;
  bool m_reducedMotion = false;
  int m_progress = 0;
  int m_previousProgress = 0;
  qint64 m_openedAt = 0;
  qint64 m_progressChangedAt = 0;
  QImage m_background;  // gradient and glows
  QImage m_card;        // card, texts and the loading panel's frame
  QImage m_logo;
  QImage m_panelAtStart;  // the loading panel at 0 %, drawn ahead
  QImage m_halo;
  qreal m_cacheDpr = 0;
};

}  // namespace linewright::ui
