/*
 * Runs the start-up screens as one state machine of five flags over a full-window overlay. Screen
 * events call setFlags, which stores the new flags, runs sync and emits flagsChanged. sync is the
 * one place that creates, opens and closes screens to match the flags. The splash, video and mute
 * button are built along with the overlay, while the language dialog, start screen and about
 * dialog are made on first need. closeStartScreen ends the run: it clears the flags, lets the
 * overlay and every screen in it go and emits finished, leaving only the audio owner alive.
 */
#include "ui/startup/startup_flow.h"

#include <QApplication>
#include <QTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/link_settings.h"
#include "ui/preferences/intro_setting.h"
#include "ui/preferences/performance_setting.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/startup/about_dialog.h"
#include "ui/startup/audio_provider.h"
#include "ui/startup/language_selection_dialog.h"
#include "ui/startup/launch_animation.h"
#include "ui/startup/mute_button.h"
#include "ui/startup/splash_screen.h"
#include "ui/startup/start_screen.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"
#include "ui/startup/startup_timing.h"
#include "ui/theme/motion.h"
#include "ui/theme/palette.h"

namespace linewright::ui {
namespace {

// Loading the video while the splash runs keeps the splash's first frames free of that work.
constexpr int VIDEO_PRELOAD_DELAY_MS = 1500;

// The full-window layer the screens live in: black below them, every screen stretched over it,
// pointer and keyboard kept from the window underneath while it shows.
class StartupOverlay : public QWidget {
 public:
  // Opaque painting is declared because paintEvent fills the whole rect. Strong focus lets sync
  // move keyboard focus onto the layer itself when no screen holds it.
  explicit StartupOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StartupOverlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Linewright"));
  }
  MuteButton* mute = nullptr;

 protected:
  // Every child widget but the mute button is stretched over the whole layer; the mute button
  // places itself inside that rect.
  void resizeEvent(QResizeEvent*) override {
    for (QObject* child : children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget == mute) continue;
      widget->setGeometry(rect());
    }
    if (mute) mute->placeIn(rect());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
  }
  bool event(QEvent* event) override {
    // While the sequence runs, no shortcut of the window below may fire.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    return QWidget::event(event);
  }
  // Accepting key presses and clicks that reach the layer stops Qt from passing them on to the
  // window below.
  void keyPressEvent(QKeyEvent* event) override { event->accept(); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  // Tab and Backtab cycle only among the layer's own visible, enabled and tab-focusable
  // descendants, wrapping at both ends, so focus cannot step out to the window below.
  bool focusNextPrevChild(bool next) override {
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain << w;
    }
    if (chain.isEmpty()) return true;
    const int at = chain.indexOf(focusWidget());
    const int count = int(chain.size());
    // A focus outside the chain lands on its first entry. Otherwise the index steps by one either
    // way modulo the count: with 4 entries and focus on entry 0, Backtab gives (0 + 3) % 4 = 3.
    chain[at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count]->setFocus(Qt::TabFocusReason);
    return true;
  }
};

}  // namespace

// m_media can bind to the owned media because m_ownedMedia is declared, and so built, before it.
// m_ownedMedia stays null when the caller supplies media.
StartupFlow::StartupFlow(QWidget* window, I18n& i18n, StartupSettings settings,
                         std::function<void(const QString&)> openUrl, Clock* clock, StartupMedia* media,
                         QObject* parent, const StartupFiles& files)
    : QObject(parent),
      m_window(window),
      m_i18n(i18n),
      m_settings(settings),
      m_openUrl(std::move(openUrl)),
      m_clock(clock ? *clock : realClock()),
      m_ownedMedia(media ? nullptr : makeQtStartupMedia()),
      m_media(media ? *media : *m_ownedMedia),
      m_files(files) {
  // An explicit sound list wins. Otherwise the shipped sounds are used, unless turned off, which
  // leaves the list empty.
  const QStringList sounds = !files.sounds.isEmpty() ? files.sounds
                             : files.useShippedSounds ? getStartupSoundPaths()
                                                      : QStringList();
  m_audio = std::make_unique<AudioProvider>(m_settings.sound, m_media, m_clock, sounds);
  // Theme and motion changes are pushed to whichever screens exist at that moment.
  connect(&m_settings.theme, &ThemeSetting::resolvedThemeChanged, this, [this] { applyTheme(); });
  connect(&m_settings.performance, &PerformanceSetting::motionModeChanged, this, [this] { applyMotion(); });
  buildScreens();
}

// The overlay is still alive here only if the run never reached closeStartScreen; deleting it
// takes every screen with it.
StartupFlow::~StartupFlow() {
  if (m_window) m_window->removeEventFilter(this);
  delete m_overlay.data();
}

