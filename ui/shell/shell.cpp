/*
 * Keeps the live document, its edit history, the selection and the UI state, and makes every
 * document change pass through commit: the selection is checked against the new lists,
 * documentChanged is emitted (which reruns the unsaved comparison), and a history snapshot is
 * recorded unless a gesture is running or history is being applied. Gestures defer their snapshot
 * to the moment the last of them ends, and consecutive typed changes to one field within the pause
 * are merged into one history entry. Undo and redo copy the history's current snapshot back
 * without recording, and deletions run only through the pending confirmation action.
 */
#include "ui/shell/shell.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/page_change.h"
#include "document/validation.h"
#include "src/core/text.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/platform/clock.h"

namespace linewright::ui {

namespace {

// Rounds to 1/scale. Example: roundTo(12.34, 10) gives 123.4, rounded to 123, so 12.3.
double roundTo(double value, double scale) { return std::round(value * scale) / scale; }

// ---- What each kind does its own way ----------------------------------------------------------

// A new element of its kind, placed by the placement search of the canvas.
template <class Element>
Element newElement(const document::TemplateDocument& doc);
// The placement search is given the default options' size, so the default code size decides where
// the free spot is.
template <>
document::QRCodeElement newElement(const document::TemplateDocument& doc) {
  document::QRCodeElement e;
  e.id = document::generateElementId();
  e.options = document::newQRCodeOptions();
  const Point p = placeNewQr(doc, e.options.size);
  e.position = {p.x, p.y};
  return e;
}
// Placed using the default font size of a new text element.
template <>
document::TextElement newElement(const document::TemplateDocument& doc) {
  document::TextElement e;
  e.id = document::generateElementId();
  const Point p = placeNewText(doc, e.font_size);
  e.position = {p.x, p.y};
  return e;
}
// Placed without a size argument.
template <>
document::ImageElement newElement(const document::TemplateDocument& doc) {
  document::ImageElement e;
  e.id = document::generateElementId();
  const Point p = placeNewImage(doc);
  e.position = {p.x, p.y};
  return e;
}

// What the deletion question quotes: the code's data, the text, nothing for an image.
std::string deletionLabel(const document::QRCodeElement& e) { return e.options.data; }
std::string deletionLabel(const document::TextElement& e) { return e.text; }
std::string deletionLabel(const document::ImageElement&) { return {}; }

// Writes the size a resize asks for, after the commit rules (rounding and bounds); false when
// nothing changes.
bool applySize(document::QRCodeElement& e, const ElementSize& size, const engine::PageDimensions&) {
  // A non-finite request falls back to the minimum; others are rounded and clamped. Example: 123.6
  // becomes 124, and anything above the maximum becomes the maximum.
  const double rounded = std::isfinite(size.qrSize) ? std::round(size.qrSize) : document::MIN_QR_SIZE_PX;
  const double bounded = std::clamp(rounded, document::MIN_QR_SIZE_PX, document::MAX_QR_SIZE_PX);
  // An unchanged size returns false, so resize makes no commit and records no undo step.
  if (bounded == e.options.size) return false;
  e.options.size = bounded;
  return true;
}
bool applySize(document::TextElement& e, const ElementSize& size, const engine::PageDimensions&) {
  // Clamped to the font size range, then rounded to one decimal place.
  const double bounded = roundTo(
      document::validateAndClamp(size.fontSize, document::MIN_TEXT_FONT_SIZE, document::MAX_TEXT_FONT_SIZE), 10);
  if (bounded == e.font_size) return false;
  e.font_size = bounded;
  return true;
}
bool applySize(document::ImageElement& e, const ElementSize& size, const engine::PageDimensions& page) {
  // Each side is clamped between 5 mm and the page's own side, then rounded to hundredths; nothing
  // changes only when both sides already match.
  const double w = roundTo(document::validateAndClamp(size.widthMm, 5, page.width), 100);
  const double h = roundTo(document::validateAndClamp(size.heightMm, 5, page.height), 100);
  if (e.width == w && e.height == h) return false;
  e.width = w;
  e.height = h;
  return true;
}

}  // namespace

// History and the saved state both start from the initial document, so a new shell has no unsaved
// changes and m_unsaved starts false correctly.
Shell::Shell(QObject* parent)
    : QObject(parent), m_document(document::initialDocument()), m_history(m_document), m_saved(m_document) {
  m_lastSynced = m_history.current();
  // Every change of the live document is announced through documentChanged, so that is where
  // the comparison with the saved state runs.
  connect(this, &Shell::documentChanged, this, &Shell::updateUnsaved);
}

// Saves the live document as the saved state; the overload reruns the comparison at once.
void Shell::markSaved() { markSaved(m_document); }

void Shell::markSaved(const document::TemplateDocument& state) {
  m_saved = state;
  updateUnsaved();
}

// Emits only when the answer flips, not on every document change.
void Shell::updateUnsaved() {
  const bool unsaved = !document::deepEqual(m_document, m_saved);
  if (unsaved == m_unsaved) return;
  m_unsaved = unsaved;
  emit unsavedChangesChanged(unsaved);
}

document::PositionBounds Shell::positionBounds() const { return document::positionBounds(m_document.settings); }

// ---- UI state -------------------------------------------------------------------------------

void Shell::dispatch(const UiAction& action) {
  // The store receives the widths after the reducer has handled them, and it is called before
  // views hear uiStateChanged.
  m_state = reduceUiState(std::move(m_state), action);
  if (action.type == UiActionType::SET_LEFT_SIDEBAR_WIDTH || action.type == UiActionType::SET_RIGHT_SIDEBAR_WIDTH) {
    if (m_storeWidths) m_storeWidths(m_state.leftSidebarWidth, m_state.rightSidebarWidth);
  }
  emit uiStateChanged();
}

// Zoom is bounded here before dispatching, so the reducer sees only values in range.
void Shell::zoomIn() { dispatch(UiAction::setCanvasZoom(std::min(MAX_ZOOM, m_state.canvasZoom + ZOOM_STEP))); }
void Shell::zoomOut() { dispatch(UiAction::setCanvasZoom(std::max(MIN_ZOOM, m_state.canvasZoom - ZOOM_STEP))); }
void Shell::zoomReset() { dispatch(UiAction::setCanvasZoom(DEFAULT_ZOOM)); }
void Shell::setLeftSidebarWidth(double px) { dispatch(UiAction::setLeftSidebarWidth(px)); }
void Shell::setRightSidebarWidth(double px) { dispatch(UiAction::setRightSidebarWidth(px)); }

// ---- Selection ------------------------------------------------------------------------------

document::ElementRef Shell::refAt(ElementKind kind, int index) const {
  // A ref that does not resolve becomes a default ElementRef.
  return document::elementRefAt(m_document, kind, index).value_or(document::ElementRef{});
}

// Equal selections emit nothing, so repeated selects do not make views redraw.
void Shell::setSelection(Selection next) {
  if (next == m_selection) return;
  m_selection = next;
  emit selectionChanged();
}

// A ref whose element is not found clears the selection instead of keeping a stale index.
void Shell::select(const document::ElementRef& ref) {
  const int index = document::elementIndex(m_document, ref);
  setSelection(index < 0 ? Selection{} : Selection{ref.kind, index});
}

void Shell::clearSelection() { setSelection({}); }

// Runs after every document swap, so a selection whose index no longer resolves is cleared before
// documentChanged is emitted.
void Shell::validateSelection() {
  if (m_selection.kind != ElementKind::None && refAt(m_selection.kind, m_selection.index).kind == ElementKind::None)
    setSelection({});
}

// ---- Live document and history ---------------------------------------------------------------

void Shell::commit(document::TemplateDocument next) {
  m_document = std::move(next);
  validateSelection();
  emit documentChanged();
  // The snapshot comes after the announcement; during a gesture or while history is being applied
  // the change lives only in the live document.
  if (!applying() && !gestureRunning()) recordSnapshot();
}

void Shell::endTyping() { m_typingRun.clear(); }

void Shell::setClock(Clock* clock) { m_clock = clock; }

// A change merges into the current history entry only when a field is being typed into, it is the
// same field as the run in progress, and the last keystroke is at most TYPING_PAUSE_MS old.
// Example in one field: keystrokes at 0, 400 and 1300 ms give one entry, because each gap is
// measured from the previous keystroke. A change made outside typing sets the run to empty and
// ends it.
void Shell::recordSnapshot() {
  const QString typing = m_typingNext;
  const qint64 now = (m_clock ? *m_clock : realClock()).nowMs();
  const bool sameRun = !typing.isEmpty() && typing == m_typingRun && now - m_typedAt <= TYPING_PAUSE_MS;
  if (sameRun) m_history.replaceCurrent(m_document);
  else m_history.save(m_document);
  m_typingRun = typing;
  m_typedAt = now;
  // Remembering the snapshot just recorded lets syncFromHistory tell it apart from one that undo
  // or redo moved to.
  m_lastSynced = m_history.current();
  emit historyChanged();
}

// gestureChanged carries the combined state. A snapshot is taken only when no gesture is left
// running, so ending a drag while a resize still runs records nothing.
void Shell::setDragging(bool dragging) {
  if (dragging == m_dragging) return;
  m_dragging = dragging;
  emit gestureChanged(gestureRunning());
  // Updates land synchronously, so the gesture's last one is already in the live document.
  if (!gestureRunning() && !applying()) recordSnapshot();
}

void Shell::setResizing(bool resizing) {
  if (resizing == m_resizing) return;
  m_resizing = resizing;
  emit gestureChanged(gestureRunning());
  if (!gestureRunning() && !applying()) recordSnapshot();
}

void Shell::setControlGesture(bool running) {
  if (running == m_controlGesture) return;
  m_controlGesture = running;
  emit gestureChanged(gestureRunning());
  if (!gestureRunning() && !applying()) recordSnapshot();
}

// Refused while a gesture runs, because the gesture's changes are not in the history yet.
void Shell::undo() {
  if (gestureRunning()) return;
  if (m_history.undo()) syncFromHistory();
}

void Shell::redo() {
  if (gestureRunning()) return;
  if (m_history.redo()) syncFromHistory();
}

void Shell::syncFromHistory() {
  m_typingRun.clear();  // a step undone or redone ends the run of typing
  const document::Snapshot current = m_history.current();
  // A missing snapshot is logged and nothing in the document changes.
  if (!current) {
    DiagnosticLogger::instance().logError(
        QStringLiteral("State synchronization failed: undoRedo.currentState is undefined"));
  } else if (current != m_lastSynced) {  // not the snapshot this shell has just recorded
    // When the contents already match, the document is left as it is and no documentChanged is
    // emitted.
    if (!document::deepEqual(*current, m_document)) {
      // Replacing the document from the history records nothing in it.
      ++m_applyingDepth;
      m_document = *current;
      --m_applyingDepth;
      validateSelection();
      emit documentChanged();
    }
    m_lastSynced = current;
  }
  // Always emitted, so undo and redo availability is refreshed even when the document stayed the
  // same.
  emit historyChanged();
}

void Shell::replaceDocument(const document::TemplateDocument& next) {
  m_document = next;
  // The new document becomes the saved state, so the documentChanged below finds no unsaved
  // changes.
  m_saved = next;
  m_history.restart(m_document);
  m_lastSynced = m_history.current();
  setSelection({});
  emit documentChanged();
  emit historyChanged();
  // The remembered editor options are set before the first code is selected; with no codes the
  // editor gets the initial options.
  if (!m_document.qrCodeElements.empty()) {
    dispatch(UiAction::setQrOptions(document::convertElementOptionsToQROptions(m_document.qrCodeElements.front().options)));
    selectQR(0);
  } else {
    dispatch(UiAction::setQrOptions(document::initialQROptions()));
  }
}

// ---- Adding and deleting ----------------------------------------------------------------------

void Shell::add(ElementKind kind) {
  // With an element of this kind already selected, the palette button only deselects it.
  if (kind == ElementKind::None) return;
  if (m_selection.kind == kind) {
    clearSelection();
    return;
  }
  document::TemplateDocument next = m_document;
  const int index = document::visitList(next, kind, [&](auto& list) {
    // Placement searches the document before the push, so it sees only the elements that already
    // exist. The new element's index is the last one in its list.
    list.push_back(newElement<typename std::decay_t<decltype(list)>::value_type>(m_document));
    return int(list.size()) - 1;
  });
  commit(std::move(next));
  // Selection is set after commit, so validateSelection in commit checks the old selection, not
  // the new index.
  setSelection({kind, index});
}

void Shell::deleteSelected() { remove(refAt(m_selection.kind, m_selection.index)); }

void Shell::remove(const document::ElementRef& ref) {
  const int index = document::elementIndex(m_document, ref);
  if (index < 0) return;
  std::string label;
  // The label comes from the element as it is when the question is asked.
  document::visitElement(m_document, ref.kind, index, [&](const auto& e) { label = deletionLabel(e); });
  requestConfirmation(deletionRequest(ref.kind, std::size_t(index), label), [this, ref] {
    // The lists may have changed while the dialog was open: the element is found again by its id.
    const int removed = document::elementIndex(m_document, ref);
    if (removed < 0) return;
    document::TemplateDocument next = m_document;
    document::visitList(next, ref.kind, [&](auto& list) { list.erase(list.begin() + removed); });
    Selection sel = m_selection;
    if (sel.kind == ref.kind) {
      // Indexes after the removed element shift down by one. Example: a text selection at index 3
      // with index 1 removed becomes 2; the removed element itself is deselected.
      if (sel.index == removed) sel = {};
      else if (sel.index > removed) --sel.index;
    }
    // Adjust first so the change is never announced with a selection that points elsewhere.
    m_selection = sel;
    commit(std::move(next));
    emit selectionChanged();
  });
}

// ---- Element changes --------------------------------------------------------------------------

void Shell::move(const document::ElementRef& ref, double x, double y) {
  const int index = document::elementIndex(m_document, ref);
  if (index < 0) return;
  document::TemplateDocument next = m_document;
  document::visitElement(next, ref.kind, index, [&](auto& e) { e.position = {x, y}; });
  commit(std::move(next));
}

void Shell::resize(const document::ElementRef& ref, const ElementSize& size) {
  const int index = document::elementIndex(m_document, ref);
  if (index < 0) return;
  document::TemplateDocument next = m_document;
  bool changed = false;
  // Image bounds come from the page of the document being changed.
  document::visitElement(next, ref.kind, index, [&](auto& e) { changed = applySize(e, size, pageOf(next.settings)); });
  if (!changed) return;
  commit(std::move(next));
  // The editor's remembered options follow the selected code's size.
  if (ref.kind == ElementKind::Qr && m_selection.kind == ElementKind::Qr && m_selection.index == index) {
    document::QROptions options = m_state.qrOptions;
    options.size = m_document.qrCodeElements[std::size_t(index)].options.size;
    dispatch(UiAction::setQrOptions(std::move(options)));
  }
}

void Shell::handleQROptionsChange(const document::QROptions& options) {
  // The remembered options change even when nothing is selected or another kind is selected; in
  // that last case the document is left alone.
  dispatch(UiAction::setQrOptions(options));
  const document::QRCodeOptions mapped = document::mapQROptionsToQRCodeOptions(options);
  if (m_selection.kind == ElementKind::Qr) {
    edit<document::QRCodeElement>(refAt(ElementKind::Qr, m_selection.index),
                                  [&](document::QRCodeElement& e) { e.options = mapped; });
    return;
  }
  // With nothing selected, a non-blank change creates a code at (10, 10). replaceSelectedOrAppend
  // then appends it and selects it, so later changes edit that code.
  if (m_selection.kind == ElementKind::None && !engine::isBlank(options.data)) {
    document::QRCodeElement e;
    e.id = document::generateElementId();
    e.options = mapped;
    e.position = {10, 10};
    replaceSelectedOrAppend(e);
  }
}

// The if constexpr lets the generic lambda compile for every list type while pushing only into the
// list whose element type is Element.
template <class Element>
void Shell::replaceSelectedOrAppend(const Element& element) {
  if (m_selection.kind == Element::kind) {
    edit<Element>(refAt(Element::kind, m_selection.index), [&](Element& e) { e = element; });
    return;
  }
  document::TemplateDocument next = m_document;
  const int index = document::visitList(next, Element::kind, [&](auto& list) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(list)>::value_type, Element>) list.push_back(element);
    return int(list.size()) - 1;
  });
  commit(std::move(next));
  setSelection({Element::kind, index});
}

