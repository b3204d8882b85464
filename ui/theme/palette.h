#pragma once
// The two colour palettes as named roles. Views use roles, never raw colours; the page drawn on
// the canvas keeps its own print colours.

#include <QString>
#include <array>
#include <cstdint>

#include "ui/preferences/preference_rules.h"

namespace linewright::ui {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0;
  double alpha = 1.0;  // 0..1
  // "#rrggbb" when opaque, else "rgba(r, g, b, a)" as style sheets take it.
  QString css() const;
  QString hex() const;  // "#rrggbb", alpha ignored
  bool operator==(const Rgba&) const = default;
};

enum class ColorRole {
  Accent, AccentHover, AccentPressed, AccentSecondary, AccentTertiary,
  AccentGlowLight, AccentGlowMedium, AccentGlowStrong,
  Success, SuccessHover, SuccessHoverBackground,
  Error, ErrorHover, ErrorHoverBackground,
  Warning, WarningHover,
  Info, InfoHover,
  BackgroundWindow, BackgroundSidebar, BackgroundField, BackgroundRaised, OverlayDim,
  TextPrimary, TextSecondary, TextTertiary, TextInverse, TextOnPurple, TextDisabled,
  BorderPrimary, BorderSecondary, BorderFocus,
  ShadowSm, ShadowMd, ShadowLg, ShadowXl,
  CanvasSurround, PagePaper, PageMargin, PageBorder,
  QrPlaceholderFill, QrPlaceholderBorder,
  SliderTrack,
  // Status and accent colours used as text: dark enough on the light surfaces, light enough on
  // the dark ones (at least 4.5 : 1). The plain roles above are fills under white text.
  SuccessText, ErrorText, WarningText, AccentText,
  Count
};

// The purple scale shared by both themes: 50, 100, 200, ..., 900.
Rgba purple(int step);

class Palette {
 public:
  explicit Palette(ResolvedTheme theme);
  ResolvedTheme theme() const { return m_theme; }
  const Rgba& operator[](ColorRole role) const { return m_colors[static_cast<std::size_t>(role)]; }

 private:
  ResolvedTheme m_theme;
  std::array<Rgba, static_cast<std::size_t>(ColorRole::Count)> m_colors{};
};

const Palette& lightPalette();
const Palette& darkPalette();
const Palette& paletteFor(ResolvedTheme theme);

}  // namespace linewright::ui