// The overlay starts hidden and only sync shows it. The event filter on the window keeps the
// overlay's size and stacking right while the run lasts.
void StartupFlow::buildScreens() {
  auto* overlay = new StartupOverlay(m_window);
  m_overlay = overlay;
  m_video = new LaunchAnimation(m_clock, m_media, overlay, m_files.video);
  m_splash = new SplashScreen(m_clock, overlay, m_files.orb);
  m_mute = new MuteButton(*m_audio, m_i18n, overlay);
  overlay->mute = m_mute;
  overlay->setGeometry(m_window->rect());
  overlay->hide();
  m_window->installEventFilter(this);

  // Ignored unless the splash is still the current step. Without the intro, the video step is
  // skipped.
  connect(m_splash, &SplashScreen::completed, this, [this] {
    if (!m_loading) return;
    if (playsIntro()) setFlags(false, true, false, false, false);
    else setFlags(false, false, true, false, false);  // straight to the language dialog
  });
  connect(m_video, &LaunchAnimation::completed, this, &StartupFlow::onVideoDone);
  // A failed video is logged and then handled like one that ended, so the run still reaches the
  // language dialog.
  connect(m_video, &LaunchAnimation::videoError, this, [this](const QString& reason) {
    logWarning(QStringLiteral("Launch animation failed."), ContextValue::map({{QStringLiteral("reason"), reason}}));
    onVideoDone();
  });
  applyMotion();
}

bool StartupFlow::systemReducedMotion() const { return m_settings.performance.systemReducedMotion(); }

// Each screen is told whether its own effect runs under the current mode and the system's wish.
// Screens that do not exist yet are skipped; sync calls this again when it creates them.
void StartupFlow::applyMotion() {
  const MotionMode mode = m_settings.performance.motionMode();
  const bool system = systemReducedMotion();
  auto runs = [&](MotionEffect effect) { return motionEffectRuns(effect, mode, system); };
  if (m_splash) m_splash->setReducedMotion(!runs(MotionEffect::SplashLogoAndProgress));
  if (m_video) m_video->setReducedMotion(!runs(MotionEffect::AboutDialogAndVideoFades));
  if (m_mute) m_mute->setReducedMotion(!runs(MotionEffect::AboutDialogAndVideoFades));
  if (m_language) m_language->setEntranceMs(runs(MotionEffect::LanguageDialogFade) ? LANGUAGE_DIALOG_FADE_MS : 0);
  if (m_start) m_start->setEntranceMs(runs(MotionEffect::StartScreenFadeSlide) ? START_SCREEN_ENTRANCE_MS : 0);
  if (m_about) m_about->setEntranceMs(runs(MotionEffect::AboutDialogAndVideoFades) ? ABOUT_DIALOG_FADE_MS : 0);
}

void StartupFlow::applyTheme() {
  const Palette& palette = paletteFor(m_settings.theme.resolvedTheme());
  for (OverlayScreen* screen : std::initializer_list<OverlayScreen*>{m_language, m_start, m_about}) {
    if (screen) screen->applyPalette(palette);
  }
}

// The preload is only scheduled when the intro will play. The timer handle is kept so
// closeStartScreen can drop it.
void StartupFlow::start() {
  if (m_started || !m_overlay) return;
  m_started = true;
  if (playsIntro()) {
    m_preloadTimer = m_clock.singleShot(VIDEO_PRELOAD_DELAY_MS, [this] {
      if (m_video) m_video->preload();
    });
  }
  setFlags(true, false, false, false, false);
}

// With no intro setting, the intro plays.
bool StartupFlow::playsIntro() const { return !m_settings.intro || m_settings.intro->playsIntro(); }

// Acts only while the video is the current step, so a late error or a second end does not move the
// run on again.
void StartupFlow::onVideoDone() {
  if (m_launchAnimation) setFlags(false, false, true, false, false);
}

// A call with the flags already in place returns early, so neither sync nor flagsChanged runs
// twice for the same state.
void StartupFlow::setFlags(bool loading, bool video, bool language, bool start, bool about) {
  const bool changed = loading != m_loading || video != m_launchAnimation || language != m_languageDialog ||
                       start != m_startScreen || about != m_aboutOpen;
  if (!changed) return;
  m_loading = loading;
  m_launchAnimation = video;
  m_languageDialog = language;
  m_startScreen = start;
  m_aboutOpen = about;
  sync();
  emit flagsChanged();
}

