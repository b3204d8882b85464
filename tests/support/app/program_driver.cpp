/*
 * Drives the real application through its launch and its file dialogs from inside a test, polling
 * Qt's event loop rather than blocking on it. useHome redirects the XDG folders and should be
 * called before the program reads its settings. passStartUp then waits on the StartupFlow's
 * splash, video and language dialog in turn, clicks English and a start-screen button, and returns
 * once the main view is visible. answerNextFileDialog and startWatchdog each leave behind a timer
 * parented to qApp, so they keep acting while a nested modal loop runs; they must be armed before
 * the call that opens the dialog or might hang.
 */
#include "tests/support/app/program_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/startup/language_selection_dialog.h"
#include "ui/startup/launch_animation.h"
#include "ui/startup/splash_screen.h"
#include "ui/startup/start_screen.h"
#include "ui/startup/startup_flow.h"
#include "ui/startup/startup_media.h"

namespace linewright::testing {

using ui::StartScreen;
using ui::StartupFlow;

void useHome(const QString& home) {
  // The three folders are made before the variables point at them, so a first write into any of
  // them finds the folder there; mkpath also succeeds when a folder already exists.
  for (const char* sub : {"config", "data", "cache"}) QDir().mkpath(home + "/" + sub);
  // Only this process's environment changes, so this takes effect only if it runs before the
  // application looks up its standard paths.
  qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
}

// The event loop keeps turning while it waits, so timers, signals and painting still run; a
// condition met early returns at once instead of sleeping out the time.
bool waitFor(const std::function<bool()>& condition, int ms) { return QTest::qWaitFor(condition, ms); }

void answerNextFileDialog(const QString& path) {
  // Parented to qApp rather than to anything in the test, so the timer outlives this call and
  // keeps firing inside the file dialog's own modal event loop.
  auto* poll = new QTimer(qApp);
  // The state sits in shared_ptrs because the lambda is copied into the connection and outlives
  // this frame; the QPointer turns null when the answered dialog is destroyed.
  auto answered = std::make_shared<QPointer<QFileDialog>>();
  auto started = std::make_shared<bool>(false);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // Each 50 ms tick does one of three things: dismiss a message box, stop once the answered dialog
  // has gone, or fill in and accept the modal file dialog.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path, answered, started, clock] {
    QWidget* modal = QApplication::activeModalWidget();
    // A message box on top becomes the active modal widget and hides the file dialog; rejecting it
    // lets a later tick reach the file dialog again.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::fprintf(stderr, "file dialog raised a message: %s\n", qPrintable(box->text()));
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // Done once the answered dialog is gone (a later dialog belongs to the next answer).
    if ((*started && (!*answered || dialog != *answered)) || (!dialog && clock->elapsed() > 30000)) {
      poll->stop();
      // deleteLater rather than delete, because the timer is still emitting the signal whose
      // handler is running here.
      poll->deleteLater();
      return;
    }
    if (!dialog) return;
    *started = true;
    *answered = dialog;
    // Typed into the name box when the dialog has one, which goes through the same path as a
    // user's input; selectFile is the fallback for a dialog without that child.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name) name->setText(path);
    else dialog->selectFile(path);
    // accept is virtual, so QFileDialog's own accept still runs and checks the typed name.
    static_cast<QDialog*>(dialog)->accept();
  });
  poll->start(50);
}

// `choose` is a pointer to one of StartScreen's const button getters; it is called on the live
// start-screen widget once that widget exists.
void passStartUp(app::Application& application, QPushButton* (StartScreen::*choose)() const, LaunchSeen* seen) {
  StartupFlow* flow = application.startup();
  ASSERT_NE(flow, nullptr);
  LaunchSeen local;
  // Results go to the caller's record when one is given, else to a throwaway, so the watching code
  // below needs no null checks.
  LaunchSeen& record = seen ? *seen : local;
  // The video's player is made while the splash runs; its frames are counted from then on.
  QObject counter;
  bool watching = false;
  bool watchingSplash = false;
  // Polled by qWaitFor: each call samples the splash progress, hooks signals once per object, and
  // reports done once the language dialog exists.
  auto look = [&] {
    if (flow->loading() && flow->splash() && flow->splash()->isOpen()) {
      record.splash = true;
      record.splashProgress = std::max(record.splashProgress, flow->splash()->progress());
      // Connected only on the first sighting, so the completed signal has a single handler however
      // many polls see the splash.
      if (!watchingSplash) {
        watchingSplash = true;
        ui::SplashScreen* splash = flow->splash();
        QObject::connect(splash, &ui::SplashScreen::completed, &counter, [&record, splash] {
          record.splashCompletedAt = splash->progress();
          record.splashProgress = std::max(record.splashProgress, splash->progress());
        });
      }
    }
    // The player can appear after the video screen, so both must exist; from the connection on,
    // frames are counted between polls too.
    if (!watching && flow->video() && flow->video()->player()) {
      watching = true;
      QObject::connect(flow->video()->player(), &ui::StartupVideoPlayer::framePresented, &counter,
                       [&record] { ++record.videoFrames; });
      QObject::connect(flow->video(), &ui::LaunchAnimation::videoError, &counter,
                       [&record](const QString& reason) { record.videoError = reason; });
    }
    if (flow->launchAnimation() && flow->video() && flow->video()->isOpen()) record.video = true;
    return flow->languageDialog();
  };
  // One 60 000 ms wait covers the splash and the video together; on failure the ASSERT message
  // names the step.
  ASSERT_TRUE(QTest::qWaitFor(look, 60000)) << "the splash and the video end";
  QTest::qWait(50);
  QPushButton* english = nullptr;
  // If several buttons carry the accessible name English, the last one found is the one clicked.
  for (QPushButton* b : flow->languageDialogWidget()->findChildren<QPushButton*>(QStringLiteral("languageButton"))) {
    if (b->accessibleName() == QLatin1String("English")) english = b;
  }
  ASSERT_NE(english, nullptr) << "a language button named English";
  QTest::mouseClick(english, Qt::LeftButton);
  // Both the flow's start-screen state and its widget must exist before the member getter can be
  // called on the widget.
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->startScreen() && flow->startScreenWidget(); }, 5000));
  QTest::qWait(50);
  QTest::mouseClick((flow->startScreenWidget()->*choose)(), Qt::LeftButton);
  // Two waits, because the main view object is created first and may still be hidden while the
  // start-up screens close.
  ASSERT_TRUE(QTest::qWaitFor([&] { return application.window().mainView() != nullptr; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return application.window().mainView()->isVisible(); }, 5000))
      << "the main view shows once the start-up screens have gone";
}

// The timer is single-shot and is never stopped here, so once started it fires even inside a
// nested dialog's event loop.
void startWatchdog(int ms) {
  auto* watchdog = new QTimer(qApp);
  watchdog->setSingleShot(true);
  QObject::connect(watchdog, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    std::fprintf(stderr, "end-to-end run stuck; modal window: %s\n",
                 modal ? qPrintable(modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle())
                       : "none");
    // _Exit skips static destructors and Qt's shutdown, which could otherwise wait on the stuck
    // loop.
    std::_Exit(1);
  });
  watchdog->start(ms);
}

// The default choice is the start screen's newButton.
void passStartUp(app::Application& application, LaunchSeen* seen) {
  passStartUp(application, &StartScreen::newButton, seen);
}

}  // namespace linewright::testing
