// The start-up sequence on a fake clock with fake players: timings, the video's endings (normal,
// lag, error by code, missing file, 60 s guard), completion at most once, the keyboard and pointer
// rules of the dialogs and the shared muted flag.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "startup_fakes.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/link_settings.h"
#include "ui/preferences/intro_setting.h"
#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/header/sound_toggle.h"
#include "ui/startup/about_dialog.h"
#include "ui/startup/audio_provider.h"
#include "ui/startup/language_selection_dialog.h"
#include "ui/startup/launch_animation.h"
#include "ui/startup/mute_button.h"
#include "ui/startup/splash_screen.h"
#include "ui/startup/start_screen.h"
#include "ui/startup/startup_flow.h"
#include "ui/startup/startup_timing.h"
#include "ui/startup/window_fade.h"
#include "ui/theme/widgets/keyboard_access.h"

using namespace linewright::ui;
using linewright::testing::FakeMedia;
using linewright::testing::FakeVideoPlayer;

namespace {

// Tests the startup flow and its screens on a ManualClock with fake media, so time passes only
// through m_clock.advance. The fixture builds a flow over a shown 1200 x 800 window, records the
// shell-facing signals in m_events in emission order, collects diagnostic log lines in m_log, and
// collects opened links in m_opened. Helpers run the flow to the language dialog or the start
// screen, so later tests start from that state. Keys go to the focused widget, as they would for a
// user, which lets the focus rules be checked directly.
QApplication& app() {
  static int argc = 1;
  static char name[] = "test_startup";
  static char* argv[] = {name, nullptr};
  // Created once on first use and never deleted; argc and argv are static because QApplication
  // needs them to stay valid for its whole life.
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// Files the fakes pretend to play: they only have to exist.
const QTemporaryDir& mediaDir() {
  static QTemporaryDir dir;
  // Runs once, in the static initialiser, writing a one-byte file for each name.
  static bool made = [] {
    for (const char* name : {"intro.mp4", "startup-splash.wav"}) {
      QFile file(dir.filePath(QString::fromLatin1(name)));
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
    return true;
  }();
  (void)made;
  return dir;
}

StartupFiles fakeFiles() {
  StartupFiles files;
  files.video = mediaDir().filePath("intro.mp4");
  files.sounds = {mediaDir().filePath("startup-splash.wav")};
  return files;
}

class StartupFlowTest : public ::testing::Test {
 protected:
  // app() ensures the QApplication exists before any widget; the window is shown and made active
  // so focus checks see real focus.
  void SetUp() override {
    app();
    installKeyboardAccess();  // as the program's main window does before the start-up screens
    ASSERT_TRUE(m_i18n.initI18n({"en-GB"}));
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 800);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    DiagnosticLogger::instance().setSink(
        [this](bool, const QString& line, const DiagnosticRecord&) { m_log << line; });
  }
  void TearDown() override {
    // The flow goes before the window it was built on, and the sink is cleared last so nothing
    // logs into this destroyed fixture.
    m_flow.reset();
    m_window.reset();
    DiagnosticLogger::instance().setSink(nullptr);
  }

  StartupFlow& makeFlow(const StartupFiles& files = fakeFiles()) {
    // A fake clock and fake media are passed in, so nothing plays for real; link requests are
    // recorded in m_opened.
    m_flow = std::make_unique<StartupFlow>(m_window.get(), m_i18n, StartupSettings{m_sound, m_performance, m_theme},
                                           [this](const QString& url) { m_opened << url; }, &m_clock, &m_media,
                                           nullptr, files);
    QObject::connect(m_flow.get(), &StartupFlow::newTemplateRequested, [this] { m_events << "new"; });
    QObject::connect(m_flow.get(), &StartupFlow::openTemplateRequested, [this] { m_events << "open"; });
    QObject::connect(m_flow.get(), &StartupFlow::browsePresetsRequested, [this] { m_events << "presets"; });
    QObject::connect(m_flow.get(), &StartupFlow::finished, [this] { m_events << "finished"; });
    return *m_flow;
  }

  // Runs the sequence up to the language dialog (splash and a normal video).
  void runToLanguageDialog() {
    makeFlow().start();
    // 4080 ms of splash plus the 9570 ms video, plus 100 ms of slack for the end to be handled.
    m_clock.advance(4080 + 9570 + 100);
    ASSERT_TRUE(m_flow->languageDialog());
  }
  void runToStartScreen(const QString& code = QStringLiteral("en")) {
    runToLanguageDialog();
    for (QPushButton* button : m_flow->languageDialogWidget()->buttons()) {
      // Buttons are matched by their languageCode property; if none matches, nothing is clicked
      // and the assertion below fails.
      if (button->property("languageCode").toString() == code) button->click();
    }
    ASSERT_TRUE(m_flow->startScreen());
  }
  bool logged(const QString& text) const {
    return std::any_of(m_log.begin(), m_log.end(), [&](const QString& line) { return line.contains(text); });
  }
  static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    // Keys go to whichever widget has focus, as real input would, and fall back to the given
    // target.
    QTest::keyClick(focused ? focused : target, key, modifiers);
  }

  // Declaration order matters: the store precedes the settings built on it, and the clock precedes
  // the media that keeps a reference to it.
  MemoryPreferenceStore m_store;
  I18n m_i18n{m_store};
  SoundSetting m_sound{m_store};
  PerformanceSetting m_performance{m_store, false};
  ThemeSetting m_theme{m_store, false};
  ManualClock m_clock;
  FakeMedia m_media{m_clock};
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<StartupFlow> m_flow;
  QStringList m_log;
  QStringList m_events;
  QStringList m_opened;
};

TEST_F(StartupFlowTest, NormalLaunchTimesSplashAndVideo) {
  StartupFlow& flow = makeFlow();
  EXPECT_FALSE(flow.running());
  flow.start();
  EXPECT_TRUE(flow.loading());
  EXPECT_TRUE(flow.splash()->isVisible());
  EXPECT_TRUE(flow.muteButton()->isVisible());
  EXPECT_EQ(flow.splash()->progress(), 0);
  EXPECT_EQ(flow.splash()->statusText(), "Teaching the canvas to behave");

  // splashTickTime(n) is the clock time at which progress reaches n.
  m_clock.advance(splashTickTime(50));
  EXPECT_EQ(flow.splash()->progress(), 50);
  EXPECT_EQ(flow.splash()->statusText(), "Loading another loading message...");
  m_clock.advance(3780 - splashTickTime(50));
  EXPECT_EQ(flow.splash()->progress(), 100);
  EXPECT_EQ(flow.splash()->statusText(), "Welcome, friend!");
  // Now at 4079 ms, 1 ms before the splash ends.
  m_clock.advance(299);
  EXPECT_TRUE(flow.loading());
  m_clock.advance(1);  // 4080 ms: the splash has lasted about 4.1 s
  EXPECT_FALSE(flow.loading());
  EXPECT_TRUE(flow.launchAnimation());
  EXPECT_FALSE(flow.splash()->isVisible());
  ASSERT_NE(m_media.video, nullptr);
  EXPECT_EQ(m_media.video->playCalls, 1);

  // 8500 ms into the video.
  m_clock.advance(8500);
  EXPECT_FALSE(flow.video()->fading());
  // 8700 ms in, leaving 870 ms of the 9570.
  m_clock.advance(200);  // less than 1 s of video left
  EXPECT_TRUE(flow.video()->fading());
  EXPECT_TRUE(flow.launchAnimation());
  // 830 ms more reaches 9530 ms into the video, 40 ms before its end.
  m_clock.advance(9570 - 8700 - 40);
  EXPECT_TRUE(flow.launchAnimation());
  // 9610 ms into the video, past the fake's end at 9570.
  m_clock.advance(80);  // the video's end, about 9.6 s after it began
  EXPECT_TRUE(flow.languageDialog());
  EXPECT_FALSE(flow.launchAnimation());
  EXPECT_TRUE(flow.muteButton()->isVisible());
  EXPECT_EQ(flow.video()->lagCount(), 0);
  EXPECT_FALSE(logged("Safeguard"));
  // Hidden, the video screen stops its player and clears its fading state 350 ms later.
  EXPECT_FALSE(flow.video()->isVisible());
  EXPECT_GE(m_media.video->stopCalls, 1);
  const qint64 hiddenAt = 4080 + 9570;  // the video's last frame
  // The clock is now 40 ms past hiddenAt (13690 against 13650), so this advances by
  // FADE_OUT_DURATION minus 41, to 1 ms before the fade clears.
  m_clock.advance(hiddenAt + FADE_OUT_DURATION - 1 - m_clock.nowMs());
  EXPECT_TRUE(flow.video()->fading());
  m_clock.advance(1);
  EXPECT_FALSE(flow.video()->fading());
}

// A splash whose progress timer stalls is ended by the safeguard at 4780 ms.
class StallingClock : public ManualClock {
 public:
  std::unique_ptr<ClockTimer> singleShot(int delayMs, std::function<void()> callback) override {
    // Delays of up to 40 ms are swallowed by a timer that never fires in the test, while the
    // longer safeguard delay is kept.
    if (delayMs <= 40) return ManualClock::singleShot(1'000'000, [] {});  // progress ticks never come
    return ManualClock::singleShot(delayMs, std::move(callback));
  }
};

TEST_F(StartupFlowTest, SafeguardEndsAStalledSplash) {
  StallingClock clock;
  SplashScreen splash(clock, m_window.get());
  int completions = 0;
  QObject::connect(&splash, &SplashScreen::completed, [&] { ++completions; });
  splash.open();
  // At 4779 ms the stalled splash has not completed; at 4780 ms the safeguard completes it.
  clock.advance(4779);
  EXPECT_EQ(completions, 0);
  EXPECT_LT(splash.progress(), 100);
  clock.advance(1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(logged("[SplashScreen] Safeguard: Calling onComplete after maximum wait time"));
}

// What a screen reader finds on the splash: its title, its texts and the loading progress as a
// progress bar whose value follows the count.
TEST_F(StartupFlowTest, SplashTellsScreenReadersItsTextsAndProgress) {
  SplashScreen splash(m_clock, m_window.get());
  splash.open();
  QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(&splash);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->text(QAccessible::Name), "Linewright Brisk Edition");
  EXPECT_EQ(pane->text(QAccessible::Description), "PDF template design app for your ministry letter writing needs!");
  // Four children in a fixed order, checked below for role, name, index round trip and a non-empty
  // rectangle.
  ASSERT_EQ(pane->childCount(), 4);
  const std::pair<QAccessible::Role, QString> parts[] = {
      {QAccessible::StaticText, "Linewright"},
      {QAccessible::Heading, "Brisk Edition"},
      {QAccessible::StaticText, "PDF template design app for your ministry letter writing needs!"},
      {QAccessible::ProgressBar, splash.statusText()}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pane->child(i)->role(), parts[i].first) << i;
    EXPECT_EQ(pane->child(i)->text(QAccessible::Name), parts[i].second) << i;
    EXPECT_EQ(pane->indexOfChild(pane->child(i)), i);
    EXPECT_FALSE(pane->child(i)->rect().isEmpty()) << i;
  }
  QAccessibleValueInterface* value = pane->child(3)->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  // Time moves the count, and the accessible value must follow it.
  m_clock.advance(1900);  // about half way
  EXPECT_EQ(value->currentValue().toInt(), splash.progress());
  EXPECT_GT(splash.progress(), 40);
  // The value text is the count with a percent sign, such as 47%.
  EXPECT_EQ(pane->child(3)->text(QAccessible::Value), QStringLiteral("%1%").arg(splash.progress()));
  EXPECT_EQ(pane->child(3)->text(QAccessible::Name), splash.statusText());
}

