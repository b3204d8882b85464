#pragma once
// The five remembered choices wired to the system and to the interface, held once for the whole
// application: the theme follows the system's appearance until the header is first shown and is
// applied to every widget at once; the motion mode follows the system's reduced-motion wish and
// the low-end ARM test; the sound and the sidebar widths are read at start.

#include <QObject>

#include "ui/preferences/preference_rules.h"

class QApplication;

namespace linewright::ui {

class PerformanceSetting;
class PreferenceStore;
class IntroSetting;
class SoundSetting;
class SystemAppearance;
class ThemeSetting;

class InterfacePreferences : public QObject {
  Q_OBJECT
 public:
  // Reads the stored choices, applies the system's light or dark palette at once and starts the
  // low-end ARM test. `store` must outlive this object.
  InterfacePreferences(QApplication& app, PreferenceStore& store, QObject* parent = nullptr);
  ~InterfacePreferences() override;

  ThemeSetting& theme() const { return *m_theme; }
  PerformanceSetting& performance() const { return *m_performance; }
  SoundSetting& sound() const { return *m_sound; }
  IntroSetting& intro() const { return *m_intro; }
  SystemAppearance& system() const { return *m_system; }
  bool systemReducedMotion() const;

  // The header has been shown for the first time: the stored theme takes over from the system's.
  void headerShown();

  SidebarWidths sidebarWidths() const { return m_widths; }
  // Limits both widths to 150..500, keeps and stores them.
  void setSidebarWidths(SidebarWidths widths);

 private:
  PreferenceStore& m_store;
  SystemAppearance* m_system = nullptr;
  ThemeSetting* m_theme = nullptr;
  PerformanceSetting* m_performance = nullptr;
  SoundSetting* m_sound = nullptr;
  IntroSetting* m_intro = nullptr;
  SidebarWidths m_widths;
};

// The application's instance, null until the application creates one.
InterfacePreferences* interfacePreferences();

}  // namespace linewright::ui
