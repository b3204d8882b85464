#pragma once
// What a screen reader (or an accessibility-driven test) sees of the page: the canvas with its
// name, and one child per element ("QR Code - Drag to move or use arrow keys", ...) plus the
// selected element's resize handle ("Resize QR code", "Resize text", "Resize image").

class QAccessibleInterface;
class QObject;
class QString;

namespace linewright::ui {

// Installed once; answers for PageCanvas widgets.
QAccessibleInterface* canvasAccessibleFactory(const QString& className, QObject* object);

}  // namespace linewright::ui
