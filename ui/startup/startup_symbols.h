#pragma once
// Small line symbols of the start-up screens, drawn at run time in the colour they sit on.

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace linewright::ui {

// A speaker with sound waves, or crossed out when `muted`, inside `box`.
void drawSpeaker(QPainter& painter, const QRectF& box, const QColor& color, bool muted);
// An open folder.
QIcon openFolderIcon(const QColor& color);
// A clipboard with lines.
QIcon clipboardIcon(const QColor& color);
// A plus sign.
QIcon plusIcon(const QColor& color);

}  // namespace linewright::ui
