#pragma once
// The performance-mode preference and the motion mode it resolves to, held once for the whole
// application. "auto" follows the system's reduced-motion setting and the low-end ARM test.

#include <QObject>
#include <optional>

#include "ui/preferences/preference_rules.h"

namespace linewright::ui {

class PreferenceStore;

class PerformanceSetting : public QObject {
  Q_OBJECT
 public:
  // Reads the stored preference and writes it back at once (unknown values become "auto").
  PerformanceSetting(PreferenceStore& store, bool systemReducedMotion, QObject* parent = nullptr);

  PerformancePreference preference() const { return m_preference; }
  MotionMode motionMode() const { return m_mode; }
  bool systemReducedMotion() const { return m_systemReduced; }
  std::optional<bool> lowEndArmLinux() const { return m_lowEndArm; }

  // Applies and stores a new preference.
  void setPreference(PerformancePreference preference);
  void setSystemReducedMotion(bool reduced);
  // Answer of the low-end ARM Linux test; ignored once the application is closing.
  void setLowEndArmLinux(bool qualifies);
  void setClosing() { m_closing = true; }

 signals:
  void preferenceChanged(linewright::ui::PerformancePreference preference);
  void motionModeChanged(linewright::ui::MotionMode mode);

 private:
  void apply();

  PreferenceStore& m_store;
  PerformancePreference m_preference = PerformancePreference::Auto;
  MotionMode m_mode = MotionMode::Full;
  bool m_systemReduced = false;
  std::optional<bool> m_lowEndArm;
  bool m_closing = false;
};

// Runs the low-end ARM Linux test off the interface thread and hands the answer to `setting`
// on its thread (any failure counts as not qualifying).
void startLowEndArmProbe(PerformanceSetting& setting);

}  // namespace linewright::ui
