#pragma once
// Plain rules of the shell: the confirmation requests for deletions and the keyboard shortcut
// decisions with their focus rules.

#include <optional>
#include <string>

#include "ui/shell/selection.h"

namespace linewright::ui {

enum class ConfirmationStyle { Warning, Danger };
struct ConfirmationRequest {
  std::string title;
  std::string message;
  std::string confirmLabel;  // empty: the catalogue's "Confirm"
  std::string cancelLabel;   // empty: the catalogue's "Cancel"
  ConfirmationStyle style = ConfirmationStyle::Warning;
};

// `label` cut to 50 characters followed by "..." when longer.
std::string cutDeletionLabel(const std::string& label);
// Title, message and buttons of the deletion dialog of element `index` (0-based) of `kind`, in the
// interface language (catalogue group "confirmationDialog"); `label` is the code's data or the
// text, isolated in the message (empty picks "QR code {n}" / "Text element {n}").
ConfirmationRequest deletionRequest(ElementKind kind, std::size_t index, const std::string& label);

// Where the keyboard focus is, as far as the shortcuts care.
enum class FocusKind {
  TextEntry,   // single- or multi-line text field, search, e-mail, address, password
  OtherInput,  // number field, slider, check box, colour field
  DropDown,
  Other,       // buttons, the canvas, nothing
};
struct KeyStroke {
  int key = 0;  // Qt::Key value
  // As Qt reports them: on macOS Control is the Cmd key and Meta the Control key, so
  // "command" is Control without Meta on every platform.
  bool control = false, meta = false, shift = false, alt = false;
};
enum class ShortcutAction { None, Undo, Redo, ZoomIn, ZoomOut, ZoomReset, Delete, Nudge };
struct KeyDecision {
  ShortcutAction action = ShortcutAction::None;
  double dx = 0, dy = 0;  // mm, for Nudge (y upwards)
  bool consume = false;   // the focused control does not see the key
};
// What a key press does with the focus where it is and with or without a selected element.
KeyDecision decideShortcut(const KeyStroke& stroke, FocusKind focus, bool hasSelection);

}  // namespace linewright::ui