// With "Play the intro at start-up" off, the splash leads straight to the language dialog and the
// video is never loaded; the choice is kept in the preferences.
TEST_F(StartupFlowTest, WithTheIntroTurnedOffTheSplashLeadsToTheLanguageDialog) {
  IntroSetting intro(m_store);
  EXPECT_TRUE(intro.playsIntro()) << "on by default";
  intro.setPlaysIntro(false);
  // The choice is stored as the string false.
  EXPECT_EQ(m_store.read(QLatin1String(INTRO_STORAGE_KEY)), QString("false"));
  EXPECT_FALSE(IntroSetting(m_store).playsIntro()) << "the next start reads it back";
  m_flow = std::make_unique<StartupFlow>(m_window.get(), m_i18n,
                                         StartupSettings{m_sound, m_performance, m_theme, &intro},
                                         [this](const QString& url) { m_opened << url; }, &m_clock, &m_media, nullptr,
                                         fakeFiles());
  m_flow->start();
  // At 4080 ms the splash ends and the flow goes straight to the dialog.
  m_clock.advance(4080);
  EXPECT_FALSE(m_flow->launchAnimation());
  EXPECT_TRUE(m_flow->languageDialog());
  EXPECT_EQ(m_media.video, nullptr) << "the video is not even loaded";
}

