#pragma once
// The start-up sequence over the main window: splash -> intro video -> language dialog -> start
// screen (with the about dialog) -> the main window. It lives in one full-window overlay on top of
// whatever the window shows; the mute button shows while the splash, the video or the language
// dialog does. The audio owner lives here for the whole run, so keep the flow until the program
// ends (the screens themselves are freed once the start screen has closed).
//
//   StartupFlow flow(&mainWindow, i18n, {prefs.sound(), prefs.performance(), prefs.theme()}, openUrl);
//   connect(&flow, &StartupFlow::finished, ...);  // build/show the editor, then
//   i18n.applyStoredLanguageAfterStartup(); prefs.headerShown(); fadeInMainWindow(central, ...);
//   flow.start();

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace linewright::ui {

class AboutDialog;
class AudioProvider;
class I18n;
class LanguageSelectionDialog;
class LaunchAnimation;
class MuteButton;
class PerformanceSetting;
class SoundSetting;
class SplashScreen;
class StartScreen;
class Clock;
class StartupMedia;
class ClockTimer;
class IntroSetting;
class ThemeSetting;

// The application's settings the start-up screens read; each must outlive the flow.
struct StartupSettings {
  SoundSetting& sound;              // the muted flag, shared with the header's sound control
  PerformanceSetting& performance;  // reduce mode and the system's reduced-motion wish
  ThemeSetting& theme;              // the palette the dialogs are drawn in
  IntroSetting* intro = nullptr;    // whether the intro video plays (null: it does)
};

// Where the start-up screens find their media; empty: the files shipped beside the program.
struct StartupFiles {
  QString video;
  QString orb;
  QStringList sounds;
  bool useShippedSounds = true;
};

class StartupFlow : public QObject {
  Q_OBJECT
 public:
  // `openUrl` opens the donation page through the system's "open" service. `clock` and `media`
  // replace the real timers and players (tests); null uses the real ones.
  StartupFlow(QWidget* window, I18n& i18n, StartupSettings settings, std::function<void(const QString& url)> openUrl,
              Clock* clock = nullptr, StartupMedia* media = nullptr, QObject* parent = nullptr,
              const StartupFiles& files = {});
  ~StartupFlow() override;

  // Runs the sequence from the splash; later calls do nothing.
  void start();

  bool loading() const { return m_loading; }
  bool launchAnimation() const { return m_launchAnimation; }
  bool languageDialog() const { return m_languageDialog; }
  bool startScreen() const { return m_startScreen; }
  bool aboutOpen() const { return m_aboutOpen; }
  // True from start() until the start screen has closed.
  bool running() const { return m_loading || m_launchAnimation || m_languageDialog || m_startScreen; }

  AudioProvider& audio() { return *m_audio; }

  // The screens (null once the sequence has finished), for tests and screenshots.
  QWidget* overlay() const { return m_overlay.data(); }
  SplashScreen* splash() const { return m_splash; }
  LaunchAnimation* video() const { return m_video; }
  LanguageSelectionDialog* languageDialogWidget() const { return m_language; }
  StartScreen* startScreenWidget() const { return m_start; }
  AboutDialog* aboutDialog() const { return m_about; }
  MuteButton* muteButton() const { return m_mute; }

 signals:
  void flagsChanged();
  // "Create New Template", emitted before the start screen closes.
  void newTemplateRequested();
  // "Open Saved Template", emitted after the start screen has closed (and finished() was sent),
  // so the file dialog opens over the main window.
  void openTemplateRequested();
  // "Browse Presets", emitted after the start screen has closed: open the header's preset choice.
  void browsePresetsRequested();
  // The start screen closed: the main window appears now.
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildScreens();
  void setFlags(bool loading, bool video, bool language, bool start, bool about);
  void sync();
  void closeStartScreen();
  void onVideoDone();
  bool playsIntro() const;
  void applyMotion();
  void applyTheme();
  bool systemReducedMotion() const;

  QPointer<QWidget> m_window;
  I18n& m_i18n;
  StartupSettings m_settings;
  std::function<void(const QString&)> m_openUrl;
  Clock& m_clock;
  std::unique_ptr<StartupMedia> m_ownedMedia;
  StartupMedia& m_media;
  StartupFiles m_files;
  std::unique_ptr<AudioProvider> m_audio;
  std::unique_ptr<ClockTimer> m_preloadTimer;

  QPointer<QWidget> m_overlay;
  SplashScreen* m_splash = nullptr;
  LaunchAnimation* m_video = nullptr;
  LanguageSelectionDialog* m_language = nullptr;
  StartScreen* m_start = nullptr;
  AboutDialog* m_about = nullptr;
  MuteButton* m_mute = nullptr;

  bool m_started = false;
  bool m_loading = false;
  bool m_launchAnimation = false;
  bool m_languageDialog = false;
  bool m_startScreen = false;
  bool m_aboutOpen = false;
};

}  // namespace linewright::ui
