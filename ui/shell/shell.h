#pragma once
// The controller of the main window: the live document, its edit history, the selection and
// the UI state. Every view reads from it and changes the document only through its operations;
// it announces what changed so views redraw. No widgets here: it is driven headless in tests.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "document/edit_history.h"
#include "document/qr_options.h"
#include "document/template_document.h"
#include "ui/shell/selection.h"
#include "ui/shell/shell_rules.h"
#include "ui/shell/ui_state.h"

namespace linewright::ui {

// Where the history synchronisation can fail; tests make one stage fail on purpose.
enum class SyncStage { None, CurrentState, Extract, Compare, CompareFallback, Update, Unexpected };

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

  // Selection; an index outside the list clears it.
  void selectQR(int index);
  void selectText(int index);
  void selectImage(int index);
  void clearSelection();

  // Palette: with an element of that kind selected only deselects; else adds one, placed and selected.
  void handleAddQR();
  void handleAddText();
  void handleAddImage();
  // Ask for confirmation, then delete the element (found again by its id).
  void handleDeleteQR(int index);
  void handleDeleteText(int index);
  void handleDeleteImage(int index);
  // Deletes the selected element through the confirmation dialog (Delete and Backspace).
  void deleteSelected();

  void handleQROptionsChange(const document::QROptions& options);
  // Replace the selected element of that kind, or append and select it when none is selected.
  void handleTextElementChange(const std::optional<document::TextElement>& element);
  void handleImageElementChange(const std::optional<document::ImageElement>& element);
  // Positions in mm, unbounded (callers bound); an index outside the list is ignored.
  void handleUpdateQRPosition(int index, double x, double y);
  void handleUpdateTextPosition(int index, double x, double y);
  void handleUpdateImagePosition(int index, double x, double y);
  // QR: size units, rounded and held to 50..500. Text: points, 8..72 to one decimal.
  // Image: width 5..210 mm and height 5..297 mm, to two decimals.
  void handleResizeQR(int index, double size);
  void handleResizeText(int index, double fontSize);
  void handleResizeImage(int index, double widthMm, double heightMm);
  // Moves the selected element by (dx, dy) mm, kept inside the bounds with its footprint.
  void nudgeSelected(double dx, double dy);

  // Page settings and the watermark, taken as given (the controls bound them).
  void setLineSpacing(double mm);
  void setLineStartOffset(double mm);
  void setLineEndOffset(double mm);
  void setWatermark(const std::optional<document::Watermark>& watermark);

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

  // Tests: makes one stage of the next history synchronisation fail.
  void failNextSyncForTesting(SyncStage stage) { m_failStage = stage; }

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
  void addElement(ElementKind kind);
  void requestDeletion(ElementKind kind, int index);
  bool applying() const { return m_applyingDepth > 0; }
  void updateUnsaved();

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
  SyncStage m_failStage = SyncStage::None;
  document::TemplateDocument m_saved;
  bool m_unsaved = false;
};

}  // namespace linewright::ui
