#pragma once
// Driving the real window program as a person would, shared by the end-to-end runs: a private home
// for settings and data, the launch sequence (splash, intro video, language dialog, start screen),
// answers typed into Qt's own file dialogs, and widgets found by object name or accessible name.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace linewright::app {
class Application;
}
namespace linewright::ui {
class StartScreen;
}

namespace linewright::testing {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME into `home` (made if missing), so a run
// touches nothing of the user's.
void useHome(const QString& home);

// Processes events until `condition` holds or `ms` pass; true when it held.
bool waitFor(const std::function<bool()>& condition, int ms = 20000);

// Answers the next file dialog the program opens with `path`, typed into its file name box. Qt's
// dialog loads its folder in the background, so the answer is repeated until that dialog has
// closed; a message box it raises meanwhile is reported on standard error and dismissed. Gives up
// when no dialog came within 30 s.
void answerNextFileDialog(const QString& path);

// What the launch sequence showed before the language dialog.
struct LaunchSeen {
  bool splash = false;         // the splash screen was open
  int splashProgress = 0;      // the highest progress it showed, 0..100
  int splashCompletedAt = -1;  // its progress when it completed (below 100: its safeguard ended it)
  bool video = false;          // the intro video screen was open
  int videoFrames = 0;         // frames the video player presented
  QString videoError;          // the player's error reason, empty when none
};

// Goes through the launch sequence of `application` (started already): waits through the splash
// and the video, chooses English in the language dialog, then presses the start screen's `choose`
// button; returns once the main view shows. Fails the calling test (ASSERT) on any step that does
// not come; `seen`, when given, records the splash and the video.
void passStartUp(app::Application& application,
                 QPushButton* (ui::StartScreen::*choose)() const, LaunchSeen* seen = nullptr);
// Same, pressing "New Template".
void passStartUp(app::Application& application, LaunchSeen* seen = nullptr);

// Ends the program (exit status 1) after `ms` unless it has ended: a flow stuck in a nested dialog
// would otherwise hold the run until ctest's limit. Names the modal window on standard error.
void startWatchdog(int ms);

// The descendant of `root` of type T named `objectName`; null when none.
template <class T>
T* byObjectName(const QWidget* root, const char* objectName) {
  return root->findChild<T*>(QString::fromLatin1(objectName));
}

// The visible descendant of `root` of type T whose accessible name is `name` (what a screen reader
// announces); null when none.
template <class T>
T* byAccessibleName(const QWidget* root, const QString& name) {
  const QList<T*> all = root->findChildren<T*>();
  for (T* w : all) {
    if (w->accessibleName() == name && w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace linewright::testing