// The about dialog of the start-up screens carries "Play the intro at start-up", kept in step
// with the setting both ways.
TEST_F(StartupFlowTest, TheAboutDialogTurnsTheIntroOnAndOff) {
  IntroSetting intro(m_store);
  AboutDialog about(m_i18n, {}, QString(), m_window.get());
  auto* box = about.findChild<QCheckBox*>(QStringLiteral("playIntro"));
  ASSERT_NE(box, nullptr);
  // Without an IntroSetting the box exists but is hidden.
  EXPECT_TRUE(box->isHidden()) << "no setting, no check box";
  about.setIntroSetting(&intro);
  EXPECT_FALSE(box->isHidden());
  EXPECT_EQ(box->text(), "Play the intro at start-up");
  EXPECT_TRUE(box->isChecked());
  box->click();
  EXPECT_FALSE(intro.playsIntro());
  EXPECT_EQ(m_store.read(QLatin1String(INTRO_STORAGE_KEY)), QString("false"));
  // A change made on the setting side updates the box.
  intro.setPlaysIntro(true);
  EXPECT_TRUE(box->isChecked());
  m_i18n.changeLanguage(QStringLiteral("de"));
  // The label is retranslated on a language change.
  EXPECT_EQ(box->text(), "Intro beim Start abspielen");
}

