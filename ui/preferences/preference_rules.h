#pragma once
// Pure rules of the remembered choices: reading stored texts, resolving "auto", the low-end
// ARM Linux test and the sidebar width limits.

#include <QString>
#include <optional>

namespace linewright::ui {

enum class ThemePreference { Light, Dark, Auto };
enum class ResolvedTheme { Light, Dark };
enum class PerformancePreference { Auto, On, Off };
enum class MotionMode { Full, Reduce };

// "light", "dark", "auto"; anything else (or nothing) is Auto.
ThemePreference parseThemePreference(const std::optional<QString>& stored);
QString themePreferenceText(ThemePreference preference);
// Auto follows the system: dark while it asks for a dark appearance.
ResolvedTheme resolveTheme(ThemePreference preference, bool systemDark);

// "auto", "on", "off"; anything else (or nothing) is Auto.
PerformancePreference parsePerformancePreference(const std::optional<QString>& stored);
QString performancePreferenceText(PerformancePreference preference);
// On -> Reduce, Off -> Full; Auto -> Reduce when the system asks for reduced motion or the
// machine is a low-end ARM Linux machine (nullopt: that test has not answered yet).
MotionMode resolveMotion(PerformancePreference preference, bool systemReducedMotion,
                         std::optional<bool> lowEndArmLinux);

// Linux, an "arm"/"arm64"/"aarch64"/"arm..." processor and 1..6 logical processors;
// an unknown count (nullopt or below 1) does not qualify.
bool isLowEndArmLinux(const QString& kernelType, const QString& architecture,
                      std::optional<int> logicalProcessors);

inline constexpr double MIN_SIDEBAR_WIDTH = 150;
inline constexpr double MAX_SIDEBAR_WIDTH = 500;
inline constexpr double DEFAULT_SIDEBAR_WIDTH = 250;

struct SidebarWidths {
  double left = DEFAULT_SIDEBAR_WIDTH;   // px, 150..500
  double right = DEFAULT_SIDEBAR_WIDTH;  // px, 150..500
  bool operator==(const SidebarWidths&) const = default;
};

// Limits a width to 150..500 px; nullopt for a value that is not finite.
std::optional<double> clampSidebarWidth(double width);
// Stored JSON text -> widths: numbers are limited to 150..500, anything else gives 250;
// no text or text that is not a JSON object gives 250 for both.
SidebarWidths parseSidebarWidths(const std::optional<QString>& stored);
// {"left":…,"right":…} with integers written without a fraction.
QString sidebarWidthsText(const SidebarWidths& widths);

// Stored sound choice: exactly "false" means off; anything else, or nothing, means on.
bool startupSoundEnabled(const std::optional<QString>& stored);
inline QString startupSoundText(bool enabled) { return enabled ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace linewright::ui
