#pragma once
// How the header follows the window width: the title and logo factor, the settings controls'
// scale and the action buttons' smoothly growing text and padding.

#include <QString>

namespace linewright::ui {

// f: 1.1 above 2000 px; 0.98 for 1801..2000; ... 0.55 at 600 and below.
double headerTitleFactor(int windowWidth);
// 16 x 2.55 x f px.
double headerTitlePx(int windowWidth);
// 100 x f px, square.
double headerLogoPx(int windowWidth);
// s: 1.1 at 2000 and above; 1.2 for 1801..1999; ... 0.55 at 800 and below.
double settingsControlScale(int windowWidth);

// The header's small texts never go below 11 px, however narrow the window.
inline constexpr int HEADER_MIN_TEXT_PX = 11;
// A settings control's label: 12 x s px, at least 11.
int headerLabelPx(double scale);
// A settings control's own text: 14 x s x `languageFactor` px, at least 11.
int headerControlPx(double scale, double languageFactor = 1.0);
// A settings control's own style sheet (its text size and padding) and its least height. The
// control and its label carry their own sheets: the application's sheet, set again on every theme
// change, would otherwise put its size over a font given to them.
QString headerControlSheet(double scale, double languageFactor = 1.0);
int headerControlMinHeight(double scale);
QString headerLabelSheet(double scale);

struct ActionButtonMetrics {
  double fontPx;      // 10.4 + 0.35 % of the width, within 11.52..17.6
  double paddingYPx;  // 4 + 0.4 % of the width, within 4.4..11.2
  double paddingXPx;  // 7.2 + 0.45 % of the width, within 8..20
};
ActionButtonMetrics actionButtonMetrics(int windowWidth);

// Russian labels are longer: the header's main buttons use 78 % of the base text size.
inline constexpr double RUSSIAN_HEADER_TEXT_FACTOR = 0.78;

}  // namespace linewright::ui