// The language dialog opens with the language in use focused, so Enter goes on with it.
TEST_F(StartupFlowTest, TheLanguageInUseHasTheFocusSoEnterContinues) {
  for (const char* code : {"sv", "ar", "en"}) {
    // Each language gets a fresh flow; the clock keeps running, but the helper advances relative
    // to now.
    m_flow.reset();
    ASSERT_TRUE(m_i18n.changeLanguage(QString::fromLatin1(code)));
    runToLanguageDialog();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << code;
    EXPECT_EQ(focused->property("languageCode").toString(), code);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(m_flow->startScreen()) << code;
    EXPECT_EQ(m_i18n.language(), code);
  }
}

// Enter on a focused button of the language dialog and of the start screen does what a click does.
TEST_F(StartupFlowTest, EnterPressesTheFocusedButtonOfTheLanguageDialogAndTheStartScreen) {
  runToLanguageDialog();
  QPushButton* german = nullptr;
  for (QPushButton* button : m_flow->languageDialogWidget()->buttons())
    if (button->property("languageCode").toString() == "de") german = button;
  ASSERT_NE(german, nullptr);
  german->setFocus(Qt::TabFocusReason);
  QTest::keyClick(german, Qt::Key_Return);
  ASSERT_TRUE(m_flow->startScreen());
  EXPECT_EQ(m_i18n.language(), "de");
  QPushButton* newTemplate = m_flow->startScreenWidget()->newButton();
  newTemplate->setFocus(Qt::TabFocusReason);
  // Keypad Enter works on the start screen as well as Return.
  QTest::keyClick(newTemplate, Qt::Key_Enter);
  EXPECT_TRUE(m_events.contains("new")) << m_events.join(", ").toStdString();
}

// The intro video can be skipped: a key that means "go on" or a click moves to the language dialog
// at once; other keys leave it playing.
TEST_F(StartupFlowTest, AKeyOrAClickSkipsTheIntroVideo) {
  struct Row {
    const char* what;
    std::function<void(QWidget*)> act;
    bool skips;
  };
  const Row rows[] = {
      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, true},
      {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, true},
      {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter); }, true},
      {"Space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, true},
      {"a click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 40)); }, true},
      {"the letter a", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, false},
  };
  for (const Row& r : rows) {
    m_flow.reset();
    makeFlow().start();
    // A second into the video.
    m_clock.advance(4080 + 1000);  // a second into the video
    ASSERT_TRUE(m_flow->launchAnimation()) << r.what;
    QWidget* video = m_flow->video();
    EXPECT_TRUE(video->hasFocus() || QApplication::focusWidget() == video) << r.what << ": the video takes the keys";
    r.act(video);
    // Enough time for the fade-out, so a skip has reached the dialog.
    m_clock.advance(FADE_OUT_DURATION + 50);
    EXPECT_EQ(bool(m_flow->languageDialog()), r.skips) << r.what;
  }
}

TEST_F(StartupFlowTest, SplashCompletesOnceThoughTheSafeguardFiresLater) {
  SplashScreen splash(m_clock, m_window.get());
  int completions = 0;
  QObject::connect(&splash, &SplashScreen::completed, [&] { ++completions; });
  splash.open();
  // 10000 ms covers both the completion at 4080 and the safeguard at 4780.
  m_clock.advance(10000);  // completion at 4080, the safeguard's time passes too
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(logged("Safeguard"));
  // A second showing completes again, once.
  splash.close();
  splash.open();
  m_clock.advance(10000);
  EXPECT_EQ(completions, 2);
}

