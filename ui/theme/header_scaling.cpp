/*
 * Maps the window width to header sizes. Stepped factors set the title, logo and settings
 * controls, and the action buttons get linear metrics that are clamped. Style sheets are then
 * built from the scaled values, with an 11 px floor on text.
 */
#include "ui/theme/header_scaling.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/measures.h"

namespace linewright::ui {

double headerTitleFactor(int w) {
  if (w > 2000) return 1.1;
  if (w > 1800) return 0.98;
  if (w > 1600) return 0.92;
  if (w > 1500) return 0.88;
  if (w > 1400) return 0.85;
  if (w > 1300) return 0.8;
  if (w > 1200) return 0.75;
  if (w > 1000) return 0.7;
  if (w > 800) return 0.65;
  if (w > 600) return 0.6;
  return 0.55;
}

// At 1250 px the factor is 0.75, which gives a 30.6 px title and a 75 px logo.
double headerTitlePx(int w) { return 16 * 2.55 * headerTitleFactor(w); }
double headerLogoPx(int w) { return 100 * headerTitleFactor(w); }

double settingsControlScale(int w) {
  if (w >= 2000) return 1.1;
  if (w > 1800) return 1.2;
  if (w > 1600) return 0.88;
  if (w > 1500) return 0.85;
  if (w > 1400) return 0.8;
  if (w > 1300) return 0.75;
  if (w > 1200) return 0.7;
  if (w > 800) return 0.65;
  return 0.55;
}

ActionButtonMetrics actionButtonMetrics(int w) {
  // Each value grows linearly, then clamps: at 1000 px the text is 13.9 px with 8 by 11.7 px
  // padding; at 200 px the text clamps up to 11.52 px.
  return {std::clamp(10.4 + 0.0035 * w, 11.52, 17.6), std::clamp(4 + 0.004 * w, 4.4, 11.2),
          std::clamp(7.2 + 0.0045 * w, 8.0, 20.0)};
}

int headerLabelPx(double scale) { return std::max(HEADER_MIN_TEXT_PX, int(std::lround(12 * scale))); }

int headerControlPx(double scale, double languageFactor) {
  return std::max(HEADER_MIN_TEXT_PX, int(std::lround(14 * scale * languageFactor)));
}

// At scale 0.65 the text rounds to 9 px and is raised to 11 px, and the padding rounds to 3 by 5
// px.
QString headerControlSheet(double scale, double languageFactor) {
  return QStringLiteral("font-size: %1px; padding: %2px %3px;")
      .arg(headerControlPx(scale, languageFactor))
      .arg(int(std::lround(4 * scale)))
      .arg(int(std::lround(8 * scale)));
}

int headerControlMinHeight(double scale) { return int(std::lround(measures::MIN_TOUCH_TARGET * 0.8 * scale)); }

QString headerLabelSheet(double scale) { return QStringLiteral("font-size: %1px;").arg(headerLabelPx(scale)); }

}  // namespace linewright::ui
