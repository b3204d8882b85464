/*
 * Writes traced layers as SVG text held in m_text: the constructor opens the document, each
 * addLayer appends at most one filled path, and finish closes and returns it. Coordinates are
 * scaled, written relative to a rounded per-layer origin and formatted by formatCoordinate, which
 * keeps the path text short.
 */
#include "src/trace/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace linewright::engine::trace {

std::string formatCoordinate(double value, int decimals) {
  decimals = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // llround rounds halves away from zero; a result of 0 units returns early so no "-0" is written.
  const long long units = std::llround(value * double(scale));
  if (units == 0) return "0";
  const unsigned long long magnitude = (unsigned long long)(units < 0 ? -units : units);
  std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / (unsigned long long)scale);
  unsigned long long fraction = magnitude % (unsigned long long)scale;
  if (fraction != 0) {
    int places = decimals;
    // Trailing zeros are stripped and leading ones padded back: 1.05 at 2 decimals is units 105,
    // fraction 5, places 2, giving "1.05"; 2.50 becomes "2.5".
    while (fraction % 10 == 0) {
      fraction /= 10;
      --places;
    }
    std::string digits = std::to_string(fraction);
    text += "." + std::string(std::size_t(places) - digits.size(), '0') + digits;
  }
  return text;
}

std::string hexColor(Rgb color) {
  char buf[8];
  // The uint8_t channels promote to int for %02X; buf holds the seven characters and the
  // terminator.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color.r, color.g, color.b);
  return buf;
}

SvgWriter::SvgWriter(int width, int height, int decimals, double scaleX, double scaleY)
    : m_decimals(decimals), m_scaleX(scaleX), m_scaleY(scaleY) {
  m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n";
}

void SvgWriter::addLayer(const std::vector<std::vector<CubicSegment>>& curves, Rgb fill) {
  std::string d;
  double originX = 0, originY = 0;
  bool haveOrigin = false;
  const auto point = [&](PointF p) {
    d += formatCoordinate(p.x * m_scaleX - originX, m_decimals);
    d += ' ';
    d += formatCoordinate(p.y * m_scaleY - originY, m_decimals);
  };
  for (const auto& curve : curves) {
    if (curve.empty()) continue;
    if (!haveOrigin) {
      // The origin is written rounded, so relative coordinates are taken from the rounded value.
      const double scale = std::pow(10.0, m_decimals);
      // The first move-to then writes about 0 0, and each written value plus the written translate
      // stays within rounding of the scaled point.
      originX = std::round(curve.front().start.x * m_scaleX * scale) / scale;
      originY = std::round(curve.front().start.y * m_scaleY * scale) / scale;
      haveOrigin = true;
    }
    if (!d.empty()) d += ' ';
    d += 'M';
    point(curve.front().start);
    for (const CubicSegment& s : curve) {
      d += " C";
      point(s.control1);
      d += ' ';
      point(s.control2);
      d += ' ';
      point(s.end);
    }
    d += " Z";
  }
  if (!haveOrigin) return;
  m_text += "<path d=\"" + d + "\" fill=\"" + hexColor(fill) + "\" transform=\"translate(" +
            formatCoordinate(originX, m_decimals) + "," + formatCoordinate(originY, m_decimals) + ")\"/>\n";
}

std::string SvgWriter::finish() {
  m_text += "</svg>\n";
  // Moves the text out, so call it once, after the last layer.
  return std::move(m_text);
}

}  // namespace linewright::engine::trace