TEST_F(StartupFlowTest, MissingVideoMovesOnWithoutDelay) {
  StartupFiles files = fakeFiles();
  files.video = mediaDir().filePath("no-such-intro.mp4");
  makeFlow(files).start();
  m_clock.advance(4080);
  EXPECT_TRUE(m_flow->languageDialog());
  EXPECT_FALSE(m_flow->launchAnimation());
  // A missing file is caught before any player is created.
  EXPECT_EQ(m_media.video, nullptr);
  EXPECT_TRUE(logged("Launch animation failed."));
  // A missing file is logged with the same text as error code 4.
  EXPECT_TRUE(logged("[LaunchAnimation] Media error: MEDIA_ERR_SRC_NOT_SUPPORTED - Video format not supported or "
                     "source not found"));
  // The screen's own 600 ms fallback later moves nothing.
  m_clock.advance(1000);
  EXPECT_TRUE(m_flow->languageDialog());
}

TEST_F(StartupFlowTest, MediaErrorByCodeIsLoggedAndEndsTheVideoAtOnce) {
  const struct {
    int code;
    const char* description;
  } cases[] = {
      {1, "MEDIA_ERR_ABORTED - Video loading aborted"},
      {2, "MEDIA_ERR_NETWORK - Network error while loading video"},
      {3, "MEDIA_ERR_DECODE - Video decoding error"},
      {4, "MEDIA_ERR_SRC_NOT_SUPPORTED - Video format not supported or source not found"},
      {7, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    m_log.clear();
    // A new flow replaces the last one for each case.
    makeFlow().start();
    m_clock.advance(4080 + 1000);
    ASSERT_TRUE(m_flow->launchAnimation());
    m_media.video->fail(c.code, QStringLiteral("pipeline stopped"));
    // Inside the flow, an error moves on at once, without the standalone screen's delay.
    EXPECT_TRUE(m_flow->languageDialog());
    EXPECT_TRUE(logged(QStringLiteral("[LaunchAnimation] Media error: %1 - pipeline stopped").arg(c.description)));
    EXPECT_TRUE(logged("Launch animation failed."));
    // Past both the fallback and the 60 s guard, the flow still waits in the dialog.
    m_clock.advance(ERROR_FALLBACK_DELAY + 60000);
    EXPECT_TRUE(m_flow->languageDialog());
    EXPECT_FALSE(m_flow->startScreen());
  }
}

TEST_F(StartupFlowTest, VideoScreenAloneCompletesOnce600msAfterAnError) {
  LaunchAnimation video(m_clock, m_media, m_window.get(), fakeFiles().video);
  QStringList errors;
  int completions = 0;
  QObject::connect(&video, &LaunchAnimation::videoError, [&](const QString& reason) { errors << reason; });
  QObject::connect(&video, &LaunchAnimation::completed, [&] { ++completions; });
  video.open();
  m_clock.advance(500);
  m_media.video->fail(3, QString());
  // The error reason is reported as a short key.
  EXPECT_EQ(errors, QStringList{"media-error"});
  // An empty player message is logged as Unknown error.
  EXPECT_TRUE(logged("MEDIA_ERR_DECODE - Video decoding error - Unknown error"));
  m_clock.advance(ERROR_FALLBACK_DELAY - 1);
  EXPECT_EQ(completions, 0);
  // Completion comes exactly ERROR_FALLBACK_DELAY after the error.
  m_clock.advance(1);
  EXPECT_EQ(completions, 1);
  // A late end and the guard are both emitted here, and neither adds a completion.
  emit m_media.video->ended();  // a late end and the 60 s guard change nothing
  m_clock.advance(MAX_ANIMATION_DURATION);
  EXPECT_EQ(completions, 1);
}

TEST_F(StartupFlowTest, RefusedPlaybackIsAPlaybackError) {
  m_media.configureVideo = [](FakeVideoPlayer& player) { player.refusePlay = true; };
  LaunchAnimation video(m_clock, m_media, m_window.get(), fakeFiles().video);
  QStringList errors;
  QObject::connect(&video, &LaunchAnimation::videoError, [&](const QString& reason) { errors << reason; });
  video.open();
  // playFromStart returning false is reported during open().
  EXPECT_EQ(errors, QStringList{"playback-error"});
}

TEST_F(StartupFlowTest, GuardEndsAVideoThatNeverPlays) {
  m_media.configureVideo = [](FakeVideoPlayer& player) { player.loadsAtOnce = false; };
  makeFlow().start();
  m_clock.advance(4080);
  ASSERT_TRUE(m_flow->launchAnimation());
  // The video was created at 4080, so the guard fires MAX_ANIMATION_DURATION after that.
  m_clock.advance(MAX_ANIMATION_DURATION - 1);
  EXPECT_TRUE(m_flow->launchAnimation());
  m_clock.advance(1);
  EXPECT_TRUE(m_flow->languageDialog());
}

TEST_F(StartupFlowTest, VideoStartsWhenItFirstReportsItCanPlay) {
  m_media.configureVideo = [](FakeVideoPlayer& player) { player.loadsAtOnce = false; };
  makeFlow().start();
  m_clock.advance(4080 + 2000);
  // Two seconds in with canPlay false, play has not been tried.
  EXPECT_EQ(m_media.video->playCalls, 0);
  m_media.video->reportCanPlay();
  // The first report starts playback once, and the normal 9570 ms run then follows.
  EXPECT_EQ(m_media.video->playCalls, 1);
  m_clock.advance(9570);
  EXPECT_TRUE(m_flow->languageDialog());
}

// The lag rule counts gaps between presented frames from 2.5 s after playback began, while the
// video is still before 4 s.
TEST_F(StartupFlowTest, LaggingVideoIsSkippedOnlyWhenTwelveLagsComeBeforeFourSeconds) {
  const struct {
    const char* name;
    int frameGapMs;
    int positionPerFrameMs;
    bool skipped;
  } cases[] = {
      {"frames 120 ms apart: 12 lags by 3.9 s", 120, 120, true},
      {"frames 90 ms apart: no lag", 90, 90, false},
      {"frames 150 ms apart: the 12th lag comes after 4 s", 150, 150, false},
      {"a crawling video: 200 ms frames, its clock far behind", 200, 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_media.configureVideo = [&c](FakeVideoPlayer& player) {
      player.frameGapMs = c.frameGapMs;
      player.positionPerFrameMs = c.positionPerFrameMs;
    };
    makeFlow().start();
    m_clock.advance(4080);
    ASSERT_TRUE(m_flow->launchAnimation());
    // 6000 ms is shorter than the full 9570 ms run at these frame rates, so only a skip reaches
    // the dialog in time.
    m_clock.advance(6000);
    EXPECT_EQ(m_flow->languageDialog(), c.skipped);
    if (!c.skipped) EXPECT_LT(m_flow->video()->lagCount(), LAG_COUNT_THRESHOLD);
  }
}

TEST_F(StartupFlowTest, EscapeOnTheLanguageDialogDoesNothing) {
  runToLanguageDialog();
  LanguageSelectionDialog* dialog = m_flow->languageDialogWidget();
  // English is in use and its button comes first, so it has the focus.
  EXPECT_EQ(QApplication::focusWidget(), dialog->buttons().first());
  press(dialog, Qt::Key_Escape);
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));  // the backdrop
  EXPECT_TRUE(m_flow->languageDialog());
  EXPECT_FALSE(m_flow->startScreen());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(StartupFlowTest, LanguageDialogKeepsTabInsideAndOffersTenLanguages) {
  runToLanguageDialog();
  LanguageSelectionDialog* dialog = m_flow->languageDialogWidget();
  const QList<QPushButton*>& buttons = dialog->buttons();
  ASSERT_EQ(buttons.size(), 10);
  EXPECT_EQ(dialog->columns(), 5);
  EXPECT_EQ(buttons[1]->accessibleName(), "Svenska");
  EXPECT_GE(buttons[0]->height(), LANGUAGE_BUTTON_MIN_HEIGHT);
  // Ten tabs over ten buttons wrap back to the first.
  for (int i = 1; i <= 10; ++i) press(dialog, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), buttons.first());
  // Backtab from the first wraps to the last.
  press(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), buttons.last());
}