void StartupFlow::sync() {
  QWidget* overlay = m_overlay.data();
  if (!overlay) return;
  // shown is true while any of the four main steps is on. The overlay is then re-fit and raised
  // over anything the window gained meanwhile.
  const bool shown = running();
  if (shown && m_window) {
    overlay->setGeometry(m_window->rect());
    overlay->show();
    overlay->raise();
  }

  // Screens that go away first, then the ones that come, so the newest ends up on top.
  if (!m_aboutOpen && m_about) m_about->close();
  if (!m_startScreen && m_start) m_start->close();
  if (!m_languageDialog && m_language) m_language->close();
  if (!m_launchAnimation) m_video->close();
  if (!m_loading) m_splash->close();

  if (m_loading && !m_splash->isOpen()) {
    m_splash->setGeometry(overlay->rect());
    m_splash->open();
    // Focus moves onto the layer unless it already sits inside it, so keys stop reaching the
    // window below.
    if (!overlay->isAncestorOf(QApplication::focusWidget())) overlay->setFocus(Qt::OtherFocusReason);
    if (shouldPlayStartupSound(systemReducedMotion())) {
      // Asked as the splash shows; started once its first frame is on screen, because making the
      // player loads the media framework and must not hold that frame back.
      auto* once = new QObject(this);
      connect(m_splash, &SplashScreen::framePainted, once, [this, once] {
        delete once;
        QTimer::singleShot(0, this, [this] {
          m_audio->play([](bool ok, const QString& error) {
            if (!ok) qDebug("[SplashScreen] Startup sound play failed (expected in some browsers): %s", qPrintable(error));
          });
        });
      });
    }
  }
  if (m_launchAnimation && !m_video->isOpen()) {
    m_video->setGeometry(overlay->rect());
    m_video->open();
  }
  // Created on first need. The motion and theme calls then give the new dialog the current
  // entrance time and palette.
  if (m_languageDialog && !m_language) {
    m_language = new LanguageSelectionDialog(m_i18n, overlay);
    connect(m_language, &LanguageSelectionDialog::languageSelected, this, [this](const QString& code) {
      if (!m_languageDialog) return;
      // The choice is stored for after start-up and also applied at once, then the start screen
      // takes over.
      m_i18n.setStoredLanguageForAfterStartup(code);
      m_i18n.changeLanguage(code);
      setFlags(false, false, false, true, false);
    });
    applyMotion();
    applyTheme();
  }
  if (m_languageDialog && !m_language->isOpen()) {
    m_language->setGeometry(overlay->rect());
    m_language->open();
  }
  if (m_startScreen && !m_start) {
    m_start = new StartScreen(m_i18n, overlay);
    // Each action is ignored while the about dialog stands over the card. New template is emitted
    // before closing and the other two after closing, matching when their receivers expect the
    // main window.
    connect(m_start, &StartScreen::newTemplateRequested, this, [this] {
      if (!m_startScreen || m_aboutOpen) return;
      emit newTemplateRequested();
      closeStartScreen();
    });
    connect(m_start, &StartScreen::openTemplateRequested, this, [this] {
      if (!m_startScreen || m_aboutOpen) return;
      closeStartScreen();
      emit openTemplateRequested();
    });
    connect(m_start, &StartScreen::browsePresetsRequested, this, [this] {
      if (!m_startScreen || m_aboutOpen) return;
      closeStartScreen();
      emit browsePresetsRequested();
    });
    connect(m_start, &StartScreen::aboutRequested, this, [this] {
      // The start screen flag stays on while the about dialog opens over it.
      if (m_startScreen && !m_aboutOpen) setFlags(false, false, false, true, true);
    });
    connect(m_start, &StartScreen::dismissed, this, [this] {
      if (m_startScreen && !m_aboutOpen) closeStartScreen();
    });
    applyMotion();
    applyTheme();
  }
  if (m_startScreen && !m_start->isOpen()) {
    m_start->setGeometry(overlay->rect());
    m_start->open();
  }
  if (m_aboutOpen && !m_about) {
    m_about = new AboutDialog(m_i18n, m_openUrl, QString::fromUtf8(DONATION_URL), overlay);
    m_about->setIntroSetting(m_settings.intro);
    connect(m_about, &AboutDialog::closeRequested, this, [this] {
      // Closing the about dialog keeps whatever start screen flag is in place.
      if (m_aboutOpen) setFlags(false, false, false, m_startScreen, false);
    });
    applyMotion();
    applyTheme();
  }
  if (m_aboutOpen && !m_about->isOpen()) {
    m_about->setGeometry(overlay->rect());
    m_about->open();
  }
  // The card is blurred exactly while the about dialog is open.
  if (m_start) m_start->setBlurred(m_aboutOpen);

  // The mute button shows only for the first three steps. It is raised above any screen opened in
  // this pass.
  m_mute->setVisible(m_loading || m_launchAnimation || m_languageDialog);
  m_mute->raise();
  // Once no step runs, the layer is hidden so the window below takes input again.
  if (!shown) overlay->hide();
}

// Order matters. Clearing the flags makes sync close every screen and hide the overlay before it
// is deleted. The pointers are cleared because the screens go with the overlay. finished comes
// last.
void StartupFlow::closeStartScreen() {
  setFlags(false, false, false, false, false);
  if (m_window) m_window->removeEventFilter(this);
  // The screens are done; only the audio owner stays for the rest of the run.
  if (m_overlay) m_overlay->deleteLater();
  m_overlay = nullptr;
  m_splash = nullptr;
  m_video = nullptr;
  m_language = nullptr;
  m_start = nullptr;
  m_about = nullptr;
  m_mute = nullptr;
  m_preloadTimer.reset();
  emit finished();
}

// Acts only while the run lasts. A window resize re-fits the overlay, and a new child triggers a
// queued raise that runs after the child has been added. The event is never consumed here.
bool StartupFlow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && m_overlay && running()) {
    if (event->type() == QEvent::Resize) {
      m_overlay->setGeometry(m_window->rect());
    } else if (event->type() == QEvent::ChildAdded) {
      // Anything the window gains meanwhile stays below the sequence.
      QMetaObject::invokeMethod(m_overlay.data(), "raise", Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace linewright::ui
