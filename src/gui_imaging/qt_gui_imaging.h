#pragma once
// Qt's graphical library behind GuiImaging: QSvgRenderer for drawings, QImageReader for the
// picture formats the engine does not decode itself, QPainter for what a page prints over a code.

#include "src/image/gui_imaging.h"

namespace linewright::engine {

// The one instance, for hosts that link this code instead of loading the module.
GuiImaging& qtGuiImaging();

}  // namespace linewright::engine