TEST_F(StartupFlowTest, ChoosingALanguageSwitchesAndRemembersIt) {
  runToStartScreen(QStringLiteral("sv"));
  EXPECT_EQ(m_i18n.language(), "sv");
  EXPECT_TRUE(m_i18n.hasStoredLanguageForAfterStartup());
  // The choice is stored under the language key.
  EXPECT_EQ(m_store.read(QLatin1String(LANGUAGE_STORAGE_KEY)).value_or(QString()), "sv");
  EXPECT_EQ(m_flow->startScreenWidget()->newButton()->text(), "Skapa ny mall");
  // The mute button is hidden once the start screen shows.
  EXPECT_FALSE(m_flow->muteButton()->isVisible());
}

TEST_F(StartupFlowTest, StartScreenFocusAndTabOrder) {
  runToStartScreen();
  StartScreen* screen = m_flow->startScreenWidget();
  EXPECT_EQ(QApplication::focusWidget(), screen->newButton());
  EXPECT_EQ(screen->newButton()->accessibleName(), "Create a new template");
  EXPECT_EQ(screen->closeButton()->accessibleName(), "Close start screen");
  // Tab runs from the new button through these four and wraps back to it.
  const QList<QWidget*> order = {screen->openButton(), screen->presetsButton(), screen->aboutButton(),
                                 screen->closeButton(), screen->newButton()};
  for (QWidget* expected : order) {
    press(screen, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected);
  }
}

