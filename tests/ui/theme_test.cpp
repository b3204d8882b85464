// Palettes, the style sheet built from them, header scaling and the reduced-motion table.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/theme/header_scaling.h"
#include "ui/theme/motion.h"
#include "ui/theme/palette.h"
#include "ui/theme/style_sheet.h"

using namespace linewright::ui;

namespace {

// Each band includes its upper width and excludes the lower one: above 2000 gives 1.1, 1801 to
// 2000 gives 0.98, and so on down to 600 and below, which give 0.55.
TEST(HeaderScaling, TitleAndLogoBands) {
  const std::pair<int, double> cases[] = {{2001, 1.1},  {2000, 0.98}, {1801, 0.98}, {1800, 0.92}, {1601, 0.92},
                                          {1600, 0.88}, {1500, 0.85}, {1400, 0.8},  {1300, 0.75}, {1200, 0.7},
                                          {1001, 0.7},  {1000, 0.65}, {800, 0.6},   {601, 0.6},   {600, 0.55},
                                          {0, 0.55}};
  for (const auto& [width, factor] : cases) EXPECT_DOUBLE_EQ(headerTitleFactor(width), factor) << width;
  // The title size is 16 × 2.55 × factor, and the logo size is 100 × factor: 92 at width 1800 and
  // 98 at 1801.
  EXPECT_DOUBLE_EQ(headerTitlePx(1800), 16 * 2.55 * 0.92);
  EXPECT_DOUBLE_EQ(headerLogoPx(1800), 92);
  EXPECT_DOUBLE_EQ(headerTitlePx(1801), 16 * 2.55 * 0.98);
  EXPECT_DOUBLE_EQ(headerLogoPx(1801), 98);
}

// The scale peaks at 1.2 from 1801 to 1999, falls back to 1.1 at 2000 and above, and then drops in
// steps down to 0.55 at 800.
TEST(HeaderScaling, SettingsControlsAreLargestJustBelow2000) {
  const std::pair<int, double> cases[] = {{2400, 1.1}, {2000, 1.1},  {1999, 1.2}, {1900, 1.2}, {1801, 1.2},
                                          {1800, 0.88}, {1601, 0.88}, {1600, 0.85}, {1500, 0.8}, {1400, 0.75},
                                          {1300, 0.7}, {1200, 0.65}, {801, 0.65}, {800, 0.55}};
  for (const auto& [width, scale] : cases) EXPECT_DOUBLE_EQ(settingsControlScale(width), scale) << width;
  EXPECT_GT(settingsControlScale(1900), settingsControlScale(2000));
}

// Each metric lies between a floor and a cap and grows with width in between. Font size runs from
// 11.52 to 17.6 (14.6 at 1200), vertical padding from 4.4 to 11.2 (8 at 1000), and horizontal
// padding from 8 to 20 (16.2 at 2000).
TEST(HeaderScaling, ActionButtonsGrowSmoothlyWithinLimits) {
  EXPECT_DOUBLE_EQ(actionButtonMetrics(200).fontPx, 11.52);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(1200).fontPx, 10.4 + 4.2);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(3000).fontPx, 17.6);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(1000).paddingYPx, 8);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(10).paddingYPx, 4.4);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(5000).paddingYPx, 11.2);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(0).paddingXPx, 8);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(2000).paddingXPx, 16.2);
  EXPECT_DOUBLE_EQ(actionButtonMetrics(4000).paddingXPx, 20);
}

TEST(Palettes, RolesOfBothThemes) {
  const Palette& light = lightPalette();
  const Palette& dark = darkPalette();
  EXPECT_EQ(light[ColorRole::BackgroundWindow].hex(), "#ffffff");
  EXPECT_EQ(dark[ColorRole::BackgroundWindow].hex(), "#0f0f1a");
  EXPECT_EQ(dark[ColorRole::BackgroundSidebar].hex(), "#1a1a2e");
  EXPECT_EQ(light[ColorRole::BackgroundField].hex(), "#ddd0ff");
  EXPECT_EQ(dark[ColorRole::TextPrimary].hex(), "#f7fafc");
  EXPECT_EQ(light[ColorRole::BorderFocus], purple(500));
  EXPECT_EQ(dark[ColorRole::BorderFocus], purple(400));
  EXPECT_EQ(dark[ColorRole::OverlayDim].css(), "rgba(0, 0, 0, 0.75)");
  EXPECT_EQ(light[ColorRole::AccentGlowMedium].css(), "rgba(124, 58, 237, 0.25)");
  // The page keeps its print colours in the dark theme.
  EXPECT_EQ(dark[ColorRole::PagePaper].hex(), "#ffffff");
  EXPECT_EQ(dark[ColorRole::PageMargin].hex(), "#f8f9fa");
  EXPECT_EQ(dark[ColorRole::QrPlaceholderFill].hex(), "#464646");
  EXPECT_EQ(paletteFor(ResolvedTheme::Dark).theme(), ResolvedTheme::Dark);
}

