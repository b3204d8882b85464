#pragma once
// The controller of the main window: the live document, its edit history, the selection and
// the UI state. Every view reads from it and changes the document only through its operations;
// it announces what changed so views redraw. No widgets here: it is driven headless in tests.

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "document/edit_history.h"
#include "document/element_ref.h"
#include "document/qr_options.h"
#include "document/template_document.h"
#include "ui/shell/selection.h"
#include "ui/shell/shell_rules.h"
#include "ui/shell/ui_state.h"

namespace linewright::ui {

class Clock;

// The size a resize asks for; each kind reads its own field.
struct ElementSize {
  double qrSize = 0;                 // QR: size units
  double fontSize = 0;               // text: points
  double widthMm = 0, heightMm = 0;  // image
};

class Shell : public QObject {
  Q_OBJECT
 public:
  explicit Shell(QObject* parent = nullptr);

  const document::TemplateDocument& document() const { return m_document; }
  const UiState& uiState() const { return m_state; }
  Selection selection() const { return m_selection; }
  const document::EditHistory& history() const { return m_history; }
  // Usable width and height inside the margins, mm.
  document::PositionBounds positionBounds() const;

  // UI state: every change goes through an action.
  void dispatch(const UiAction& action);
  // Zoom by the shortcut steps: +0.5 up to 4, -0.5 down to 0.5, back to 2.
  void zoomIn();
  void zoomOut();
  void zoomReset();
  // Widths in px, bounded to 150..500; both are then stored by `storeWidths` (set by the window).
  void setLeftSidebarWidth(double px);
  void setRightSidebarWidth(double px);
  void setWidthStore(std::function<void(double left, double right)> store) { m_storeWidths = std::move(store); }

  // ---- Elements: one path for every kind -------------------------------------------------------
  // The element at `index` of `kind`; kind None when there is none.
  document::ElementRef refAt(ElementKind kind, int index) const;
  // Selects the element; an element that is gone (or kind None) clears the selection.
  void select(const document::ElementRef& ref);
  void clearSelection();
  // The palette: with an element of `kind` selected only deselects; else adds one, placed and selected.
  void add(ElementKind kind);
  // Asks for confirmation, then deletes the element (found again by its id).
  void remove(const document::ElementRef& ref);
  // Sets the position, mm, unbounded (callers bound); nothing when the element is gone.
  void move(const document::ElementRef& ref, double x, double y);
  // The size a gesture asks for, each kind reading its own field (ElementSize).
  void resize(const document::ElementRef& ref, const ElementSize& size);
  // Applies `change` to the element and records the result; nothing when it is gone.
  template <class Element>
  void edit(const document::ElementRef& ref, const std::function<void(Element&)>& change);

  // The same for the element operations each kind is known by.
  void selectQR(int index) { select(refAt(ElementKind::Qr, index)); }
  void selectText(int index) { select(refAt(ElementKind::Text, index)); }
  void selectImage(int index) { select(refAt(ElementKind::Image, index)); }
  void handleAddQR() { add(ElementKind::Qr); }
  void handleAddText() { add(ElementKind::Text); }
  void handleAddImage() { add(ElementKind::Image); }
  void handleDeleteQR(int index) { remove(refAt(ElementKind::Qr, index)); }
  void handleDeleteText(int index) { remove(refAt(ElementKind::Text, index)); }
  void handleDeleteImage(int index) { remove(refAt(ElementKind::Image, index)); }
  void handleUpdateQRPosition(int index, double x, double y) { move(refAt(ElementKind::Qr, index), x, y); }
  void handleUpdateTextPosition(int index, double x, double y) { move(refAt(ElementKind::Text, index), x, y); }
  void handleUpdateImagePosition(int index, double x, double y) { move(refAt(ElementKind::Image, index), x, y); }
  // QR: size units, rounded and held to 50..500. Text: points, 8..72 to one decimal.
  // Image: width 5 mm..page width and height 5 mm..page height, to two decimals.
  void handleResizeQR(int index, double size) { resize(refAt(ElementKind::Qr, index), {.qrSize = size}); }
  void handleResizeText(int index, double fontSize) {
    resize(refAt(ElementKind::Text, index), {.fontSize = fontSize});
  }
  void handleResizeImage(int index, double widthMm, double heightMm) {
    resize(refAt(ElementKind::Image, index), {.widthMm = widthMm, .heightMm = heightMm});
  }
  // Deletes the selected element through the confirmation dialog (Delete and Backspace).
  void deleteSelected();
  // Moves the selected element by (dx, dy) mm, kept inside the bounds with its footprint.
  void nudgeSelected(double dx, double dy);

  // The editors' changes. QR: stored as the remembered options and written into the selected code,
  // or a new code when none is selected and the data is not blank.
  void handleQROptionsChange(const document::QROptions& options);
  // Replace the selected element of that kind, or append and select it when none is selected.
  void handleTextElementChange(const std::optional<document::TextElement>& element);
  void handleImageElementChange(const std::optional<document::ImageElement>& element);

