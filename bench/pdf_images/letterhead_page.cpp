/*
 * Makes the benchmarks' letterhead inputs, stores and reloads them, and assembles the letterhead
 * page from them. makeInputs paints two 3000 x 2000 photos and a 160 x 160 logo with QPainter,
 * encodes them as JPEG at quality 85 and PNG, and traces the PNG into SVG. writeInputs and
 * readInputs keep the four results under fixed file names in one directory, so another process can
 * build from the same bytes. letterheadPage then places four QR codes, six texts, two photos and a
 * watermark using whichever inputs it is given.
 */
#include "bench/pdf_images/letterhead_page.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include "src/trace/logo_vectorizer.h"

namespace linewright::bench {
namespace {

// A quality of -1 leaves the choice to Qt; the result of save is not checked, so an encoder that
// fails yields an empty vector.
std::vector<std::uint8_t> encode(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return {bytes.begin(), bytes.end()};
}

// A landscape-like picture: sky gradient, hills, a sun and fine grain, so the JPEG is of a
// realistic size rather than a flat colour.
QImage photo(int seed) {
  // The seed shifts the sky's red from 40 to 70, the sun's centre from x 2200 to 1300 and the
  // hills' offsets, so photo(0) and photo(1) differ.
  QImage image(3000, 2000, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 2000);
  sky.setColorAt(0, QColor(40 + seed * 30, 110, 200));
  sky.setColorAt(1, QColor(230, 200, 150));
  p.fillRect(image.rect(), sky);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 220, 90));
  p.drawEllipse(QPointF(2200 - seed * 900, 500), 220, 220);
  for (int h = 0; h < 4; ++h) {
    p.setBrush(QColor(30 + h * 20, 90 + h * 25 - seed * 10, 40 + h * 10));
    p.drawEllipse(QPointF(h * 900 - 200 + seed * 150, 2100 - h * 60), 1400, 700 - h * 80);
  }
  // The painter is ended before the pixels are edited directly through scanLine.
  p.end();
  // Seeding with seed + 1 makes the grain the same on every run. Each pixel gets one n in -6..6
  // (bounded(13) gives 0..12) added to all three channels and clamped, so a red of 252 with n = 6
  // becomes 255.
  QRandomGenerator rng(quint32(seed + 1));
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int n = int(rng.bounded(13u)) - 6;
      const QRgb c = row[x];
      row[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
    }
  }
  return image;
}

QImage logo() {
  QImage image(160, 160, QImage::Format_RGBA8888);
  // Only the orange disc and the dark square are opaque; everything else stays transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 140, 20));
  p.drawEllipse(QRectF(10, 10, 140, 140));
  p.fillRect(55, 55, 50, 50, QColor(30, 30, 60));
  return image;
}

bool writeFile(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  // True only when the file opened and every byte was written.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  // A file that cannot be opened reads as an empty array, which leaves the matching
  // LetterheadInputs member empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray asBytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

std::vector<std::uint8_t> asVector(const QByteArray& b) { return {b.begin(), b.end()}; }

engine::QRCodeElement qr(std::string data, std::string level, std::string shape, double x, double y) {
  engine::QRCodeElement e;
  e.options.data = std::move(data);
  e.options.size = 140;
  e.options.foreground_color = {0, 0, 0};
  e.options.background_color = {255, 255, 255};
  e.options.error_correction = std::move(level);
  e.options.shape = std::move(shape);
  e.position = {x, y};
  return e;
}

engine::TextElement text(std::string s, std::string font, double size, double x, double y) {
  engine::TextElement t;
  t.text = std::move(s);
  t.font = std::move(font);
  t.font_size = size;
  t.color = {20, 30, 60};
  t.position = {x, y};
  return t;
}

}  // namespace

