/*
 * Turns a deletion into a danger-style confirmation request, and turns a key press into a shortcut
 * decision given the focus and whether an element is selected. Both functions only compute results
 * for the caller to show or act on. Undo and redo are checked before any focus rule, so they work
 * inside text fields too.
 */
#include "ui/shell/shell_rules.h"

#include <Qt>

#include "document/validation.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {

// Lengths are counted in UTF-16 units: a 51-unit label becomes its first 50 units plus "..." (53
// units), while one of exactly 50 comes back unchanged.
std::string cutDeletionLabel(const std::string& label) {
  if (document::utf16Length(label) <= 50) return label;
  return std::string(document::utf16Prefix(label, 50)) + "...";
}

ConfirmationRequest deletionRequest(ElementKind kind, std::size_t index, const std::string& label) {
  const QString n = QString::number(index + 1);
  auto text = [](const char* key, const TextValues& values = {}) {
    return lookUp(QString::fromLatin1(key), values).toStdString();
  };
  // The element's own words (a URL, a line of Arabic) keep their reading order inside the sentence.
  auto named = [&](const char* fallbackKey) {
    // An empty label uses the numbered fallback with a 1-based number, so index 2 shows n = "3"; a
    // non-empty label is cut to 50 units first.
    const QString shown = label.empty() ? QString::fromStdString(text(fallbackKey, {{QStringLiteral("n"), n}}))
                                        : QString::fromStdString(cutDeletionLabel(label));
    return text("confirmationDialog.deleteNamedMessage", {{QStringLiteral("label"), isolate(shown)}});
  };
  ConfirmationRequest r;
  r.confirmLabel = text("confirmationDialog.delete");
  r.cancelLabel = text("confirmationDialog.cancel");
  r.style = ConfirmationStyle::Danger;
  switch (kind) {
    case ElementKind::Qr:
      r.title = text("confirmationDialog.deleteQRTitle");
      r.message = named("confirmationDialog.qrFallbackLabel");
      break;
    case ElementKind::Text:
      r.title = text("confirmationDialog.deleteTextTitle");
      r.message = named("confirmationDialog.textFallbackLabel");
      break;
    case ElementKind::Image:
    case ElementKind::None:
      r.title = text("confirmationDialog.deleteImageTitle");
      r.message = text("confirmationDialog.deleteImageMessage", {{QStringLiteral("n"), n}});
      break;
  }
  return r;
}

KeyDecision decideShortcut(const KeyStroke& s, FocusKind focus, bool hasSelection) {
  // Qt reports Cmd as Control on macOS and the Control key as Meta.
  const bool command = s.control && !s.meta;
  const int key = s.key;
  if (command && !s.alt) {
    // Command+Shift+Z is redo, like Command+Y. With Alt also held, the command key gives neither
    // undo nor redo.
    if (key == Qt::Key_Z && !s.shift) return {ShortcutAction::Undo, 0, 0, true};
    if (key == Qt::Key_Y || (key == Qt::Key_Z && s.shift)) return {ShortcutAction::Redo, 0, 0, true};
  }
  const bool inField = focus == FocusKind::TextEntry || focus == FocusKind::OtherInput;
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (arrow) {
    // Arrows nudge only a selected element, and only bare or with Shift; with Alt or the command
    // key they are left to the focused control.
    if (!hasSelection || s.alt || command) return {};
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (focus == FocusKind::TextEntry) return {};
    // Text fields keep every arrow key, and other inputs such as sliders keep left and right, so
    // from those only up and down nudge.
    if (focus == FocusKind::OtherInput && !vertical) return {};
    // Shift gives a 5 mm step instead of 1, and y points upwards, so Shift+Down gives dy = -5.
    const double step = s.shift ? 5 : 1;
    KeyDecision d{ShortcutAction::Nudge, 0, 0, true};
    if (key == Qt::Key_Left) d.dx = -step;
    if (key == Qt::Key_Right) d.dx = step;
    if (key == Qt::Key_Up) d.dy = step;
    if (key == Qt::Key_Down) d.dy = -step;
    return d;
  }
  // From here on, focus in any input turns the zoom and delete keys off; a drop-down does not
  // count as an input.
  if (inField) return {};
  if (command && !s.alt) {
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) return {ShortcutAction::ZoomIn, 0, 0, true};
    if (key == Qt::Key_Minus) return {ShortcutAction::ZoomOut, 0, 0, true};
    if (key == Qt::Key_0) return {ShortcutAction::ZoomReset, 0, 0, true};
  }
  if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !command && !s.alt && hasSelection) {
    // The focused control keeps its own reaction to the key as well.
    return {ShortcutAction::Delete, 0, 0, false};
  }
  return {};
}

}  // namespace linewright::ui