void Shell::handleTextElementChange(const std::optional<document::TextElement>& element) {
  // An empty optional is ignored.
  if (element) replaceSelectedOrAppend(*element);
}

void Shell::handleImageElementChange(const std::optional<document::ImageElement>& element) {
  if (element) replaceSelectedOrAppend(*element);
}

void Shell::nudgeSelected(double dx, double dy) {
  const document::PositionBounds b = positionBounds();
  const document::ElementRef ref = refAt(m_selection.kind, m_selection.index);
  Point p;
  // A missing footprint counts as zero size. The new position is clamped against the bounds using
  // both the requested and current positions, and each nudge that finds the element is one move,
  // so one undo step.
  const bool found = document::visitElement(m_document, ref.kind, m_selection.index, [&](const auto& e) {
    const SizeMm footprint = moveFootprint(e).value_or(SizeMm{});
    p = clampPositionToBounds(b, e.position.x + dx, e.position.y + dy, e.position.x, e.position.y, footprint.width,
                              footprint.height);
  });
  if (found) move(ref, p.x, p.y);
}

// ---- Page settings ----------------------------------------------------------------------------

void Shell::setLineSpacing(double mm) {
  // No equality check: each call commits and, outside gestures, records a step.
  document::TemplateDocument next = m_document;
  next.settings.lineSpacing = mm;
  commit(std::move(next));
}

