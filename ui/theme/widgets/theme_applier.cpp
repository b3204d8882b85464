/*
 * Turns a palette's colour roles into a Qt palette and, together with the style sheet built from
 * the same palette, sets both on the whole application. applyInterfaceFont replaces only the first
 * font family, and only when the interface family is installed. applyTheme does the font first and
 * then the colours. applyThemeColours can be called alone when the font should wait.
 */
#include "ui/theme/widgets/theme_applier.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>

#include "ui/theme/measures.h"
#include "ui/theme/palette.h"
#include "ui/theme/style_sheet.h"

namespace linewright::ui {
namespace {

// Alpha runs from 0 to 1 and is scaled and rounded: 0.5 gives 128, 1.0 gives 255.
QColor toQColor(const Rgba& c) { return QColor(c.r, c.g, c.b, int(c.alpha * 255 + 0.5)); }

}  // namespace

QPalette qtPaletteFor(const Palette& p) {
  using R = ColorRole;
  QPalette q;
  q.setColor(QPalette::Window, toQColor(p[R::BackgroundWindow]));
  q.setColor(QPalette::WindowText, toQColor(p[R::TextPrimary]));
  q.setColor(QPalette::Base, toQColor(p[R::BackgroundField]));
  q.setColor(QPalette::AlternateBase, toQColor(p[R::BackgroundRaised]));
  q.setColor(QPalette::Text, toQColor(p[R::TextPrimary]));
  q.setColor(QPalette::PlaceholderText, toQColor(p[R::TextTertiary]));
  q.setColor(QPalette::Button, toQColor(p[R::BackgroundField]));
  q.setColor(QPalette::ButtonText, toQColor(p[R::TextPrimary]));
  q.setColor(QPalette::BrightText, toQColor(p[R::TextOnPurple]));
  q.setColor(QPalette::Highlight, toQColor(p[R::Accent]));
  q.setColor(QPalette::HighlightedText, toQColor(p[R::TextOnPurple]));
  q.setColor(QPalette::ToolTipBase, toQColor(p[R::BackgroundRaised]));
  q.setColor(QPalette::ToolTipText, toQColor(p[R::TextPrimary]));
  q.setColor(QPalette::Link, toQColor(p[R::Info]));
  q.setColor(QPalette::Mid, toQColor(p[R::BorderPrimary]));
  q.setColor(QPalette::Dark, toQColor(p[R::BorderSecondary]));
  // The single-group setColor calls above set every colour group, so only these three text roles
  // differ when disabled.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    q.setColor(QPalette::Disabled, role, toQColor(p[R::TextDisabled]));
  }
  return q;
}

void applyThemeColours(QApplication& app, ResolvedTheme theme) {
  const Palette& palette = paletteFor(theme);
  app.setPalette(qtPaletteFor(palette));
  app.setStyleSheet(buildStyleSheet(palette));
}

void applyInterfaceFont(QApplication& app) {
  // Skips the font database query when the family is already in use, so repeated calls are cheap.
  if (app.font().family() == QLatin1String(measures::INTERFACE_FONT_FAMILY)) return;
  if (QFontDatabase::families().contains(QLatin1String(measures::INTERFACE_FONT_FAMILY))) {
    // Only the first family changes: a script face the language added stays behind it.
    QFont font = app.font();
    QStringList families = font.families();
    // An empty family list gets a placeholder so index 0 exists to overwrite.
    if (families.isEmpty()) families << QString();
    families[0] = QLatin1String(measures::INTERFACE_FONT_FAMILY);
    font.setFamilies(families);
    app.setFont(font);
  }
}

void applyTheme(QApplication& app, ResolvedTheme theme) {
  applyInterfaceFont(app);
  applyThemeColours(app, theme);
}

}  // namespace linewright::ui
