#pragma once
// Keyboard and assistive-technology access that holds for every window of the program:
// - Enter (Return or the keypad's Enter) activates a focused button, as Space does, in the main
//   window, its dialogs and the start-up screens alike;
// - a button's accessibility action does what a click does: "Press" clicks it, and "Toggle" on a
//   checkable button clicks it too (so its checked state and its clicked signal change together,
//   never the state alone);
// - a drop-down list is announced by its accessible name (when it has one), its current entry
//   being its value (Qt would announce the current entry as the name);
// - a widget that receives keyboard focus inside a scroll area is scrolled into view.
// Tab order in reading order is the main view's own (see readingOrder below).

#include <QList>

class QWidget;

namespace linewright::ui {

// Installs all of the above for the whole application; later calls do nothing. Call it once a
// QApplication exists, before the first window is shown.
void installKeyboardAccess();

// The widgets Tab visits inside `region`, in reading order: rows from top to bottom; within a row
// (widgets whose vertical extents overlap) from the start edge, which is the right edge when
// `rightToLeft`; controls taller than three quarters of the region (a resize bar, the canvas) after the rows.
// Only shown, enabled widgets that accept Tab focus count; a widget whose focus
// goes to a proxy is left out (the proxy counts).
QList<QWidget*> readingOrder(QWidget* region, bool rightToLeft);

}  // namespace linewright::ui
