#pragma once
// The logo mark (a pen nib writing on ruled lines), built into the program as SVG and drawn at
// whatever size a screen needs, and the application icon made from it.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace linewright::ui {

// The mark, `logicalSize` px square at `devicePixelRatio`; a null pixmap when it cannot be drawn.
QPixmap logoPixmap(int logicalSize, qreal devicePixelRatio = 1.0);
// The same as a picture, drawn anew on every call; safe on a worker thread.
QImage logoImage(int logicalSize, qreal devicePixelRatio = 1.0);
// The window icon: the 128/256/512 px icons beside the program, else the mark drawn at those sizes.
QIcon applicationIcon();

}  // namespace linewright::ui
