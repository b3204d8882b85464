#include "ui/shell/shell_rules.h"

#include <Qt>

#include "document/validation.h"

namespace linewright::ui {

std::string cutDeletionLabel(const std::string& label) {
  if (document::utf16Length(label) <= 50) return label;
  return std::string(document::utf16Prefix(label, 50)) + "...";
}

ConfirmationRequest deletionRequest(ElementKind kind, std::size_t index, const std::string& label) {
  const std::string n = std::to_string(index + 1);
  ConfirmationRequest r;
  r.confirmLabel = "Delete";
  r.cancelLabel = "Cancel";
  r.style = ConfirmationStyle::Danger;
  auto quoted = [&](const std::string& fallback) {
    return "\"" + cutDeletionLabel(label.empty() ? fallback : label) + "\"";
  };
  switch (kind) {
    case ElementKind::Qr:
      r.title = "Delete QR Code";
      r.message = "Are you sure you want to delete " + quoted("QR code " + n) + "? This action cannot be undone.";
      break;
    case ElementKind::Text:
      r.title = "Delete Text Element";
      r.message =
          "Are you sure you want to delete " + quoted("Text element " + n) + "? This action cannot be undone.";
      break;
    case ElementKind::Image:
    case ElementKind::None:
      r.title = "Delete Image Element";
      r.message = "Are you sure you want to delete image element " + n + "? This action cannot be undone.";
      break;
  }
  return r;
}

KeyDecision decideShortcut(const KeyStroke& s, FocusKind focus, bool hasSelection) {
  // Qt reports Cmd as Control on macOS and the Control key as Meta.
  const bool command = s.control && !s.meta;
  const int key = s.key;
  if (command && !s.alt) {
    if (key == Qt::Key_Z && !s.shift) return {ShortcutAction::Undo, 0, 0, true};
    if (key == Qt::Key_Y || (key == Qt::Key_Z && s.shift)) return {ShortcutAction::Redo, 0, 0, true};
  }
  const bool inField = focus == FocusKind::TextEntry || focus == FocusKind::OtherInput;
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (arrow) {
    if (!hasSelection || s.alt || command) return {};
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (focus == FocusKind::TextEntry) return {};
    if (focus == FocusKind::OtherInput && !vertical) return {};
    const double step = s.shift ? 5 : 1;
    KeyDecision d{ShortcutAction::Nudge, 0, 0, true};
    if (key == Qt::Key_Left) d.dx = -step;
    if (key == Qt::Key_Right) d.dx = step;
    if (key == Qt::Key_Up) d.dy = step;
    if (key == Qt::Key_Down) d.dy = -step;
    return d;
  }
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
