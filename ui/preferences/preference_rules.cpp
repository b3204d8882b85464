/*
 * Pure rules that turn stored texts into enums and back, resolve "auto" against system inputs,
 * decide the low-end ARM Linux test and bound sidebar widths. Parse functions accept any text or
 * nothing and fall back to defaults, and each text function writes the form its parser reads back,
 * so a parse then write normalises what is stored.
 */
#include "ui/preferences/preference_rules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace linewright::ui {

ThemePreference parseThemePreference(const std::optional<QString>& stored) {
  // An optional compares unequal to a string when it is empty, so missing text falls through to
  // Auto.
  if (stored == QStringLiteral("light")) return ThemePreference::Light;
  if (stored == QStringLiteral("dark")) return ThemePreference::Dark;
  return ThemePreference::Auto;
}

QString themePreferenceText(ThemePreference preference) {
  switch (preference) {
    case ThemePreference::Light: return QStringLiteral("light");
    case ThemePreference::Dark: return QStringLiteral("dark");
    // Auto breaks out, so any value outside the three enumerators also yields "auto".
    case ThemePreference::Auto: break;
  }
  return QStringLiteral("auto");
}

ResolvedTheme resolveTheme(ThemePreference preference, bool systemDark) {
  switch (preference) {
    case ThemePreference::Light: return ResolvedTheme::Light;
    case ThemePreference::Dark: return ResolvedTheme::Dark;
    case ThemePreference::Auto: break;
  }
  return systemDark ? ResolvedTheme::Dark : ResolvedTheme::Light;
}

PerformancePreference parsePerformancePreference(const std::optional<QString>& stored) {
  if (stored == QStringLiteral("on")) return PerformancePreference::On;
  if (stored == QStringLiteral("off")) return PerformancePreference::Off;
  return PerformancePreference::Auto;
}

QString performancePreferenceText(PerformancePreference preference) {
  switch (preference) {
    case PerformancePreference::On: return QStringLiteral("on");
    case PerformancePreference::Off: return QStringLiteral("off");
    case PerformancePreference::Auto: break;
  }
  return QStringLiteral("auto");
}

MotionMode resolveMotion(PerformancePreference preference, bool systemReducedMotion,
                         std::optional<bool> lowEndArmLinux) {
  switch (preference) {
    case PerformancePreference::On: return MotionMode::Reduce;
    case PerformancePreference::Off: return MotionMode::Full;
    case PerformancePreference::Auto: break;
  }
  // Example: Auto with no system request and the probe still pending gives Full; once the probe
  // answers true it gives Reduce.
  return (systemReducedMotion || lowEndArmLinux.value_or(false)) ? MotionMode::Reduce : MotionMode::Full;
}

bool isLowEndArmLinux(const QString& kernelType, const QString& architecture,
                      std::optional<int> logicalProcessors) {
  if (kernelType.toLower() != QLatin1String("linux")) return false;
  const QString arch = architecture.toLower();
  // Example: "armv7l" qualifies by prefix, "aarch64" by name, "x86_64" does not.
  const bool arm = arch == QLatin1String("arm") || arch == QLatin1String("arm64") ||
                   arch == QLatin1String("aarch64") || arch.startsWith(QLatin1String("arm"));
  if (!arm || !logicalProcessors) return false;
  // Example: 4 logical processors qualify, 8 do not, and 0 or a negative count never does.
  return *logicalProcessors >= 1 && *logicalProcessors <= 6;
}

std::optional<double> clampSidebarWidth(double width) {
  // NaN and infinities are rejected instead of clamped, leaving the fallback to the caller:
  // parsing uses 250, InterfacePreferences keeps the old width.
  if (!std::isfinite(width)) return std::nullopt;
  return std::clamp(width, MIN_SIDEBAR_WIDTH, MAX_SIDEBAR_WIDTH);
}

SidebarWidths parseSidebarWidths(const std::optional<QString>& stored) {
  SidebarWidths widths;
  if (!stored) return widths;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
  // Invalid JSON or a top-level array or number leaves both sides at 250.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return widths;
  const QJsonObject object = document.object();
  auto side = [&](const char* name) {
    const QJsonValue value = object.value(QLatin1String(name));
    // A missing key, null or a string such as "300" gives 250 for that side only; the other side
    // keeps its own value.
    if (!value.isDouble()) return DEFAULT_SIDEBAR_WIDTH;
    return clampSidebarWidth(value.toDouble()).value_or(DEFAULT_SIDEBAR_WIDTH);
  };
  widths.left = side("left");
  widths.right = side("right");
  return widths;
}

QString sidebarWidthsText(const SidebarWidths& widths) {
  QJsonObject object;
  object.insert(QStringLiteral("left"), widths.left);
  object.insert(QStringLiteral("right"), widths.right);
  // Compact form keeps the stored value on one line, e.g. {"left":250,"right":320}.
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool startupSoundEnabled(const std::optional<QString>& stored) {
  return stored != QStringLiteral("false");
}

}  // namespace linewright::ui