TEST_F(StartupFlowTest, EscapeOnTheStartScreenShowsTheMainWindowWithNothingOpened) {
  runToStartScreen();
  press(m_flow->startScreenWidget(), Qt::Key_Escape);
  EXPECT_EQ(m_events, QStringList{"finished"});
  EXPECT_FALSE(m_flow->running());
  EXPECT_EQ(m_flow->overlay(), nullptr);
}

TEST_F(StartupFlowTest, StartScreenActionsReachTheShellInOrder) {
  const struct {
    const char* name;
    std::function<void(StartScreen&)> act;
    QStringList events;
  } cases[] = {
      {"new", [](StartScreen& s) { s.newButton()->click(); }, {"new", "finished"}},
      {"open", [](StartScreen& s) { s.openButton()->click(); }, {"finished", "open"}},
      {"presets", [](StartScreen& s) { s.presetsButton()->click(); }, {"finished", "presets"}},
      {"close button", [](StartScreen& s) { s.closeButton()->click(); }, {"finished"}},
      {"backdrop", [](StartScreen& s) { QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(8, 8)); }, {"finished"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_events.clear();
    runToStartScreen();
    c.act(*m_flow->startScreenWidget());
    EXPECT_EQ(m_events, c.events);
    EXPECT_FALSE(m_flow->running());
  }
}

TEST_F(StartupFlowTest, OpenThenCancelledDialogLeavesTheEmptyTemplate) {
  // The shell's part, as the main window does it: an empty template from the start, replaced only
  // by a template the open dialog actually returns.
  QString document = QStringLiteral("empty");
  bool mainWindowShown = false;
  runToStartScreen();
  // Connected after makeFlow's handlers, so finished reaches both before openTemplateRequested
  // arrives.
  QObject::connect(m_flow.get(), &StartupFlow::finished, [&] { mainWindowShown = true; });
  QObject::connect(m_flow.get(), &StartupFlow::openTemplateRequested, [&] {
    EXPECT_TRUE(mainWindowShown);  // the file dialog opens over the main window
    const QString chosen;          // cancelled
    if (!chosen.isEmpty()) document = chosen;
  });
  m_flow->startScreenWidget()->openButton()->click();
  EXPECT_EQ(document, "empty");
  EXPECT_FALSE(m_flow->running());
}

TEST_F(StartupFlowTest, AboutThenEscapeReturnsToTheStartScreen) {
  runToStartScreen();
  StartScreen* screen = m_flow->startScreenWidget();
  screen->aboutButton()->setFocus();
  screen->aboutButton()->click();
  ASSERT_TRUE(m_flow->aboutOpen());
  AboutDialog* about = m_flow->aboutDialog();
  EXPECT_EQ(QApplication::focusWidget(), about->closeButton());
  EXPECT_EQ(about->closeButton()->accessibleName(), "Close \"About the app\"");
  press(about, Qt::Key_Escape);
  EXPECT_FALSE(m_flow->aboutOpen());
  EXPECT_TRUE(m_flow->startScreen());
  EXPECT_TRUE(screen->isVisible());
  // Focus returns to the about button, which had it before the dialog opened.
  EXPECT_EQ(QApplication::focusWidget(), screen->aboutButton());
  EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(StartupFlowTest, AboutClosesOnlyItselfAndOpensTheDonationPage) {
  runToStartScreen();
  m_flow->startScreenWidget()->aboutButton()->click();
  AboutDialog* about = m_flow->aboutDialog();
  about->donationButton()->click();
  // The donation button goes through the openUrl callback, and the dialog stays open.
  EXPECT_EQ(m_opened, QStringList{QString::fromUtf8(DONATION_URL)});
  EXPECT_EQ(about->donationButton()->toolTip(), "Support us on Ko-fi");
  // Tab stays inside the dialog.
  press(about, Qt::Key_Tab);
  // Two tabs come back to the close button, so focus cycles within the dialog.
  press(about, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), about->closeButton());
  QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));  // outside the content
  EXPECT_FALSE(m_flow->aboutOpen());
  EXPECT_TRUE(m_flow->startScreen());
  // A click on a closed dialog's button changes nothing.
  about->closeButton()->click();  // already closed: nothing more happens
  EXPECT_TRUE(m_flow->startScreen());
}

