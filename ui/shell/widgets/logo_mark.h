#pragma once
// The product's logo mark, drawn from the program's own SVG at any size.

#include <QIcon>
#include <QPixmap>

namespace linewright::ui {

// The mark as a square pixmap of `px` logical pixels.
QPixmap logoMarkPixmap(int px, qreal devicePixelRatio = 1.0);
// The window icon: the mark at the usual icon sizes.
QIcon applicationIcon();

}  // namespace linewright::ui
