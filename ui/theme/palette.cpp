/*
 * Builds the light and dark palettes as arrays of Rgba indexed by ColorRole, from a shared set
 * plus per-theme choices, and keeps one of each for the program's lifetime. Rgba formats itself
 * for style sheets, using the hex form when opaque and the rgba form otherwise.
 */
#include "ui/theme/palette.h"

#include <stdexcept>

namespace linewright::ui {
namespace {

constexpr Rgba hex(std::uint32_t rgb, double alpha = 1.0) {
  // Splits a 0xRRGGBB value into bytes, so 0x123456 gives r 18, g 52, b 86; the uint8_t casts drop
  // any bits above the low 24.
  return Rgba{std::uint8_t(rgb >> 16), std::uint8_t((rgb >> 8) & 0xff), std::uint8_t(rgb & 0xff), alpha};
}

}  // namespace

QString Rgba::hex() const {
  // Each channel is padded to two lowercase hex digits, so 5 becomes "05".
  return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0'));
}

QString Rgba::css() const {
  // Any alpha of 1 or above counts as opaque; a lower alpha is written in QString::arg's default
  // double format, so 0.2 appears as 0.2.
  if (alpha >= 1.0) return hex();
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(r).arg(g).arg(b).arg(alpha);
}

Rgba purple(int step) {
  switch (step) {
    case 50: return hex(0xf5f0ff);
    case 100: return hex(0xe8d9ff);
    case 200: return hex(0xd4b8ff);
    case 300: return hex(0xb88aff);
    case 400: return hex(0x9a5fff);
    case 500: return hex(0x7c3aed);
    case 600: return hex(0x6d28d9);
    case 700: return hex(0x5b21b6);
    case 800: return hex(0x4c1d95);
    case 900: return hex(0x3b1668);
    // Any step outside the ten listed, such as 250, throws std::out_of_range.
    default: throw std::out_of_range("no such purple step");
  }
}

Palette::Palette(ResolvedTheme theme) : m_theme(theme) {
  const bool dark = theme == ResolvedTheme::Dark;
  // The lambda writes into m_colors at the role's index. Every role before Count is set below; a
  // role left out would keep the array's default of opaque black.
  auto set = [this](ColorRole role, Rgba color) { m_colors[static_cast<std::size_t>(role)] = color; };
  using R = ColorRole;
  // Shared by both themes.
  set(R::Accent, purple(500));
  set(R::AccentHover, hex(0x6d28d9));
  set(R::AccentPressed, hex(0x5b21b6));
  set(R::AccentSecondary, hex(0x8b5cf6));
  set(R::AccentTertiary, hex(0xa78bfa));
  set(R::AccentGlowLight, hex(0x7c3aed, 0.20));
  set(R::AccentGlowMedium, hex(0x7c3aed, 0.25));
  set(R::AccentGlowStrong, hex(0x7c3aed, 0.30));
  set(R::Success, hex(0x047857));  // fills carry white text: at least 4.5 : 1
  set(R::SuccessHover, hex(0x065f46));
  set(R::SuccessHoverBackground, hex(0x10b981, 0.20));
  set(R::Error, hex(0xdc2626));
  set(R::ErrorHover, hex(0xb91c1c));
  set(R::ErrorHoverBackground, hex(0xef4444, 0.20));
  set(R::Warning, hex(0xb45309));
  set(R::WarningHover, hex(0x92400e));
  set(R::Info, hex(0x2563eb));
  set(R::InfoHover, hex(0x1d4ed8));
  set(R::TextOnPurple, hex(0xffffff));
  set(R::PagePaper, hex(0xffffff));
  set(R::PageMargin, hex(0xf8f9fa));
  set(R::PageBorder, hex(0xcbd5e0));
  set(R::SliderTrack, purple(200));
  // Per theme.
  set(R::BackgroundWindow, dark ? hex(0x0f0f1a) : hex(0xffffff));
  set(R::BackgroundSidebar, dark ? hex(0x1a1a2e) : hex(0xf0ebff));
  set(R::BackgroundField, dark ? hex(0x24243a) : hex(0xddd0ff));
  set(R::BackgroundRaised, dark ? hex(0x2d2d44) : hex(0xf5f0ff));
  set(R::OverlayDim, dark ? hex(0x000000, 0.75) : hex(0x000000, 0.50));
  set(R::TextPrimary, dark ? hex(0xf7fafc) : hex(0x1a1a1a));
  set(R::TextSecondary, dark ? hex(0xcbd5e0) : hex(0x1e293b));
  set(R::TextTertiary, dark ? hex(0xa0aec0) : hex(0x334155));
  set(R::TextInverse, dark ? hex(0x1a1a1a) : hex(0xffffff));
  set(R::TextDisabled, dark ? hex(0x718096) : hex(0x94a3b8));
  set(R::BorderPrimary, dark ? hex(0x718096) : hex(0x6b7280));  // control edges: 3 : 1
  set(R::BorderSecondary, dark ? hex(0x8a96a8) : hex(0x4b5563));
  set(R::BorderFocus, dark ? purple(400) : purple(500));
  set(R::ShadowSm, hex(0x000000, dark ? 0.30 : 0.05));
  set(R::ShadowMd, hex(0x000000, dark ? 0.50 : 0.10));
  set(R::ShadowLg, hex(0x000000, dark ? 0.70 : 0.15));
  set(R::ShadowXl, hex(0x000000, dark ? 0.90 : 0.20));
  set(R::CanvasSurround, dark ? hex(0x1a1a2e) : hex(0xffffff));
  set(R::QrPlaceholderFill, dark ? Rgba{70, 70, 70, 1.0} : Rgba{200, 200, 200, 1.0});
  set(R::SuccessText, dark ? hex(0x34d399) : hex(0x047857));
  set(R::ErrorText, dark ? hex(0xf87171) : hex(0xb91c1c));
  set(R::WarningText, dark ? hex(0xfbbf24) : hex(0x92400e));
  set(R::AccentText, dark ? purple(300) : purple(500));
  set(R::QrPlaceholderBorder, dark ? hex(0x8b5cf6, 0.95) : hex(0x7c3aed, 0.90));
}

const Palette& lightPalette() {
  // Built on the first call, with initialisation the language makes thread-safe, and kept until
  // program exit, so the returned references stay valid.
  static const Palette palette(ResolvedTheme::Light);
  return palette;
}

const Palette& darkPalette() {
  static const Palette palette(ResolvedTheme::Dark);
  return palette;
}

const Palette& paletteFor(ResolvedTheme theme) {
  // Any theme other than Dark gets the light palette.
  return theme == ResolvedTheme::Dark ? darkPalette() : lightPalette();
}

}  // namespace linewright::ui