TEST_F(StartupFlowTest, MutingOnTheSplashShowsOffInTheHeaderAndTheNextRunStartsMuted) {
  makeFlow().start();
  ASSERT_NE(m_media.audio, nullptr);
  // Asked for as the splash shows, started once its first frame is painted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_flow->audio().playRequested(); }, 5000));
  EXPECT_EQ(m_media.audio->state(), linewright::ui::StartupAudioPlayer::State::Playing);
  EXPECT_DOUBLE_EQ(m_media.audio->volume, STARTUP_SOUND_VOLUME);
  EXPECT_TRUE(m_media.audio->looping);
  MuteButton* mute = m_flow->muteButton();
  EXPECT_EQ(mute->accessibleName(), "Disable startup sound");
  // Checked means the sound is on.
  EXPECT_TRUE(mute->isChecked());
  mute->click();
  EXPECT_TRUE(m_sound.muted());
  EXPECT_TRUE(m_media.audio->muted);
  // Muting mutes the player and also pauses it.
  EXPECT_EQ(m_media.audio->state(), linewright::ui::StartupAudioPlayer::State::Paused);
  EXPECT_EQ(mute->accessibleName(), "Enable startup sound");
  EXPECT_FALSE(mute->isChecked());

  SoundToggle header(m_sound, m_i18n);
  EXPECT_TRUE(header.button(1)->isChecked());  // "off"
  // The stored value is false when muted.
  EXPECT_EQ(m_store.read(QLatin1String(STARTUP_SOUND_STORAGE_KEY)).value_or(QString()), "false");

  // Next run: a new setting read from the store, a new audio owner.
  SoundSetting nextRun(m_store);
  EXPECT_TRUE(nextRun.muted());
  FakeMedia media(m_clock);
  // A new provider over the stored setting creates its player already muted.
  AudioProvider audio(nextRun, media, m_clock, fakeFiles().sounds);
  EXPECT_TRUE(media.audio->muted);
}

TEST_F(StartupFlowTest, ReducedMotionPlaysNoSoundAndKeepsTheTimings) {
  PerformanceSetting reduced(m_store, true);
  m_flow = std::make_unique<StartupFlow>(m_window.get(), m_i18n, StartupSettings{m_sound, reduced, m_theme},
                                         nullptr, &m_clock, &m_media, nullptr, fakeFiles());
  m_flow->start();
  // Reduced motion requests no sound.
  EXPECT_FALSE(m_flow->audio().playRequested());
  m_clock.advance(4079);
  EXPECT_TRUE(m_flow->loading());
  // Splash at 4080 and video end at 4080 plus 9570, the same as full motion.
  m_clock.advance(1 + 9570 + 40);
  EXPECT_TRUE(m_flow->languageDialog());
  // Unmuting later does not start a sound that never started.
  m_sound.setMuted(true);
  m_sound.setMuted(false);
  EXPECT_EQ(m_media.audio->state(), linewright::ui::StartupAudioPlayer::State::Stopped);
}

TEST_F(StartupFlowTest, WidgetsTheWindowGainsMeanwhileStayBelowTheSequence) {
  makeFlow().start();
  auto* below = new QPushButton(QStringLiteral("below"), m_window.get());
  below->setGeometry(10, 10, 100, 40);
  below->show();
  QApplication::processEvents();  // the overlay raises itself over widgets added meanwhile
  // (20, 20) lies inside the button's geometry, so the widget found there shows which one is on
  // top.
  QWidget* under = m_window->childAt(20, 20);
  ASSERT_NE(under, nullptr);
  EXPECT_NE(under, below);
  EXPECT_TRUE(m_flow->overlay()->isAncestorOf(under) || under == m_flow->overlay());
}

}  // namespace

namespace {

TEST(MainWindowFade, FadesInUnlessMotionIsReduced) {
  app();
  QWidget content;
  content.resize(200, 100);
  content.show();
  fadeInMainWindow(&content, MotionMode::Reduce, false);
  // Reduced motion by the setting or by the system adds no effect.
  EXPECT_EQ(content.graphicsEffect(), nullptr);
  fadeInMainWindow(&content, MotionMode::Full, true);
  EXPECT_EQ(content.graphicsEffect(), nullptr);
  // Only full motion, with the system not asking for less, adds the fade effect.
  fadeInMainWindow(&content, MotionMode::Full, false);
  ASSERT_NE(content.graphicsEffect(), nullptr);
  // The effect goes once the 0.22 s are over, so the window draws normally again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return content.graphicsEffect() == nullptr; }, 2000));
}

}  // namespace