void Shell::setLineStartOffset(double mm) {
  // NaN is ignored, so the stored offset keeps its previous value.
  if (std::isnan(mm)) return;
  document::TemplateDocument next = m_document;
  next.settings.lineStartOffset = mm;
  commit(std::move(next));
}

void Shell::setLineEndOffset(double mm) {
  if (std::isnan(mm)) return;
  document::TemplateDocument next = m_document;
  next.settings.lineEndOffset = mm;
  commit(std::move(next));
}

int Shell::setPageSize(document::PageSize size) {
  // An unchanged size returns 0 without committing or recording a step.
  if (size == m_document.settings.pageSize) return 0;
  // Elements keep their distance from the content area's top-left corner; what no longer fits is
  // moved inside (the rule templates follow when they are printed on other paper).
  document::PageSizeChange change = document::changePageSize(m_document, size);
  commit(std::move(change.document));
  // Returns how many elements the change had to move inside the new content area.
  return int(change.moved.size());
}

void Shell::setRuling(const document::Ruling& ruling) {
  // An unchanged ruling makes no commit and no undo step.
  if (ruling == m_document.settings.ruling) return;
  document::TemplateDocument next = m_document;
  next.settings.ruling = ruling;
  commit(std::move(next));
}

void Shell::setWatermark(const std::optional<document::Watermark>& watermark) {
  document::TemplateDocument next = m_document;
  next.watermark = watermark;
  commit(std::move(next));
}

// ---- Confirmation -----------------------------------------------------------------------------

void Shell::requestConfirmation(const ConfirmationRequest& request, std::function<void()> onConfirm) {
  // Any earlier pending action is dropped without running.
  m_pending = request;
  m_pendingAction = std::move(onConfirm);
  emit confirmationRequested();
}

void Shell::confirmPending() {
  if (!m_pending) return;
  // The action is taken out and the request cleared before confirmationClosed and before the
  // action runs, so the action may itself request a new confirmation without it being wiped.
  auto action = std::exchange(m_pendingAction, nullptr);
  m_pending.reset();
  emit confirmationClosed();
  if (action) action();
}

void Shell::cancelPending() {
  if (!m_pending) return;
  // The action is dropped unrun; without a pending request nothing is emitted.
  m_pending.reset();
  m_pendingAction = nullptr;
  emit confirmationClosed();
}

}  // namespace linewright::ui