// WCAG relative luminance and contrast ratio.
double luminance(const Rgba& c) {
  // Each 0..255 channel is scaled to 0..1 and linearised; alpha is not used.
  auto channel = [](std::uint8_t v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// max and min make the ratio independent of argument order. For example, white (luminance 1) on
// black (0) gives 1.05 / 0.05 = 21.
double contrast(const Rgba& a, const Rgba& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every pair the style sheet puts together, in both themes: text at least 4.5 : 1, focus rings,
// control edges and selected marks at least 3 : 1 against what they stand on.
TEST(Palettes, ContrastOfEveryPairTheWindowShows) {
  using R = ColorRole;
  const Rgba white{255, 255, 255, 1.0};
  const Rgba supportFill{0xc8, 0x37, 0x2e, 1.0};  // the Ko-fi button (style sheet)
  // front holds the colour drawn on top and back the surface under it; least is the minimum
  // contrast ratio that pair must reach.
  struct Pair {
    const char* what;
    std::optional<R> front;  // none: white
    R back;
    double least;
  };
  const std::vector<R> surfaces = {R::BackgroundWindow, R::BackgroundSidebar, R::BackgroundRaised};
  std::vector<Pair> pairs = {
      {"text on a field", R::TextPrimary, R::BackgroundField, 4.5},
      {"white on the accent (confirm, selected choice and palette button)", std::nullopt, R::Accent, 4.5},
      {"white on the save button", std::nullopt, R::Warning, 4.5},
      {"white on the open button", std::nullopt, R::Info, 4.5},
      {"white on the export button", std::nullopt, R::Success, 4.5},
      {"white on the delete and danger buttons", std::nullopt, R::Error, 4.5},
      {"focus ring on a field", R::BorderFocus, R::BackgroundField, 3.0},
      {"control edge on a field", R::BorderPrimary, R::BackgroundField, 3.0},
      {"slider handle on its track's surroundings", R::BorderFocus, R::BackgroundSidebar, 3.0},
      {"scroll bar handle", R::BorderSecondary, R::BackgroundSidebar, 3.0},
  };
  // For each of the three surfaces, six text roles are added at 4.5 and two edge roles at 3.0,
  // giving 34 pairs in all for each palette.
  for (R surface : surfaces) {
    for (R text : {R::TextPrimary, R::TextSecondary, R::SuccessText, R::ErrorText, R::WarningText, R::AccentText})
      pairs.push_back({"text", text, surface, 4.5});
    for (R edge : {R::BorderFocus, R::BorderPrimary}) pairs.push_back({"focus ring or control edge", edge, surface, 3.0});
  }
  for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
    const char* theme = palette->theme() == ResolvedTheme::Dark ? "dark" : "light";
    for (const Pair& p : pairs) {
      const Rgba front = p.front ? (*palette)[*p.front] : white;
      EXPECT_GE(contrast(front, (*palette)[p.back]), p.least)
          << theme << ": " << p.what << " (" << front.hex().toStdString() << " on "
          << (*palette)[p.back].hex().toStdString() << ")";
    }
    // The support button colour is a constant, so this check gives the same result for both
    // palettes.
    EXPECT_GE(contrast(white, supportFill), 4.5) << theme << ": white on the support button";
  }
}

// At each tested width, labels and controls stay at 11 px or more, including the call with the
// extra 0.9 argument.
TEST(HeaderScaling, SmallTextsStayReadableAtEveryWidth) {
  for (int width : {600, 800, 1024, 1200, 1366, 1600, 1920, 2400}) {
    const double s = settingsControlScale(width);
    EXPECT_GE(headerLabelPx(s), 11) << width;
    EXPECT_GE(headerControlPx(s), 11) << width;
    EXPECT_GE(headerControlPx(s, 0.9), 11) << width;
  }
  EXPECT_EQ(headerLabelPx(1.2), 14);  // wide windows keep their larger text
  EXPECT_EQ(headerControlPx(1.1), 15);
}

// Any '@' followed by a letter still in the sheet would be a marker left unfilled; the two
// palettes must also produce different sheets.
TEST(StyleSheetTest, EveryMarkerIsFilledFromThePalette) {
  for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
    const QString sheet = buildStyleSheet(*palette);
    EXPECT_FALSE(sheet.contains(QRegularExpression("@[A-Za-z]"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains((*palette)[ColorRole::TextPrimary].css()));
  }
  EXPECT_NE(buildStyleSheet(lightPalette()), buildStyleSheet(darkPalette()));
}

// Full motion gives 150 ms for Fast and 500 ms for Slower. Reduce mode zeroes them, and the system
// reduced-motion flag zeroes them even in Full mode.
TEST(Motion, ReduceModeAndSystemSetting) {
  EXPECT_EQ(transitionMs(Transition::Fast, MotionMode::Full, false), 150);
  EXPECT_EQ(transitionMs(Transition::Slower, MotionMode::Full, false), 500);
  EXPECT_EQ(transitionMs(Transition::Base, MotionMode::Reduce, false), 0);
  EXPECT_EQ(transitionMs(Transition::Slow, MotionMode::Full, true), 0);
  struct Row {
    MotionEffect effect;
    bool removedByReduceMode;
  };
  const Row rows[] = {
      {MotionEffect::SharedTransitions, true},        {MotionEffect::MainWindowFadeIn, true},
      {MotionEffect::StartScreenFadeSlide, true},     {MotionEffect::LanguageDialogFade, true},
      {MotionEffect::AboutDialogAndVideoFades, false}, {MotionEffect::SplashLogoAndProgress, false},
      {MotionEffect::BackdropParticleRepeat, false},  {MotionEffect::StartupSound, false},
      {MotionEffect::MessageAutoDismiss, false},
  };
  // Reduce mode removes only the four effects marked true, while the system flag stops every
  // effect in the table.
  for (const auto& row : rows) {
    EXPECT_TRUE(motionEffectRuns(row.effect, MotionMode::Full, false));
    EXPECT_EQ(motionEffectRuns(row.effect, MotionMode::Reduce, false), !row.removedByReduceMode);
    EXPECT_FALSE(motionEffectRuns(row.effect, MotionMode::Full, true));
  }
}

}  // namespace
