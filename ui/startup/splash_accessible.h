#pragma once
// The splash as a screen reader sees it: a pane named "Linewright Brisk Edition" holding the
// card's texts (the name, the edition as a heading, the tagline) and the loading progress as a
// progress bar whose value is the percentage and whose name is the status line.

namespace linewright::ui {

class SplashScreen;

// Registers the splash's accessible interface; later calls do nothing.
void installSplashAccessibility();
// Tells assistive tools that the splash's progress changed.
void announceSplashProgress(SplashScreen* splash);

}  // namespace linewright::ui
