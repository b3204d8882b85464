/*
 * Produces the application's Qt style sheet for one palette. TEMPLATE holds the rules with @name
 * markers. roleValues turns the palette into a map from names to CSS values, adding translucent
 * variants of some roles. buildStyleSheet scans the template once and splices each marker's value
 * in. The output depends only on the palette passed, so the other palette yields the other theme's
 * sheet. Colours written literally in the template, such as the header and support buttons' white
 * text and the support button's fills, stay the same in both themes.
 */
#include "ui/theme/style_sheet.h"

#include <QHash>
#include <QRegularExpression>

#include "ui/theme/measures.h"

namespace linewright::ui {
namespace {

// The sheet is written with @roleName markers that are filled from the palette, which keeps the
// rules readable and every colour tied to a role.
const char* TEMPLATE = R"QSS(
QWidget { color: @textPrimary; font-size: 14px; }
QToolTip { color: @textPrimary; background: @raised; border: 1px solid @borderPrimary; padding: 4px 8px; }

QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox {
  background: @field; color: @textPrimary; border: 1px solid @borderPrimary; border-radius: 8px;
  padding: 8px 12px; font-size: 14px; selection-background-color: @accent; selection-color: @textOnPurple;
}
QPlainTextEdit, QTextEdit {
  background: @raised; color: @textPrimary; border: 1px solid @borderPrimary; border-radius: 8px; padding: 8px 12px;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus {
  border: 2px solid @borderFocus;
}
QComboBox { min-width: 120px; }
QComboBox QAbstractItemView { background: @raised; color: @textPrimary; selection-background-color: @accent;
  selection-color: @textOnPurple; border: 1px solid @borderPrimary; }
QLineEdit:disabled, QComboBox:disabled { color: @textDisabled; }

QSlider::groove:horizontal { height: 6px; background: @sliderTrack; border-radius: 3px; }
QSlider::handle:horizontal { width: 18px; height: 18px; margin: -6px 0; border-radius: 9px; background: @borderFocus; }
QSlider[role="zoomSlider"]::handle:horizontal { width: 16px; height: 16px; margin: -5px 0; border-radius: 8px; }
QSlider::handle:horizontal:focus { border: 2px solid @borderFocus; }

QScrollBar:vertical { width: 8px; background: transparent; }
QScrollBar:horizontal { height: 8px; background: transparent; }
QScrollBar::handle { background: @borderSecondary; border-radius: 4px; min-height: 24px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }

QPushButton, QToolButton { border: 2px solid transparent; border-radius: 8px; padding: 8px 16px; font-size: 14px; font-weight: 500; }
QPushButton:focus, QToolButton:focus { outline: none; border: 2px solid @borderFocus; }
QCheckBox:focus { outline: none; border: 2px solid @borderFocus; border-radius: 4px; }

QPushButton[role="headerButton"] { color: #ffffff; font-weight: 700; border: none; min-height: 62px; }
QPushButton[role="headerButton"][tone="warning"] { background: @warning; }
QPushButton[role="headerButton"][tone="warning"]:hover { background: @warningHover; }
QPushButton[role="headerButton"][tone="info"] { background: @info; }
QPushButton[role="headerButton"][tone="info"]:hover { background: @infoHover; }
QPushButton[role="headerButton"][tone="success"] { background: @success; }
QPushButton[role="headerButton"][tone="success"]:hover { background: @successHover; }
QPushButton[role="headerButton"]:disabled { background: @textDisabledFaded; color: #ffffff; }
QPushButton[role="headerButton"]:focus { border: 2px solid @borderFocus; }

QPushButton[role="paletteButton"] { background: @field; border: 1px solid @borderPrimary; min-height: 44px; }
QPushButton[role="paletteButton"]:hover { background: @raised; }
QPushButton[role="paletteButton"]:checked { background: @accent; color: @textOnPurple; }
QPushButton[role="paletteButton"]:focus { border: 2px solid @borderFocus; }
QPushButton[role="paletteButton"]:checked:focus { border: 2px solid @textPrimary; }
QToolButton[role="choice"]:checked:focus { border: 2px solid @textPrimary; }

QWidget[role="listEntry"] { background: @raised; border: 1px solid @borderPrimary; border-radius: 8px; padding: 8px; }
QWidget[role="listEntry"]:hover { background: @sidebar; }
QWidget[role="listEntry"][selected="true"] { background: @accentTenth; border: 1px solid @borderFocus; font-weight: 500; }
QPushButton[role="deleteButton"] { background: @error; color: @textOnPurple; border-radius: 12px; padding: 0;
  min-width: 24px; max-width: 24px; min-height: 24px; max-height: 24px; }

QWidget[role="choiceGroup"] { background: @field; border: 1px solid @borderPrimary; border-radius: 8px; }
QToolButton[role="choice"] { background: transparent; color: @textPrimary; border: 2px solid transparent;
  border-radius: 6px; padding: 4px 8px; }
QToolButton[role="choice"]:hover { background: @raised; }
QToolButton[role="choice"]:checked { background: @accent; color: @textOnPurple; }
QToolButton[role="choice"]:focus { border: 2px solid @borderFocus; }
QLabel[role="settingsLabel"] { color: @textSecondary; font-weight: 600; }

QWidget[role="sidebar"] { background: @sidebar; }
QWidget[role="sidebar"] QScrollArea, QWidget[role="sidebar"] QScrollArea > QWidget > QWidget { background: transparent; }
QWidget[role="header"] { background: @sidebar; border-bottom: 1px solid @borderPrimary; }
QWidget[role="header"] QScrollArea, QWidget[role="header"] QScrollArea > QWidget > QWidget { background: transparent; }
QLabel[role="headerTitle"] { color: @textPrimary; }
QLabel[role="headerSubtitle"] { color: @accentText; }
QPushButton[role="supportButton"] { background: #c8372e; color: #ffffff; font-weight: 700; border: none; padding: 8px 16px; }
QPushButton[role="supportButton"]:hover { background: #a82e26; }
QPushButton[role="supportButton"]:focus { border: 2px solid @borderFocus; }
QFrame[role="section"] { border: none; border-bottom: 1px solid @borderPrimary; }
QFrame[role="section"][last="true"] { border-bottom: none; }
QLabel[role="canvasHeading"] { font-size: 16px; font-weight: 600; }
QToolButton[role="sidebarToggle"] { background: transparent; color: @textPrimary; border: 1px solid @borderPrimary;
  border-radius: 6px; padding: 4px 10px; min-height: 28px; }
QToolButton[role="sidebarToggle"]:hover { background: @sidebar; }
QToolButton[role="sidebarToggle"]:checked { background: @accentTenth; border-color: @borderFocus; }
QToolButton[role="sidebarToggle"]:focus { border: 2px solid @borderFocus; }
QFrame#canvasArea { background: @canvasSurround; }
QScrollArea#canvasScroll, QScrollArea#canvasScroll > QWidget { background: @canvasSurround; border: none; }
QWidget[role="canvasHeader"] { background: @raised; border-bottom: 1px solid @borderPrimary; }
QLabel[role="sectionHeading"] { font-size: 16px; font-weight: 600; }

QWidget[role="messageBar"] { background: @sidebar; border-bottom: 1px solid @borderPrimary; }
QFrame[role="messageRow"] { border-radius: 8px; border-left: 4px solid @accent; background: @accentTenth; }
QFrame[role="messageRow"][tone="success"] { border-left-color: @success; background: @successTenth; }
QFrame[role="messageRow"][tone="error"] { border-left-color: @error; background: @errorTenth; }
QFrame[role="messageRow"][rtl="true"] { border-left: none; border-right: 4px solid @accent; }
QFrame[role="messageRow"][rtl="true"][tone="success"] { border-right-color: @success; }
QFrame[role="messageRow"][rtl="true"][tone="error"] { border-right-color: @error; }
QFrame[role="messageRow"] QLabel { background: transparent; }
QProgressBar { border: 1px solid @borderPrimary; border-radius: 4px; background: @field; max-height: 8px; }
QProgressBar::chunk { background: @accent; border-radius: 3px; }
QLabel[role="successMessage"] { color: @successText; font-size: 14px; }
QLabel[role="errorMessage"] { color: @errorText; font-size: 14px; }
QLabel[role="validation"] { color: @errorText; font-size: 12px; }
QLabel[role="note"] { color: @textSecondary; font-size: 12px; font-style: italic; }
QLabel[role="contrastNote"] { font-size: 12px; background: @amberTenth; border-left: 3px solid @warning; padding: 4px 8px; }
QPushButton[role="swatch"] { border: 1px solid @borderPrimary; border-radius: 6px; padding: 0; }
QPushButton[role="swatch"][marked="true"] { border: 3px solid @borderFocus; }
QPushButton[role="swatch"]:focus { border: 3px solid @textPrimary; }
QWidget[role="colorBar"] { border: 1px solid @borderPrimary; border-radius: 6px; }
QLabel[role="warningText"] { color: @warningText; font-size: 12px; }
QLabel[role="scanVerdict"] { color: @textSecondary; font-size: 12px; }
QLabel[role="scanVerdict"][warning="true"] { color: @warningText; font-weight: 600; }
QLabel[role="badge"] { background: @accentTenth; border-radius: 6px; padding: 2px 8px; font-size: 12px; }
QLabel[role="banner"] { color: @errorText; background: @errorTenth; border-radius: 6px; padding: 6px 10px; }
QPushButton[role="dismissButton"] { min-width: 44px; min-height: 44px; max-width: 44px; max-height: 44px; padding: 0;
  background: transparent; border: none; font-size: 20px; }

QWidget[role="dialog"] { background: @raised; border-radius: 12px; }
QPushButton[role="confirmButton"] { min-width: 80px; color: @textOnPurple; background: @accent; border: none; }
QPushButton[role="confirmButton"][tone="danger"] { background: @error; }
QPushButton[role="confirmButton"][tone="warning"] { background: @warning; }
QPushButton[role="cancelButton"] { min-width: 80px; background: @sidebar; border: 1px solid @borderPrimary; }
QPushButton[role="cancelButton"]:focus, QPushButton[role="confirmButton"]:focus, QPushButton[role="dismissButton"]:focus {
  border: 2px solid @borderFocus; }
)QSS";

// Every marker TEMPLATE uses has a key here. A marker added to the template without a key survives
// as literal @name text in the sheet. Keys are the marker names without the '@' and are
// case-sensitive, since buildStyleSheet looks them up by the exact letters it captured.
QHash<QString, QString> roleValues(const Palette& p) {
  using R = ColorRole;
  // The translucent variants copy a role's colour and replace only its alpha, so they follow the
  // theme's choice for that role. An alpha below 1 makes css() emit the rgba form, so
  // disabledFaded becomes rgba(r, g, b, 0.6), used as the fill of disabled header buttons.
  Rgba disabledFaded = p[R::TextDisabled];
  disabledFaded.alpha = 0.6;
  // accentTenth backs selected list entries, checked sidebar toggles, badges and the default
  // message row.
  Rgba accentTenth = p[R::Accent];
  accentTenth.alpha = 0.1;
  // errorTenth backs error message rows and the banner label.
  Rgba errorTenth = p[R::Error];
  errorTenth.alpha = 0.1;
  // successTenth is the one variant at 0.12 rather than 0.1.
  Rgba successTenth = p[R::Success];
  successTenth.alpha = 0.12;
  // amberTenth derives from Warning, and the contrastNote rule pairs it with a Warning border.
  Rgba amberTenth = p[R::Warning];
  amberTenth.alpha = 0.1;
  // Each value is a css() string, so opaque roles arrive as #rrggbb, and a role whose palette
  // alpha is below 1 would arrive as rgba(...). Only the roles some rule needs are listed here, so
  // a new rule that names another role needs a new key as well.
  return {
      {"textPrimary", p[R::TextPrimary].css()},   {"textSecondary", p[R::TextSecondary].css()},
      {"textDisabled", p[R::TextDisabled].css()}, {"textInverse", p[R::TextInverse].css()},
      {"textOnPurple", p[R::TextOnPurple].css()}, {"textDisabledFaded", disabledFaded.css()},
      {"raised", p[R::BackgroundRaised].css()},   {"field", p[R::BackgroundField].css()},
      {"sidebar", p[R::BackgroundSidebar].css()}, {"borderPrimary", p[R::BorderPrimary].css()},
      {"borderSecondary", p[R::BorderSecondary].css()}, {"borderFocus", p[R::BorderFocus].css()},
      {"accent", p[R::Accent].css()},             {"accentTenth", accentTenth.css()}, {"successTenth", successTenth.css()},
      {"sliderTrack", p[R::SliderTrack].css()},   {"warning", p[R::Warning].css()},
      {"warningHover", p[R::WarningHover].css()}, {"info", p[R::Info].css()},
      {"infoHover", p[R::InfoHover].css()},       {"success", p[R::Success].css()},
      {"successHover", p[R::SuccessHover].css()}, {"error", p[R::Error].css()},
      {"successText", p[R::SuccessText].css()}, {"errorText", p[R::ErrorText].css()},
      {"warningText", p[R::WarningText].css()}, {"accentText", p[R::AccentText].css()},
      {"amberTenth", amberTenth.css()},         {"errorTenth", errorTenth.css()},         {"canvasSurround", p[R::CanvasSurround].css()},
  };
}

}  // namespace

// Rebuilds the map and the sheet on each call; only the compiled pattern is kept between calls, so
// each call costs one map and one scan of the template.
QString buildStyleSheet(const Palette& palette) {
  // The map comes from the palette passed in, so a dark palette gives dark values throughout.
  const QHash<QString, QString> values = roleValues(palette);
  // Compiled once as a function-local static. The pattern takes the longest run of ASCII letters
  // after '@', so @accentText is one marker and never @accent followed by Text. A marker therefore
  // ends at the first non-letter, and a digit cuts it short, so @foo2 would capture only foo.
  static const QRegularExpression marker(QStringLiteral("@([A-Za-z]+)"));
  // The template is decoded from UTF-8 on each call. The views taken below point into sheet, which
  // lives until the function returns.
  const QString sheet = QString::fromUtf8(TEMPLATE);
  QString out;
  // last is the index just past the previous marker, 0 before the first; the text from last up to
  // each match's start is copied unchanged.
  qsizetype last = 0;
  auto it = marker.globalMatch(sheet);
  // globalMatch yields matches left to right without overlap, which the copying relies on, since
  // last only moves forward.
  while (it.hasNext()) {
    const auto match = it.next();
    // For "color: @textPrimary;" this copies "color: " before the value is appended.
    out += QStringView(sheet).mid(last, match.capturedStart() - last);
    // An unknown marker is a programming error in the template; keep it visible rather than guess.
    out += values.value(match.captured(1), match.captured(0));
    // Moves past the marker so that its own text is never copied; in the example, the next copy
    // starts at the ';'.
    last = match.capturedEnd();
  }
  // Copies the tail after the final marker; with no markers at all, last is still 0 and the whole
  // template passes through.
  out += QStringView(sheet).mid(last);
  return out;
}

}  // namespace linewright::ui