LetterheadInputs makeInputs() {
  LetterheadInputs in;
  in.photo1 = encode(photo(0), "JPEG", 85);
  in.photo2 = encode(photo(1), "JPEG", 85);
  in.logoPng = encode(logo(), "PNG");
  // If tracing fails, logoSvg stays empty; the --write-inputs mode treats an empty SVG as failure.
  auto svg = engine::vectorizeLogoBytes(in.logoPng.data(), in.logoPng.size());
  if (svg) in.logoSvg = svg.value();
  return in;
}

bool writeInputs(const LetterheadInputs& in, const std::string& dir) {
  // The && chain stops at the first failing write, so the files after it are not written.
  return writeFile(dir + "/photo1.jpg", asBytes(in.photo1)) && writeFile(dir + "/photo2.jpg", asBytes(in.photo2)) &&
         writeFile(dir + "/logo.png", asBytes(in.logoPng)) &&
         writeFile(dir + "/logo.svg", QByteArray::fromStdString(in.logoSvg));
}

LetterheadInputs readInputs(const std::string& dir) {
  LetterheadInputs in;
  in.photo1 = asVector(readFile(dir + "/photo1.jpg"));
  in.photo2 = asVector(readFile(dir + "/photo2.jpg"));
  in.logoPng = asVector(readFile(dir + "/logo.png"));
  in.logoSvg = readFile(dir + "/logo.svg").toStdString();
  return in;
}

engine::TemplateData letterheadPage(const LetterheadInputs& in) {
  engine::TemplateData page;
  page.line_spacing = 8;
  page.margins = {20, 20, 20, 20};
  page.line_start_offset = 130;  // the ruled lines start below the photos

  // The four codes share y 220 and step 44 along x, from 0 to 132.
  page.qr_codes.push_back(qr("https://example.com/contact", "M", "square", 0, 220));
  // This is the raster-logo code: error correction H with the PNG logo at a quarter of the code's
  // size.
  auto raster = qr("https://example.com/shop", "H", "circle", 44, 220);
  raster.options.logo_data = engine::makeBytes(in.logoPng);
  raster.options.logo_size_ratio = 0.25f;
  page.qr_codes.push_back(raster);
  // This is the vector-logo code: the same PNG plus the traced SVG, with logo_vectorized switched
  // on.
  auto vector = qr("https://example.com/blog", "H", "rounded", 88, 220);
  vector.options.logo_data = engine::makeBytes(in.logoPng);
  vector.options.logo_vectorized = true;
  vector.options.logo_vector_data = in.logoSvg;
  vector.options.logo_size_ratio = 0.25f;
  page.qr_codes.push_back(vector);
  // The fourth code has no logo; it differs from the others by its dots shape, a transparency
  // value and a diagonal foreground gradient.
  auto dots = qr("mailto:letters@example.com", "Q", "dots", 132, 220);
  dots.options.transparency = 100;
  dots.options.foreground_gradient = engine::GradientOptions{{20, 60, 140}, {120, 20, 80}, engine::GradientDirection::Diagonal};
  page.qr_codes.push_back(dots);

  page.text_elements.push_back(text("Anna Example", "Bitter", 20, 0, 205));
  page.text_elements.push_back(text("12 Harbour Road, Seaton", "Bitter", 10, 0, 199));
  page.text_elements.push_back(text("Letters and small notes", "Cabin", 12, 0, 192));
  page.text_elements.push_back(text("Tel. 0123 456 789", "Cabin", 10, 100, 199));
  page.text_elements.push_back(text("Written by hand, with care", "Comfortaa", 11, 100, 192));
  page.text_elements.push_back(text("Page one of one", "Comfortaa", 9, 100, 205));

  // No size is set on either photo, so both are placed at automatic size, at x 0 and 90 on y 135.
  engine::ImageElement p1;
  p1.image_data = engine::makeBytes(in.photo1);
  p1.position = {0, 135};
  engine::ImageElement p2;
  p2.image_data = engine::makeBytes(in.photo2);
  p2.position = {90, 135};
  page.image_elements = {p1, p2};

  page.watermark = engine::Watermark{"LETTERHEAD", 60, {120, 120, 140}, 0.25, 45};
  return page;
}

}  // namespace linewright::bench
