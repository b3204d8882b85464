#pragma once
// The system's dark appearance and reduced-motion wish, followed live. On Linux both come from the
// desktop portal's settings (org.freedesktop.appearance color-scheme; the GNOME interface's
// enable-animations); without a portal the palette's window lightness at start decides dark, and
// reduced motion counts as not requested.

#include <QObject>
#include <QVariant>
#include <optional>

class QDBusVariant;

namespace linewright::ui {

class SystemAppearance : public QObject {
  Q_OBJECT
 public:
  // Starts from the palette and asks the portal in the background (answers arrive as signals).
  explicit SystemAppearance(QObject* parent = nullptr);

  bool dark() const { return m_dark; }
  bool reducedMotion() const { return m_reducedMotion; }

  // Portal values: color-scheme 1 means "prefer dark"; enable-animations false means reduce.
  static std::optional<bool> darkFromColorScheme(const QVariant& value);
  static std::optional<bool> reducedFromEnableAnimations(const QVariant& value);

 signals:
  void darkChanged(bool dark);
  void reducedMotionChanged(bool reduced);

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void askPortal();
  static constexpr int PORTAL_DELAY_MS = 250;
  void read(const QString& group, const QString& key);
  void apply(const QString& group, const QString& key, const QVariant& value);
  void setDark(bool dark);
  void setReducedMotion(bool reduced);

  bool m_dark = false;
  bool m_reducedMotion = false;
};

}  // namespace linewright::ui
