/*
 * Holds the performance preference and derives the motion mode from it, the system's
 * reduced-motion flag and the later answer of the background ARM probe. Every setter ends in
 * apply(), which recomputes with resolveMotion and emits motionModeChanged only when the mode
 * moves. startLowEndArmProbe runs the test on a pool thread and delivers its answer through a
 * watcher parented to the setting.
 */
#include "ui/preferences/performance_setting.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QSysInfo>
#include <QThread>

#include "ui/preferences/preference_store.h"

namespace linewright::ui {

PerformanceSetting::PerformanceSetting(PreferenceStore& store, bool systemReducedMotion, QObject* parent)
    : QObject(parent), m_store(store), m_systemReduced(systemReducedMotion) {
  m_preference = parsePerformancePreference(m_store.read(QLatin1String(PERFORMANCE_STORAGE_KEY)));
  m_store.write(QLatin1String(PERFORMANCE_STORAGE_KEY), performancePreferenceText(m_preference));
  // The probe has not answered yet, so m_lowEndArm is nullopt here and Auto resolves from the
  // system flag alone.
  m_mode = resolveMotion(m_preference, m_systemReduced, m_lowEndArm);
}

void PerformanceSetting::setPreference(PerformancePreference preference) {
  const bool changed = preference != m_preference;
  m_preference = preference;
  // Written even when unchanged; preferenceChanged fires only on a real change, while apply()
  // still runs either way.
  m_store.write(QLatin1String(PERFORMANCE_STORAGE_KEY), performancePreferenceText(preference));
  if (changed) emit preferenceChanged(preference);
  apply();
}

void PerformanceSetting::setSystemReducedMotion(bool reduced) {
  if (reduced == m_systemReduced) return;
  m_systemReduced = reduced;
  apply();
}

void PerformanceSetting::setLowEndArmLinux(bool qualifies) {
  if (m_closing) return;
  m_lowEndArm = qualifies;
  apply();
}

void PerformanceSetting::apply() {
  const MotionMode mode = resolveMotion(m_preference, m_systemReduced, m_lowEndArm);
  if (mode == m_mode) return;
  m_mode = mode;
  emit motionModeChanged(mode);
}

void startLowEndArmProbe(PerformanceSetting& setting) {
  // The watcher is a child of the setting: if the setting goes away first, so does the answer.
  auto* watcher = new QFutureWatcher<bool>(&setting);
  QObject::connect(watcher, &QFutureWatcher<bool>::finished, &setting, [watcher, &setting] {
    // A future with no result counts as not qualifying, the same as a negative answer.
    const bool qualifies = watcher->future().isValid() && watcher->future().resultCount() > 0 &&
                           watcher->future().result();
    setting.setLowEndArmLinux(qualifies);
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run([] {
    // A count of 0 or less is passed as nullopt, which isLowEndArmLinux treats as not qualifying.
    const int count = QThread::idealThreadCount();
    return isLowEndArmLinux(QSysInfo::kernelType(), QSysInfo::currentCpuArchitecture(),
                            count > 0 ? std::optional<int>(count) : std::nullopt);
  }));
}

}  // namespace linewright::ui
