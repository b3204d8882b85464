/*
 * Draws and times the startup splash: a still sky and card, the moving backdrop, a floating logo
 * and a loading panel whose bar eases toward the current percentage. open() starts clock timers
 * for a chain of progress ticks, a safeguard completion and a repeating repaint; complete() emits
 * completed() at most once per showing, and close() drops every timer. The still pictures are
 * drawn into images by a static path using only QImage and QPainter, which prepareFirstFrame runs
 * on a worker or reads from a picture cache; the first paint adopts them when size and ratio match
 * and otherwise draws them on the spot. All geometry comes from layoutFor, so the drawn images,
 * the accessible rects and the cached sizes agree.
 */
#include "ui/startup/splash_screen.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/theme/widgets/logo.h"
#include "ui/startup/picture_cache.h"
#include "ui/startup/splash_accessible.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_timing.h"

namespace linewright::ui {
namespace {

constexpr int CARD_PADDING = 40;
constexpr int LOGO_AREA_W = 220, LOGO_AREA_H = 160;
constexpr int LOGO_SIZE = 136;
constexpr int PANEL_HEIGHT = 96;
// Slightly wider than the logo area, truncated to whole pixels; the halo image and its cached size
// both use it.
constexpr int HALO_SIDE = int(LOGO_AREA_W * 1.15);
// 16 ms between repaints while open, about 62 frames a second.
constexpr int FRAME_INTERVAL_MS = 16;
constexpr double PI = 3.14159265358979323846;

// Letter spacing is in absolute pixels and is left at the font's default when 0.
QFont interFont(int pixels, QFont::Weight weight, double letterSpacing = 0) {
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(pixels);
  font.setWeight(weight);
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

// 0 -> 1 -> 0 over `periodMs`, eased at both ends.
double breathe(qint64 ms, double periodMs) { return 0.5 - 0.5 * std::cos(2 * PI * double(ms) / periodMs); }

}  // namespace

// All rects are in logical widget coordinates and are recomputed from the widget size on each
// paint and each partRect call.
struct SplashScreen::Layout {
  QRect area;
  QRect card;
  QRect logo;     // the 220 x 160 logo area
  QRectF eyebrow, title, tagline;
  QRect panel;    // the loading panel
};

SplashScreen::SplashScreen(Clock& clock, QWidget* parent, const QString& orbFile)
    : QWidget(parent), m_clock(clock), m_backdrop(orbFile), m_orbFile(orbFile) {
  setObjectName(QStringLiteral("SplashScreen"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setLayoutDirection(Qt::LeftToRight);  // English in every language
  setAccessibleName(QStringLiteral("Linewright Brisk Edition"));
  setAccessibleDescription(partText(Part::Tagline));
  // Installing in the constructor makes the accessibility factory present before the widget can be
  // queried; later constructions add nothing.
  installSplashAccessibility();
  hide();
}

QString SplashScreen::partText(Part part) {
  switch (part) {
    case Part::Eyebrow: return QStringLiteral("Linewright");
    case Part::Title: return QStringLiteral("Brisk Edition");
    case Part::Tagline: return QStringLiteral("PDF template design app for your ministry letter writing needs!");
    case Part::Progress: break;
  }
  return {};
}

// Text rects are rounded outward to whole pixels; Progress maps to the whole loading panel.
QRect SplashScreen::partRect(Part part) const {
  const Layout l = layout();
  switch (part) {
    case Part::Eyebrow: return l.eyebrow.toAlignedRect();
    case Part::Title: return l.title.toAlignedRect();
    case Part::Tagline: return l.tagline.toAlignedRect();
    case Part::Progress: return l.panel;
  }
  return {};
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::setReducedMotion(bool reduced) {
  m_reducedMotion = reduced;
  m_backdrop.setReducedMotion(reduced);
}

void SplashScreen::open() {
  // A second open() while open does nothing, so progress and timers are not restarted.
  if (m_open) return;
  m_open = true;
  m_completed = false;
  m_progress = 0;
  m_previousProgress = 0;
  m_openedAt = m_clock.nowMs();
  m_progressChangedAt = m_openedAt;
  // Assigning a new timer to a unique_ptr drops any timer it held before.
  m_tickTimer = m_clock.singleShot(splashTickTime(1), [this] { tick(1); });
  m_safeguardTimer = m_clock.singleShot(SPLASH_SAFEGUARD_MS, [this] { complete(true); });
  m_frameTimer = m_clock.repeating(FRAME_INTERVAL_MS, [this] { update(); });
  show();
  raise();
}

void SplashScreen::close() {
  // m_completed is left as it is; open() clears it, so completed() can fire again after a reopen.
  m_open = false;
  m_tickTimer.reset();
  m_completionTimer.reset();
  m_safeguardTimer.reset();
  m_frameTimer.reset();
  hide();
}

QString SplashScreen::statusText() const { return getStatusText(m_progress); }

void SplashScreen::tick(int number) {
  m_previousProgress = m_progress;
  m_progress = number;
  // Restarts the bar's easing: shownProgress now moves from the previous value to this one.
  m_progressChangedAt = m_clock.nowMs();
  announceSplashProgress(this);
  if (number < SPLASH_TICKS) {
    // The delay is measured from the opening time rather than from now, so a late tick does not
    // push the later ones back.
    const qint64 next = m_openedAt + splashTickTime(number + 1) - m_clock.nowMs();
    m_tickTimer = m_clock.singleShot(int(next), [this, number] { tick(number + 1); });
  } else {
    // Last tick: no more ticks; completion follows after SPLASH_COMPLETION_DELAY_MS.
    m_tickTimer.reset();
    m_completionTimer = m_clock.singleShot(SPLASH_COMPLETION_DELAY_MS, [this] { complete(false); });
  }
}

void SplashScreen::complete(bool safeguard) {
  // Closed or already completed returns early, so the safeguard and the normal path cannot both
  // emit.
  if (!m_open || m_completed) return;
  m_completed = true;
  m_tickTimer.reset();
  m_completionTimer.reset();
  m_safeguardTimer.reset();
  if (safeguard) {
    logWarning(QStringLiteral("[SplashScreen] Safeguard: Calling onComplete after maximum wait time"));
  }
  emit completed();
}

double SplashScreen::shownProgress(qint64 nowMs) const {
  // Linear from the previous percentage to the current one over SPLASH_PROGRESS_SMOOTHING_MS since
  // the last change; going from 40 to 41, halfway through that span it returns 40.5. With reduced
  // motion it returns the current value at once.
  if (m_reducedMotion) return m_progress;
  const double f = std::clamp(double(nowMs - m_progressChangedAt) / SPLASH_PROGRESS_SMOOTHING_MS, 0.0, 1.0);
  return m_previousProgress + (m_progress - m_previousProgress) * f;
}

SplashScreen::Layout SplashScreen::layout() const { return layoutFor(size()); }

SplashScreen::Layout SplashScreen::layoutFor(QSize size) {
  Layout l;
  l.area = QRect(QPoint(0, 0), size);
  // The card takes the smaller of the maximum width and a share of the window; at 1000 px wide
  // that is min(720, 920) = 720.
  const int cardW = int(std::min<double>(SPLASH_CARD_MAX_WIDTH, size.width() * SPLASH_CARD_WIDTH_SHARE));
  const int innerW = cardW - 2 * CARD_PADDING;
  // A fixed 498 px made of the same steps as the y increments below; change both together or the
  // panel will no longer fit the card.
  const int cardH = CARD_PADDING + LOGO_AREA_H + 20 + 18 + 6 + 56 + 10 + 24 + 28 + PANEL_HEIGHT + CARD_PADDING;
  l.card = QRect(0, 0, cardW, cardH);
  // The card is centred in the widget, and the parts are then stacked from its top with these
  // gaps.
  l.card.moveCenter(l.area.center());
  int y = l.card.top() + CARD_PADDING;
  l.logo = QRect(l.card.center().x() - LOGO_AREA_W / 2, y, LOGO_AREA_W, LOGO_AREA_H);
  y += LOGO_AREA_H + 20;
  const int x = l.card.left() + CARD_PADDING;
  l.eyebrow = QRectF(x, y, innerW, 18);
  y += 18 + 6;
  l.title = QRectF(x, y, innerW, 56);
  y += 56 + 10;
  l.tagline = QRectF(x, y, innerW, 24);
  y += 24 + 28;
  l.panel = QRect(x, y, innerW, PANEL_HEIGHT);
  return l;
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Clearing these makes paintAt rebuild every cached picture at the new size on the next paint.
  m_background = QImage();
  m_card = QImage();
}

// size and dpr record what the pictures were drawn for, so buildCaches can reject a prepared set
// that no longer fits.
struct SplashScreen::StillPictures {
  QSize size;
  qreal dpr = 0;
  QImage background, card, halo, logo;
  QImage panelAtStart;  // the loading panel at 0 %, its texts included
  AnimatedBackdrop::FirstOrbFrame orb;  // drawn only when prepared ahead
};

// Only QImage and QPainter: safe on a worker thread.
SplashScreen::StillPictures SplashScreen::drawStillPictures(QSize size, qreal dpr) {
  const Layout l = layoutFor(size);
  StillPictures pictures;
  pictures.size = size;
  pictures.dpr = dpr;
  QImage& background = pictures.background;
  QImage& card = pictures.card;
  QImage& halo = pictures.halo;
  // Background: radial gradient from 30 % across, 20 % down, reaching the farthest corner.
  // The sky and its glows are smooth gradients: drawn at a quarter of the size and enlarged,
  // they look the same and cost a sixteenth (this is on the path to the very first frame).
  {
    constexpr int REDUCTION = 4;
    // A 1920 x 1080 screen is sketched at 480 x 270; the size is never below 1 x 1.
    const QSize small = (QSizeF(l.area.size()) / REDUCTION).toSize().expandedTo(QSize(1, 1));
    // Opaque: copied to the screen without blending.
    QImage sketch(small, QImage::Format_RGB32);
    QPainter p(&sketch);
    // The scale lets the gradient and paintStill work in full-size coordinates while painting into
    // the small image.
    p.scale(double(small.width()) / l.area.width(), double(small.height()) / l.area.height());
    const QPointF centre(l.area.width() * 0.3, l.area.height() * 0.2);
    // The radius reaches the bottom-right corner, the farthest from a centre placed in the
    // top-left quarter.
    const double reach = std::hypot(l.area.width() * 0.7, l.area.height() * 0.8);
    QRadialGradient sky(centre, reach);
    sky.setColorAt(0, QColor("#4c1d95"));
    sky.setColorAt(0.5, QColor("#3b1668"));
    sky.setColorAt(1, QColor("#0f0f1a"));
    p.fillRect(l.area, sky);
    AnimatedBackdrop::paintStill(p, l.area);
    p.end();
    // Enlarged straight to device pixels and converted so the result stays opaque RGB32.
    background = sketch.scaled((QSizeF(l.area.size()) * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
    background.setDevicePixelRatio(dpr);
  }

  // Card: dark translucent fill, thin purple border, the fixed texts and the panel's frame.
  card = QImage((QSizeF(l.card.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  card.setDevicePixelRatio(dpr);
  card.fill(Qt::transparent);
  {
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Painting in widget coordinates lets the layout rects be used as they are, with the card's
    // corner at the image origin.
    p.translate(-l.card.topLeft());
    QPainterPath shape;
    // The half-pixel inset puts the 1 px border on pixel centres so it stays sharp.
    shape.addRoundedRect(QRectF(l.card).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    p.fillPath(shape, QColor(15, 15, 26, int(255 * 0.85)));
    p.setPen(QPen(QColor(167, 139, 250, 90), 1));
    p.drawPath(shape);

    p.setFont(interFont(13, QFont::DemiBold, 3.5));
    p.setPen(QColor(255, 255, 255, int(255 * 0.7)));
    // Capitals are drawn here, while partText gives screen readers the mixed-case form.
    p.drawText(l.eyebrow, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("LINEWRIGHT"));

    const QFont titleFont = interFont(46, QFont::ExtraBold, -0.8);
    const QString title = partText(Part::Title);
    const double titleW = QFontMetricsF(titleFont).horizontalAdvance(title);
    // The gradient spans only the title's measured width around its centre, so both end colours
    // fall on the text whatever the card's width.
    QLinearGradient shine(l.title.center().x() - titleW / 2, 0, l.title.center().x() + titleW / 2, 0);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, QColor("#d8b4fe"));
    p.setFont(titleFont);
    p.setPen(QPen(QBrush(shine), 1));
    p.drawText(l.title, Qt::AlignHCenter | Qt::AlignVCenter, title);

    p.setFont(interFont(16, QFont::Normal));
    p.setPen(QColor(255, 255, 255, int(255 * 0.78)));
    p.drawText(l.tagline, Qt::AlignHCenter | Qt::AlignVCenter, partText(Part::Tagline));

    QPainterPath panel;
    panel.addRoundedRect(QRectF(l.panel).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(panel, QColor(255, 255, 255, 12));
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawPath(panel);
  }

  // The halo behind the logo: a purple glow whose opacity pulses.
  const int haloSide = HALO_SIDE;
  halo = QImage((QSizeF(haloSide, haloSide) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  halo.setDevicePixelRatio(dpr);
  halo.fill(Qt::transparent);
  {
    QPainter p(&halo);
    QRadialGradient halo(QPointF(haloSide / 2.0, haloSide / 2.0), haloSide / 2.0);
    halo.setColorAt(0, QColor(139, 92, 246, 230));
    halo.setColorAt(0.45, QColor(139, 92, 246, 110));
    halo.setColorAt(1, QColor(139, 92, 246, 0));
    p.fillRect(QRectF(0, 0, haloSide, haloSide), halo);
  }

  // The logo is drawn at device resolution for LOGO_SIZE logical pixels.
  pictures.logo = logoImage(LOGO_SIZE, dpr);
  QImage& panel = pictures.panelAtStart;
  panel = QImage((QSizeF(l.panel.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  panel.setDevicePixelRatio(dpr);
  panel.fill(Qt::transparent);
  {
    QPainter p(&panel);
    // paintPanel works in widget coordinates, so the panel's corner is moved to the image origin;
    // drawing at 0 % gives the picture shown before the first tick.
    p.translate(-l.panel.topLeft());
    paintPanel(p, l, 0, 0);
  }
  return pictures;
}

// A function-local static shared by all splashes: prepareFirstFrame fills it and the first
// buildCaches empties it.
QFuture<SplashScreen::StillPictures>& SplashScreen::preparedPictures() {
  static QFuture<StillPictures> future;
  return future;
}

// The still pictures and the orb's first frame as kept between runs, in the order they are saved.
std::vector<QSize> SplashScreen::cachedSizes(QSize size, qreal dpr) {
  const Layout l = layoutFor(size);
  const QRect orbTarget = AnimatedBackdrop::orbRect(l.area);
  // The logo's side is rounded up, so 136 at a ratio of 1.5 gives 204.
  const int logo = int(std::ceil(LOGO_SIZE * dpr));
  return {(QSizeF(l.area.size()) * dpr).toSize(), (QSizeF(l.card.size()) * dpr).toSize(),
          (QSizeF(HALO_SIDE, HALO_SIDE) * dpr).toSize(), QSize(logo, logo),
          (QSizeF(l.panel.size()) * dpr).toSize(), orbTarget.intersected(l.area).size()};
}

void SplashScreen::prepareFirstFrame(QSize size, qreal devicePixelRatio, const QString& cacheFile) {
  QByteArray stamp;
  if (!cacheFile.isEmpty()) {
    // Redrawn after a new build, another orb file or fonts installed or removed (the card's texts).
    stamp = pictureStamp({AnimatedBackdrop::orbFilePath(QString()), QStringLiteral("/var/cache/fontconfig"),
                          QDir::homePath() + QStringLiteral("/.cache/fontconfig")},
                         QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '@' +
                             QByteArray::number(devicePixelRatio));
  }
  // Runs on Qt's thread pool; buildCaches takes it through result(), which waits if the work is
  // still running.
  preparedPictures() = QtConcurrent::run([size, devicePixelRatio, cacheFile, stamp] {
    if (!cacheFile.isEmpty()) {
      // loadPictures gets the expected sizes in saved order, and the indices 0 to 5 below follow
      // that order.
      if (auto kept = loadPictures(cacheFile, stamp, cachedSizes(size, devicePixelRatio))) {
        StillPictures pictures;
        pictures.size = size;
        pictures.dpr = devicePixelRatio;
        pictures.background = std::move((*kept)[0]);
        pictures.card = std::move((*kept)[1]);
        pictures.halo = std::move((*kept)[2]);
        pictures.logo = std::move((*kept)[3]);
        pictures.panelAtStart = std::move((*kept)[4]);
        const QRect orbTarget = AnimatedBackdrop::orbRect(QRect(QPoint(0, 0), size));
        // The source rect is the orb's visible part, expressed relative to the orb's own top-left
        // corner.
        pictures.orb = {std::move((*kept)[5]),
                        orbTarget.intersected(QRect(QPoint(0, 0), size)).translated(-orbTarget.topLeft())};
        // From the second frame on the loading panel's texts are drawn live: the font database is
        // read here, not on the interface thread (drawing the card would have read it).
        QFontDatabase::families();
        return pictures;
      }
    }
    // No cache, or nothing usable in it: everything is drawn here on the worker.
    StillPictures pictures = drawStillPictures(size, devicePixelRatio);
    pictures.orb = AnimatedBackdrop::drawFirstOrbFrame(QString(), QRect(QPoint(0, 0), size));
    // Only a set with both the orb frame and the logo is saved, so an incomplete set is never
    // cached.
    if (!cacheFile.isEmpty() && !pictures.orb.image.isNull() && !pictures.logo.isNull()) {
      // Saved once the first frame has what it needs (the pictures are shared, not copied).
      QtConcurrent::run([cacheFile, stamp, pictures] {
        savePictures(cacheFile, stamp,
                     {pictures.background, pictures.card, pictures.halo, pictures.logo, pictures.panelAtStart,
                      pictures.orb.image});
      });
    }
    return pictures;
  });
}

void SplashScreen::buildCaches(const Layout& l, qreal dpr) {
  m_cacheDpr = dpr;
  StillPictures pictures;
  // Taking the future out of the shared slot means only the first build uses it; a set made for
  // another size or ratio is discarded and drawn again here, on the interface thread.
  QFuture<StillPictures> prepared = std::exchange(preparedPictures(), {});
  if (prepared.isValid()) {
    StillPictures ready = prepared.result();
    // The ratio must match exactly, since the images were sized from it.
    if (ready.size == l.area.size() && ready.dpr == dpr) pictures = std::move(ready);
  }
  // A null background means no usable prepared set.
  if (pictures.background.isNull()) pictures = drawStillPictures(l.area.size(), dpr);
  m_background = std::move(pictures.background);
  m_card = std::move(pictures.card);
  m_halo = std::move(pictures.halo);
  m_logo = std::move(pictures.logo);
  m_panelAtStart = std::move(pictures.panelAtStart);
  // The prepared orb frame comes from the shipped orb (empty file name), so it is adopted only
  // when this splash uses that orb.
  if (m_orbFile.isEmpty()) m_backdrop.adoptFirstOrbFrame(std::move(pictures.orb));
}

void SplashScreen::paintLogo(QPainter& painter, const Layout& l, qint64 ms) const {
  // The halo's opacity swings from 0.35 to 0.65 over 6 s, and the logo rises up to 8 px and grows
  // up to 2 % over 4 s; reduced motion fixes the opacity at 0.5 and the logo at rest.
  const double pulse = m_reducedMotion ? 0.5 : breathe(ms, 6000);
  const double lift = m_reducedMotion ? 0.0 : breathe(ms, 4000);
  const QPointF centre = QPointF(l.logo.center()) + QPointF(0.5, 0.5);
  painter.save();
  painter.setOpacity(0.35 + 0.30 * pulse);
  // The halo's logical size is its device size divided by its ratio, so it is centred correctly on
  // any screen.
  const QSizeF haloSize = QSizeF(m_halo.size()) / m_halo.devicePixelRatio();
  painter.drawImage(QRectF(centre - QPointF(haloSize.width() / 2, haloSize.height() / 2), haloSize), m_halo);
  painter.setOpacity(1);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(centre + QPointF(0, -8 * lift));
  const double scale = 1 + 0.02 * lift;
  painter.scale(scale, scale);
  painter.drawImage(QPointF(-LOGO_SIZE / 2.0, -LOGO_SIZE / 2.0), m_logo);
  painter.restore();
}

void SplashScreen::paintLoadingPanel(QPainter& painter, const Layout& l, qint64 ms) const {
  // shownProgress takes an absolute clock time, so the time since opening is added back to
  // m_openedAt.
  const double shown = std::clamp(shownProgress(m_openedAt + ms) / 100.0, 0.0, 1.0);
  if (m_progress == 0 && shown == 0 && !m_panelAtStart.isNull()) {
    // The panel as it opens, drawn ahead: the very first frame needs no font of its own.
    painter.drawImage(QPointF(l.panel.topLeft()), m_panelAtStart);
    return;
  }
  paintPanel(painter, l, m_progress, shown);
}

void SplashScreen::paintPanel(QPainter& painter, const Layout& l, int progress, double shown) {
  // Static, so the worker can draw the 0 % panel with it. The status text gets the row minus 80 px
  // at its end, leaving room for the percentage drawn right-aligned in the same row.
  const QRect inner = l.panel.adjusted(20, 18, -20, -18);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF row(inner.left(), inner.top(), inner.width(), 32);
  painter.setFont(interFont(15, QFont::Medium));
  painter.setPen(QColor(255, 255, 255, int(255 * 0.86)));
  painter.drawText(row.adjusted(0, 0, -80, 0), Qt::AlignLeft | Qt::AlignVCenter, getStatusText(progress));
  painter.setFont(interFont(24, QFont::Bold));
  painter.setPen(QColor("#b88aff"));
  painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(progress));

  const QRectF track(inner.left(), inner.bottom() - 11, inner.width(), 12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 26));
  painter.drawRoundedRect(track, 6, 6);
  if (shown > 0) {
    QRectF fill = track;
    // The fill is never narrower than the track's 12 px height; 1 % of a 600 px track would be 6
    // px and is raised to 12.
    fill.setWidth(std::max(12.0, track.width() * shown));
    QLinearGradient bar(track.topLeft(), track.topRight());
    bar.setColorAt(0, QColor("#9a5fff"));
    bar.setColorAt(0.5, QColor("#b88aff"));
    bar.setColorAt(1, QColor("#d4b8ff"));
    painter.setBrush(bar);
    painter.drawRoundedRect(fill, 6, 6);
  }
  painter.restore();
}

void SplashScreen::paintAt(QPainter& painter, qint64 animationMs) {
  const Layout l = layout();
  // The painter's device supplies the ratio when it has one, as for an image in a screenshot;
  // otherwise the widget's ratio is used.
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
  // Rebuilt on the first paint, after a resize cleared the images, or when the ratio or target
  // size differ from what they were drawn for.
  if (m_background.isNull() || m_card.isNull() || m_cacheDpr != dpr ||
      m_background.size() != (QSizeF(l.area.size()) * dpr).toSize()) {
    buildCaches(l, dpr);
  }
  // Layers go back to front: sky, moving backdrop, card, logo, then panel.
  painter.drawImage(QPointF(0, 0), m_background);
  m_backdrop.paintMoving(painter, l.area, animationMs);
  painter.drawImage(QPointF(l.card.topLeft()), m_card);
  paintLogo(painter, l, animationMs);
  paintLoadingPanel(painter, l, animationMs);
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Animation time counts from open(); framePainted is emitted after every paint.
  paintAt(painter, m_clock.nowMs() - m_openedAt);
  emit framePainted();
}

}  // namespace linewright::ui
