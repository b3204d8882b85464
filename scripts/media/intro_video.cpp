// The intro video: on a deep purple backdrop the logo mark is drawn in (the tile appears, the
// ruled lines are drawn, the nib writes its line of ink), then the product name rises into view;
// after a short hold the picture fades to black. Frames are drawn here with QPainter from the
// mark's own SVG elements and piped to ffmpeg as raw BGRA. x264's fastest preset keeps the build
// quick and makes a stream that is also the cheapest to decode (no CABAC, no B-frames).

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media_tool.h"

namespace linewright::media {
namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080, FPS = 30, FRAME_COUNT = 287;  // 9.57 s
constexpr double MARK_SIZE = 440;
const QPointF MARK_CENTRE(960, 420);

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double easeInOut(double x) { x = clamp01(x); return x * x * (3 - 2 * x); }
double easeOut(double x) { x = clamp01(x); return 1 - (1 - x) * (1 - x) * (1 - x); }
// 0 before `start`, 1 after `start + length`, eased in between.
double phase(double t, double start, double length) { return easeInOut((t - start) / length); }

// The "d" of the mark's ink stroke (absolute M and C commands), read from the SVG itself.
QPainterPath inkPath(const QString& markSvg) {
  QFile file(markSvg);
  QPainterPath path;
  if (!file.open(QIODevice::ReadOnly)) return path;
  QXmlStreamReader xml(&file);
  QString d;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().value("id") == QLatin1String("ink")) {
      d = xml.attributes().value("d").toString();
      break;
    }
  }
  // Commands and numbers may touch ("M104 318C120..."): put blanks around every command letter.
  d.replace(QRegularExpression(QStringLiteral("([MC])")), QStringLiteral(" \\1 "));
  const QStringList parts = d.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
  QChar command;
  QList<double> numbers;
  auto flush = [&] {
    if (command == 'M' && numbers.size() >= 2) path.moveTo(numbers[0], numbers[1]);
    for (int i = 0; command == 'C' && i + 5 < numbers.size(); i += 6) {
      path.cubicTo(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3], numbers[i + 4], numbers[i + 5]);
    }
    numbers.clear();
  };
  for (const QString& part : parts) {
    if (part == "M" || part == "C") {
      flush();
      command = part[0];
    } else {
      numbers.append(part.toDouble());
    }
  }
  flush();
  return path;
}

class IntroPainter {
 public:
  IntroPainter(const QString& markSvg) : m_svg(markSvg), m_ink(inkPath(markSvg)) {
    m_docToScreen.translate(MARK_CENTRE.x() - MARK_SIZE / 2, MARK_CENTRE.y() - MARK_SIZE / 2);
    m_docToScreen.scale(MARK_SIZE / 512.0, MARK_SIZE / 512.0);
    m_background = QImage(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&m_background);
    QRadialGradient sky(QPointF(WIDTH * 0.5, HEIGHT * 0.38), WIDTH * 0.62);
    sky.setColorAt(0, QColor("#4c1d95"));
    sky.setColorAt(0.45, QColor("#2a1058"));
    sky.setColorAt(1, QColor("#0f0f1a"));
    p.fillRect(m_background.rect(), sky);
  }

  bool valid() const { return m_svg.isValid() && !m_ink.isEmpty(); }

  void paint(QImage& frame, double t) {
    frame.fill(Qt::black);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(phase(t, 0, 0.7));
    p.drawImage(0, 0, m_background);

    paintGlow(p, t);
    paintParticles(p, t);

    // The tile grows into place.
    const double tile = easeOut((t - 0.3) / 0.9);
    p.save();
    p.setOpacity(tile);
    p.translate(MARK_CENTRE);
    p.scale(0.86 + 0.14 * tile, 0.86 + 0.14 * tile);
    p.translate(-MARK_CENTRE);
    renderElement(p, "tile");
    p.restore();

    // The ruled lines, one after the other, left to right.
    for (int i = 1; i <= 3; ++i) {
      const double drawn = phase(t, 1.2 + 0.25 * i, 0.7);
      if (drawn <= 0) continue;
      p.save();
      p.setClipRect(revealRect(96 + drawn * (416 - 96)));
      renderElement(p, QStringLiteral("line%1").arg(i));
      p.restore();
    }

    // The nib comes down and writes its line of ink; the ink's x only grows, so a clip reveals it.
    const double written = phase(t, 2.5, 1.7);
    const double inkX = 98 + written * (306 - 98);
    if (written > 0) {
      p.save();
      p.setClipRect(revealRect(inkX));
      renderElement(p, "ink");
      p.restore();
    }
    const double nibIn = phase(t, 1.9, 0.6);
    if (nibIn > 0) {
      const QPointF finalTip(300, 268);  // the nib's tip in the mark, after its group's shift
      const QPointF tip = written > 0 && written < 1 ? inkPointAt(inkX) : (written >= 1 ? finalTip : inkPointAt(98));
      const double lift = (1 - nibIn) * 40 + (written <= 0 ? 6 * (1 - phase(t, 2.2, 0.3)) : 0);
      const QPointF shift = m_docToScreen.map(tip + QPointF(0, -lift)) - m_docToScreen.map(finalTip);
      p.save();
      p.setOpacity(nibIn);
      p.translate(shift);
      renderElement(p, "nib");
      p.restore();
    }

    paintTitle(p, t);

    const double out = phase(t, 8.75, 0.8);
    if (out > 0) p.fillRect(frame.rect(), QColor(0, 0, 0, int(255 * out)));
  }

