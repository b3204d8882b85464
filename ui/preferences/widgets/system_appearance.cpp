/*
 * Tracks whether the desktop asks for a dark appearance and for reduced motion. The dark flag
 * starts from the application palette; after a delay the object joins the session bus, subscribes
 * to the portal's SettingChanged signal and sends asynchronous Read calls for the colour scheme
 * and the animations setting. Replies and change signals both pass through apply(), which decodes
 * the value and updates a flag, emitting only on a real change.
 */
#include "ui/preferences/widgets/system_appearance.h"

#include <QDBusConnection>
#include <QTimer>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace linewright::ui {
namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SETTINGS_INTERFACE = QStringLiteral("org.freedesktop.portal.Settings");
const QString APPEARANCE = QStringLiteral("org.freedesktop.appearance");
const QString COLOR_SCHEME = QStringLiteral("color-scheme");
const QString GNOME_INTERFACE = QStringLiteral("org.gnome.desktop.interface");
const QString ENABLE_ANIMATIONS = QStringLiteral("enable-animations");

// The portal wraps values in one or two variant layers depending on its version.
QVariant unwrap(QVariant value) {
  // Loops until the value is no longer a QDBusVariant, so any depth of wrapping comes out as the
  // plain value.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

bool paletteLooksDark() {
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // Lightness runs 0..255, so a window colour below the midpoint counts as dark; e.g. lightness 40
  // is dark, 230 is light.
  return window.lightness() < 128;
}

}  // namespace

SystemAppearance::SystemAppearance(QObject* parent) : QObject(parent) {
  m_dark = paletteLooksDark();
  // Joining the session bus and subscribing to the portal are round trips: they wait until the
  // first window is on screen (the start-up screens keep their own colours meanwhile).
  QTimer::singleShot(PORTAL_DELAY_MS, this, &SystemAppearance::askPortal);
}

void SystemAppearance::askPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus nothing is subscribed and both flags keep their start values.
  if (!bus.isConnected()) return;
  bus.connect(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  read(APPEARANCE, COLOR_SCHEME);
  read(GNOME_INTERFACE, ENABLE_ANIMATIONS);
}

std::optional<bool> SystemAppearance::darkFromColorScheme(const QVariant& value) {
  const QVariant plain = unwrap(value);
  bool ok = false;
  // A value that does not convert to an unsigned number gives nullopt and leaves the current flag.
  const uint scheme = plain.toUInt(&ok);
  if (!ok) return std::nullopt;
  return scheme == 1;  // 0 no preference, 1 prefer dark, 2 prefer light
}

std::optional<bool> SystemAppearance::reducedFromEnableAnimations(const QVariant& value) {
  const QVariant plain = unwrap(value);
  // Only a real boolean counts; any other type is ignored rather than converted.
  if (plain.typeId() != QMetaType::Bool) return std::nullopt;
  return !plain.toBool();
}

void SystemAppearance::read(const QString& group, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE,
                                                     QStringLiteral("Read"));
  call << group << key;
  // Times out after 2000 ms; a timeout comes back as an error reply and is dropped like any other
  // error.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
  // group and key are captured by value so the callback can route the reply after read() has
  // returned.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
    QDBusPendingReply<QVariant> reply = *watcher;
    if (!reply.isError()) apply(group, key, reply.value());
    watcher->deleteLater();
  });
}

void SystemAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  // Change signals arrive for every portal setting; apply() ignores all but the two it knows.
  apply(group, key, value.variant());
}

void SystemAppearance::apply(const QString& group, const QString& key, const QVariant& value) {
  if (group == APPEARANCE && key == COLOR_SCHEME) {
    // Example: scheme 1 sets dark, 0 or 2 sets light, and an unreadable value changes nothing.
    if (const auto dark = darkFromColorScheme(value)) {
      setDark(*dark);
    }
  } else if (group == GNOME_INTERFACE && key == ENABLE_ANIMATIONS) {
    if (const auto reduced = reducedFromEnableAnimations(value)) setReducedMotion(*reduced);
  }
}

void SystemAppearance::setDark(bool dark) {
  if (dark == m_dark) return;
  m_dark = dark;
  emit darkChanged(dark);
}

void SystemAppearance::setReducedMotion(bool reduced) {
  if (reduced == m_reducedMotion) return;
  m_reducedMotion = reduced;
  emit reducedMotionChanged(reduced);
}

}  // namespace linewright::ui