  // Page settings and the watermark, taken as given (the controls bound them).
  void setLineSpacing(double mm);
  void setLineStartOffset(double mm);
  void setLineEndOffset(double mm);
  void setWatermark(const std::optional<document::Watermark>& watermark);
  // The paper: one undo step. Elements keep their distance from the content area's top-left
  // corner; those that would lie outside the new content area are moved inside it. Returns how
  // many were moved inside.
  int setPageSize(document::PageSize size);
  // How the writing lines are drawn (kind, colour, weight, style, margin rule): one undo step.
  void setRuling(const document::Ruling& ruling);

  // Gestures: while one runs no snapshot is recorded; its end records exactly one.
  void setDragging(bool dragging);
  void setResizing(bool resizing);
  // A slider held down by the pointer: its movements become one step, like a drag on the page.
  void setControlGesture(bool running);
  bool gestureRunning() const { return m_dragging || m_resizing || m_controlGesture; }

  void undo();
  void redo();
  bool canUndo() const { return m_history.canUndo(); }
  bool canRedo() const { return m_history.canRedo(); }

  // New, Open and presets end here: the document replaced, the history restarted, the first
  // QR code selected (and the editor's options taken from it) or nothing selected.
  void replaceDocument(const document::TemplateDocument& next);

  // Unsaved changes: the live document compared by content with the state last saved, opened or
  // newly started (replaceDocument sets it), so undoing back to that state counts as unchanged.
  bool hasUnsavedChanges() const { return m_unsaved; }
  // The live document becomes the saved state.
  void markSaved();
  // `state` becomes the saved state (e.g. the empty document under restored, never-saved work).
  void markSaved(const document::TemplateDocument& state);

  // The confirmation dialog's pending action: one at a time, a new request replaces it.
  void requestConfirmation(const ConfirmationRequest& request, std::function<void()> onConfirm);
  const std::optional<ConfirmationRequest>& pendingConfirmation() const { return m_pending; }
  void confirmPending();
  void cancelPending();

  // Typing: while a Typing value lives, changes come from typing into the field named `field`
  // (for example "text:<element id>"). Keystrokes into one field are one undo step until the field
  // is left (endTyping), a pause of TYPING_PAUSE_MS, or another kind of change.
  class Typing {
   public:
    Typing(Shell& shell, const QString& field) : m_shell(shell) { m_shell.m_typingNext = field; }
    ~Typing() { m_shell.m_typingNext.clear(); }
    Typing(const Typing&) = delete;
    Typing& operator=(const Typing&) = delete;

   private:
    Shell& m_shell;
  };
  void endTyping();
  static constexpr int TYPING_PAUSE_MS = 1000;
  // The time typing pauses are measured on (the real clock unless a test gives its own).
  void setClock(Clock* clock);

 signals:
  void documentChanged();
  void selectionChanged();
  void uiStateChanged();
  void historyChanged();
  void confirmationRequested();
  void confirmationClosed();
  void gestureChanged(bool running);
  void unsavedChangesChanged(bool unsaved);

 private:
  void commit(document::TemplateDocument next);
  void recordSnapshot();
  void syncFromHistory();
  void validateSelection();
  void setSelection(Selection selection);
  // Replaces the selected element of its kind by `element`, or appends it and selects it.
  template <class Element>
  void replaceSelectedOrAppend(const Element& element);
  bool applying() const { return m_applyingDepth > 0; }
  void updateUnsaved();

  Clock* m_clock = nullptr;
  QString m_typingNext;      // the field the next change is typed into; empty: not typing
  QString m_typingRun;       // the field of the run of typing the current history entry holds
  qint64 m_typedAt = 0;      // when that run was last added to, ms on m_clock

  document::TemplateDocument m_document;
  document::EditHistory m_history;
  document::Snapshot m_lastSynced;
  UiState m_state;
  Selection m_selection;
  bool m_dragging = false;
  bool m_resizing = false;
  bool m_controlGesture = false;
  int m_applyingDepth = 0;
  std::optional<ConfirmationRequest> m_pending;
  std::function<void()> m_pendingAction;
  std::function<void(double, double)> m_storeWidths;
  document::TemplateDocument m_saved;
  bool m_unsaved = false;
};

template <class Element>
void Shell::edit(const document::ElementRef& ref, const std::function<void(Element&)>& change) {
  if (ref.kind != Element::kind) return;
  const int index = document::elementIndex(m_document, ref);
  if (index < 0) return;
  document::TemplateDocument next = m_document;
  document::visitList(next, ref.kind, [&](auto& list) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(list)>::value_type, Element>) {
      change(list[std::size_t(index)]);
    }
  });
  commit(std::move(next));
}

}  // namespace linewright::ui