 private:
  QRectF revealRect(double docRight) const {
    return m_docToScreen.mapRect(QRectF(QPointF(0, 0), QPointF(docRight, 512)));
  }

  // A point of the ink stroke (mark coordinates, shifted like the stroke) whose x is `x`.
  QPointF inkPointAt(double x) const {
    QPointF best = m_ink.pointAtPercent(0);
    for (int i = 0; i <= 400; ++i) {
      const QPointF q = m_ink.pointAtPercent(i / 400.0);
      if (std::abs(q.x() - x) < std::abs(best.x() - x)) best = q;
    }
    return best + QPointF(0, -28);
  }

  void renderElement(QPainter& p, const QString& id) {
    const QRectF own = m_svg.boundsOnElement(id);
    const QRectF placed = m_docToScreen.mapRect(m_svg.transformForElement(id).mapRect(own));
    m_svg.render(&p, id, placed);
  }

  void paintGlow(QPainter& p, double t) {
    const double strength = phase(t, 0.4, 1.2) * (0.75 + 0.25 * std::sin(t * 1.6));
    QRadialGradient glow(MARK_CENTRE, MARK_SIZE * 0.95);
    glow.setColorAt(0, QColor(167, 139, 250, int(120 * strength)));
    glow.setColorAt(0.5, QColor(124, 58, 237, int(50 * strength)));
    glow.setColorAt(1, QColor(124, 58, 237, 0));
    p.fillRect(QRectF(MARK_CENTRE - QPointF(MARK_SIZE, MARK_SIZE), QSizeF(2 * MARK_SIZE, 2 * MARK_SIZE)), glow);
  }

  void paintParticles(QPainter& p, double t) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int n = 0; n < 18; ++n) {
      const double life = std::fmod(t + n * 0.61, 6.0) / 6.0;
      const double x = std::fmod(n * 373.0 + 97, WIDTH);
      const double y = HEIGHT * (1.05 - 0.6 * life) - std::fmod(n * 151.0, 320.0);
      const double alpha = std::sin(life * 3.14159) * 0.55 * phase(t, 0.6, 1.0);
      p.setBrush(QColor(221, 214, 254, int(255 * alpha)));
      const double r = 2.5 + (n % 3);
      p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
  }

  void paintTitle(QPainter& p, double t) {
    const double name = phase(t, 4.4, 0.9);
    if (name > 0) {
      QFont font(QStringLiteral("Inter"));
      font.setPixelSize(112);
      font.setWeight(QFont::ExtraBold);
      font.setLetterSpacing(QFont::AbsoluteSpacing, -2);
      p.setFont(font);
      p.setOpacity(name);
      QLinearGradient ink(0, 700, 0, 820);
      ink.setColorAt(0, Qt::white);
      ink.setColorAt(1, QColor("#e9d5ff"));
      p.setPen(QPen(QBrush(ink), 1));
      p.drawText(QRectF(0, 680 + (1 - name) * 28, WIDTH, 150), Qt::AlignHCenter | Qt::AlignTop,
                 QStringLiteral("Linewright"));
    }
    const double edition = phase(t, 5.1, 0.8);
    if (edition > 0) {
      QFont font(QStringLiteral("Inter"));
      font.setPixelSize(36);
      font.setWeight(QFont::DemiBold);
      font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
      font.setCapitalization(QFont::AllUppercase);
      p.setFont(font);
      p.setOpacity(edition);
      p.setPen(QColor("#c4b5fd"));
      p.drawText(QRectF(0, 838 + (1 - edition) * 16, WIDTH, 60), Qt::AlignHCenter | Qt::AlignTop,
                 QStringLiteral("Brisk Edition"));
    }
    p.setOpacity(1);
  }

  QSvgRenderer m_svg;
  QPainterPath m_ink;
  QTransform m_docToScreen;
  QImage m_background;
};

}  // namespace

int writeIntroVideo(const QString& markSvg, const QString& ffmpeg, const QString& mp4Path) {
  IntroPainter painter(markSvg);
  if (!painter.valid()) {
    std::fprintf(stderr, "linewright-media: cannot read the logo mark %s\n", qPrintable(markSvg));
    return 1;
  }
  QProcess encoder;
  encoder.setProcessChannelMode(QProcess::ForwardedChannels);
  encoder.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y",
                         "-f", "rawvideo", "-pix_fmt", "bgra", "-s", QStringLiteral("%1x%2").arg(WIDTH).arg(HEIGHT),
                         "-framerate", QString::number(FPS), "-i", "pipe:0",
                         "-an", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20",
                         "-pix_fmt", "yuv420p", "-movflags", "+faststart", mp4Path});
  if (!encoder.waitForStarted()) {
    std::fprintf(stderr, "linewright-media: cannot start %s\n", qPrintable(ffmpeg));
    return 1;
  }
  QImage frame(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < FRAME_COUNT; ++i) {
    painter.paint(frame, double(i) / FPS);
    encoder.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
    // Keep at most one frame queued: QProcess would otherwise buffer the whole video.
    while (encoder.bytesToWrite() > 0 && encoder.state() == QProcess::Running) encoder.waitForBytesWritten(-1);
    if (encoder.state() != QProcess::Running) break;
  }
  encoder.closeWriteChannel();
  encoder.waitForFinished(-1);
  if (encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0) {
    std::fprintf(stderr, "linewright-media: ffmpeg failed to encode %s\n", qPrintable(mp4Path));
    QFile::remove(mp4Path);
    return 1;
  }
  return 0;
}

}  // namespace linewright::media
