#include "ui/shell/shell.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/template_file.h"
#include "document/validation.h"
#include "src/core/text.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/diagnostics/diagnostic_logger.h"

namespace linewright::ui {

namespace {

template <class List>
bool validIndex(const List& list, int index) {
  return index >= 0 && std::size_t(index) < list.size();
}

double roundTo(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

Shell::Shell(QObject* parent)
    : QObject(parent), m_document(document::initialDocument()), m_history(m_document), m_saved(m_document) {
  m_lastSynced = m_history.current();
  // Every change of the live document is announced through documentChanged, so that is where
  // the comparison with the saved state runs.
  connect(this, &Shell::documentChanged, this, &Shell::updateUnsaved);
}

void Shell::markSaved() { markSaved(m_document); }

void Shell::markSaved(const document::TemplateDocument& state) {
  m_saved = state;
  updateUnsaved();
}

void Shell::updateUnsaved() {
  const bool unsaved = !document::deepEqual(m_document, m_saved);
  if (unsaved == m_unsaved) return;
  m_unsaved = unsaved;
  emit unsavedChangesChanged(unsaved);
}

document::PositionBounds Shell::positionBounds() const { return document::positionBounds(m_document.settings.margins); }

// ---- UI state -------------------------------------------------------------------------------

void Shell::dispatch(const UiAction& action) {
  m_state = reduceUiState(std::move(m_state), action);
  if (action.type == UiActionType::SET_LEFT_SIDEBAR_WIDTH || action.type == UiActionType::SET_RIGHT_SIDEBAR_WIDTH) {
    if (m_storeWidths) m_storeWidths(m_state.leftSidebarWidth, m_state.rightSidebarWidth);
  }
  emit uiStateChanged();
}

void Shell::zoomIn() { dispatch(UiAction::setCanvasZoom(std::min(MAX_ZOOM, m_state.canvasZoom + ZOOM_STEP))); }
void Shell::zoomOut() { dispatch(UiAction::setCanvasZoom(std::max(MIN_ZOOM, m_state.canvasZoom - ZOOM_STEP))); }
void Shell::zoomReset() { dispatch(UiAction::setCanvasZoom(DEFAULT_ZOOM)); }
void Shell::setLeftSidebarWidth(double px) { dispatch(UiAction::setLeftSidebarWidth(px)); }
void Shell::setRightSidebarWidth(double px) { dispatch(UiAction::setRightSidebarWidth(px)); }

// ---- Selection ------------------------------------------------------------------------------

void Shell::setSelection(Selection next) {
  if (next == m_selection) return;
  m_selection = next;
  emit selectionChanged();
}

void Shell::selectQR(int index) {
  setSelection(validIndex(m_document.qrCodeElements, index) ? Selection{ElementKind::Qr, index} : Selection{});
}
void Shell::selectText(int index) {
  setSelection(validIndex(m_document.textElements, index) ? Selection{ElementKind::Text, index} : Selection{});
}
void Shell::selectImage(int index) {
  setSelection(validIndex(m_document.imageElements, index) ? Selection{ElementKind::Image, index} : Selection{});
}
void Shell::clearSelection() { setSelection({}); }

void Shell::validateSelection() {
  const int i = m_selection.index;
  bool valid = true;
  switch (m_selection.kind) {
    case ElementKind::Qr: valid = validIndex(m_document.qrCodeElements, i); break;
    case ElementKind::Text: valid = validIndex(m_document.textElements, i); break;
    case ElementKind::Image: valid = validIndex(m_document.imageElements, i); break;
    case ElementKind::None: break;
  }
  if (!valid) setSelection({});
}

// ---- Live document and history ---------------------------------------------------------------

void Shell::commit(document::TemplateDocument next) {
  m_document = std::move(next);
  validateSelection();
  emit documentChanged();
  if (!applying() && !gestureRunning()) recordSnapshot();
}

void Shell::recordSnapshot() {
  m_history.save(m_document);
  m_lastSynced = m_history.current();
  emit historyChanged();
}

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

void Shell::undo() {
  if (gestureRunning()) return;
  if (m_history.undo()) syncFromHistory();
}

void Shell::redo() {
  if (gestureRunning()) return;
  if (m_history.redo()) syncFromHistory();
}

void Shell::syncFromHistory() {
  const SyncStage fail = std::exchange(m_failStage, SyncStage::None);
  auto log = [](const char* message) { DiagnosticLogger::instance().logError(QString::fromUtf8(message)); };
  try {
    document::Snapshot current;
    try {
      if (fail == SyncStage::Extract) throw std::runtime_error("extract");
      current = m_history.current();
    } catch (...) {
      log("State synchronization failed: error extracting current state from undoRedo");
      emit historyChanged();
      return;
    }
    if (!current || fail == SyncStage::CurrentState) {
      log("State synchronization failed: undoRedo.currentState is undefined");
      emit historyChanged();
      return;
    }
    if (current == m_lastSynced) {  // the snapshot this shell has just recorded
      emit historyChanged();
      return;
    }
    bool equal = false;
    try {
      if (fail == SyncStage::Compare || fail == SyncStage::CompareFallback) throw std::runtime_error("compare");
      equal = document::deepEqual(*current, m_document);
    } catch (...) {
      log("State synchronization failed: error during deep equality comparison");
      try {
        if (fail == SyncStage::CompareFallback) throw std::runtime_error("serialize");
        equal = document::serializeTemplate(*current, "-") == document::serializeTemplate(m_document, "-");
      } catch (...) {
        log("State synchronization failed: error during deep equality comparison (serialization fallback)");
        emit historyChanged();
        return;
      }
    }
    if (!equal) {
      try {
        if (fail == SyncStage::Update) throw std::runtime_error("update");
        ++m_applyingDepth;
        document::TemplateDocument next = *current;
        m_document = std::move(next);
        --m_applyingDepth;
      } catch (...) {
        m_applyingDepth = 0;
        log("State synchronization failed: error updating local state");
        emit historyChanged();
        return;
      }
      validateSelection();
      emit documentChanged();
    }
    if (fail == SyncStage::Unexpected) throw std::runtime_error("unexpected");
    m_lastSynced = current;
  } catch (...) {
    log("State synchronization failed: unexpected error");
  }
  emit historyChanged();
}

void Shell::replaceDocument(const document::TemplateDocument& next) {
  m_document = next;
  m_saved = next;
  m_history.restart(m_document);
  m_lastSynced = m_history.current();
  setSelection({});
  emit documentChanged();
  emit historyChanged();
  if (!m_document.qrCodeElements.empty()) {
    dispatch(UiAction::setQrOptions(document::convertElementOptionsToQROptions(m_document.qrCodeElements.front().options)));
    selectQR(0);
  } else {
    dispatch(UiAction::setQrOptions(document::initialQROptions()));
  }
}

// ---- Adding and deleting ----------------------------------------------------------------------

void Shell::handleAddQR() { addElement(ElementKind::Qr); }
void Shell::handleAddText() { addElement(ElementKind::Text); }
void Shell::handleAddImage() { addElement(ElementKind::Image); }

void Shell::addElement(ElementKind kind) {
  if (m_selection.kind == kind) {
    clearSelection();
    return;
  }
  document::TemplateDocument next = m_document;
  int index = 0;
  switch (kind) {
    case ElementKind::Qr: {
      document::QRCodeElement e;
      e.id = document::generateElementId();
      e.options = document::newQRCodeOptions();
      const Point p = placeNewQr(m_document, e.options.size);
      e.position = {p.x, p.y};
      next.qrCodeElements.push_back(std::move(e));
      index = int(next.qrCodeElements.size()) - 1;
      break;
    }
    case ElementKind::Text: {
      document::TextElement e;
      e.id = document::generateElementId();
      const Point p = placeNewText(m_document, e.font_size);
      e.position = {p.x, p.y};
      next.textElements.push_back(std::move(e));
      index = int(next.textElements.size()) - 1;
      break;
    }
    case ElementKind::Image: {
      document::ImageElement e;
      e.id = document::generateElementId();
      const Point p = placeNewImage(m_document);
      e.position = {p.x, p.y};
      next.imageElements.push_back(std::move(e));
      index = int(next.imageElements.size()) - 1;
      break;
    }
    case ElementKind::None:
      return;
  }
  commit(std::move(next));
  setSelection({kind, index});
}

void Shell::handleDeleteQR(int index) { requestDeletion(ElementKind::Qr, index); }
void Shell::handleDeleteText(int index) { requestDeletion(ElementKind::Text, index); }
void Shell::handleDeleteImage(int index) { requestDeletion(ElementKind::Image, index); }

void Shell::deleteSelected() {
  if (m_selection.kind != ElementKind::None) requestDeletion(m_selection.kind, m_selection.index);
}

void Shell::requestDeletion(ElementKind kind, int index) {
  std::string id, label;
  switch (kind) {
    case ElementKind::Qr:
      if (!validIndex(m_document.qrCodeElements, index)) return;
      id = m_document.qrCodeElements[std::size_t(index)].id;
      label = m_document.qrCodeElements[std::size_t(index)].options.data;
      break;
    case ElementKind::Text:
      if (!validIndex(m_document.textElements, index)) return;
      id = m_document.textElements[std::size_t(index)].id;
      label = m_document.textElements[std::size_t(index)].text;
      break;
    case ElementKind::Image:
      if (!validIndex(m_document.imageElements, index)) return;
      id = m_document.imageElements[std::size_t(index)].id;
      break;
    case ElementKind::None:
      return;
  }
  requestConfirmation(deletionRequest(kind, std::size_t(index), label), [this, kind, id] {
    document::TemplateDocument next = m_document;
    auto removeFrom = [&](auto& list) -> int {
      const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
      if (it == list.end()) return -1;
      const int at = int(it - list.begin());
      list.erase(it);
      return at;
    };
    int removed = -1;
    if (kind == ElementKind::Qr) removed = removeFrom(next.qrCodeElements);
    if (kind == ElementKind::Text) removed = removeFrom(next.textElements);
    if (kind == ElementKind::Image) removed = removeFrom(next.imageElements);
    if (removed < 0) return;
    Selection sel = m_selection;
    if (sel.kind == kind) {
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

void Shell::handleQROptionsChange(const document::QROptions& options) {
  dispatch(UiAction::setQrOptions(options));
  const document::QRCodeOptions mapped = document::mapQROptionsToQRCodeOptions(options);
  if (m_selection.kind == ElementKind::Qr && validIndex(m_document.qrCodeElements, m_selection.index)) {
    document::TemplateDocument next = m_document;
    next.qrCodeElements[std::size_t(m_selection.index)].options = mapped;
    commit(std::move(next));
    return;
  }
  if (m_selection.kind == ElementKind::None && !engine::isBlank(options.data)) {
    document::TemplateDocument next = m_document;
    document::QRCodeElement e;
    e.id = document::generateElementId();
    e.options = mapped;
    e.position = {10, 10};
    next.qrCodeElements.push_back(std::move(e));
    const int index = int(next.qrCodeElements.size()) - 1;
    commit(std::move(next));
    setSelection({ElementKind::Qr, index});
  }
}

void Shell::handleTextElementChange(const std::optional<document::TextElement>& element) {
  if (!element) return;
  document::TemplateDocument next = m_document;
  if (m_selection.kind == ElementKind::Text && validIndex(next.textElements, m_selection.index)) {
    next.textElements[std::size_t(m_selection.index)] = *element;
    commit(std::move(next));
    return;
  }
  next.textElements.push_back(*element);
  const int index = int(next.textElements.size()) - 1;
  commit(std::move(next));
  setSelection({ElementKind::Text, index});
}

void Shell::handleImageElementChange(const std::optional<document::ImageElement>& element) {
  if (!element) return;
  document::TemplateDocument next = m_document;
  if (m_selection.kind == ElementKind::Image && validIndex(next.imageElements, m_selection.index)) {
    next.imageElements[std::size_t(m_selection.index)] = *element;
    commit(std::move(next));
    return;
  }
  next.imageElements.push_back(*element);
  const int index = int(next.imageElements.size()) - 1;
  commit(std::move(next));
  setSelection({ElementKind::Image, index});
}

void Shell::handleUpdateQRPosition(int index, double x, double y) {
  if (!validIndex(m_document.qrCodeElements, index)) return;
  document::TemplateDocument next = m_document;
  next.qrCodeElements[std::size_t(index)].position = {x, y};
  commit(std::move(next));
}

void Shell::handleUpdateTextPosition(int index, double x, double y) {
  if (!validIndex(m_document.textElements, index)) return;
  document::TemplateDocument next = m_document;
  next.textElements[std::size_t(index)].position = {x, y};
  commit(std::move(next));
}

void Shell::handleUpdateImagePosition(int index, double x, double y) {
  if (!validIndex(m_document.imageElements, index)) return;
  document::TemplateDocument next = m_document;
  next.imageElements[std::size_t(index)].position = {x, y};
  commit(std::move(next));
}

void Shell::handleResizeQR(int index, double size) {
  if (!validIndex(m_document.qrCodeElements, index)) return;
  const double rounded = std::isfinite(size) ? std::round(size) : document::MIN_QR_SIZE_PX;
  const double bounded = std::clamp(rounded, document::MIN_QR_SIZE_PX, document::MAX_QR_SIZE_PX);
  auto& current = m_document.qrCodeElements[std::size_t(index)].options.size;
  if (bounded == current) return;
  document::TemplateDocument next = m_document;
  next.qrCodeElements[std::size_t(index)].options.size = bounded;
  commit(std::move(next));
  if (m_selection.kind == ElementKind::Qr && m_selection.index == index) {
    document::QROptions options = m_state.qrOptions;
    options.size = bounded;
    dispatch(UiAction::setQrOptions(std::move(options)));
  }
}

void Shell::handleResizeText(int index, double fontSize) {
  if (!validIndex(m_document.textElements, index)) return;
  const double bounded = roundTo(document::validateAndClamp(fontSize, document::MIN_TEXT_FONT_SIZE,
                                                            document::MAX_TEXT_FONT_SIZE),
                                 10);
  if (bounded == m_document.textElements[std::size_t(index)].font_size) return;
  document::TemplateDocument next = m_document;
  next.textElements[std::size_t(index)].font_size = bounded;
  commit(std::move(next));
}

void Shell::handleResizeImage(int index, double widthMm, double heightMm) {
  if (!validIndex(m_document.imageElements, index)) return;
  const double w = roundTo(document::validateAndClamp(widthMm, 5, document::A4_WIDTH_MM), 100);
  const double h = roundTo(document::validateAndClamp(heightMm, 5, document::A4_HEIGHT_MM), 100);
  const auto& image = m_document.imageElements[std::size_t(index)];
  if (image.width == w && image.height == h) return;
  document::TemplateDocument next = m_document;
  next.imageElements[std::size_t(index)].width = w;
  next.imageElements[std::size_t(index)].height = h;
  commit(std::move(next));
}

void Shell::nudgeSelected(double dx, double dy) {
  const document::PositionBounds b = positionBounds();
  const int i = m_selection.index;
  switch (m_selection.kind) {
    case ElementKind::Qr: {
      if (!validIndex(m_document.qrCodeElements, i)) return;
      const auto& e = m_document.qrCodeElements[std::size_t(i)];
      const double side = qrSideMm(e.options.size);
      const Point p = clampPositionToBounds(b, e.position.x + dx, e.position.y + dy, e.position.x, e.position.y,
                                            side, side);
      handleUpdateQRPosition(i, p.x, p.y);
      break;
    }
    case ElementKind::Text: {
      if (!validIndex(m_document.textElements, i)) return;
      const auto& e = m_document.textElements[std::size_t(i)];
      const Point p = clampPositionToBounds(b, e.position.x + dx, e.position.y + dy, e.position.x, e.position.y);
      handleUpdateTextPosition(i, p.x, p.y);
      break;
    }
    case ElementKind::Image: {
      if (!validIndex(m_document.imageElements, i)) return;
      const auto& e = m_document.imageElements[std::size_t(i)];
      const auto footprint = imageDragFootprint(e);
      const Point p = clampPositionToBounds(b, e.position.x + dx, e.position.y + dy, e.position.x, e.position.y,
                                            footprint ? footprint->width : 0, footprint ? footprint->height : 0);
      handleUpdateImagePosition(i, p.x, p.y);
      break;
    }
    case ElementKind::None:
      break;
  }
}

// ---- Page settings ----------------------------------------------------------------------------

void Shell::setLineSpacing(double mm) {
  document::TemplateDocument next = m_document;
  next.settings.lineSpacing = mm;
  commit(std::move(next));
}

void Shell::setLineStartOffset(double mm) {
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

void Shell::setWatermark(const std::optional<document::Watermark>& watermark) {
  document::TemplateDocument next = m_document;
  next.watermark = watermark;
  commit(std::move(next));
}

// ---- Confirmation -----------------------------------------------------------------------------

void Shell::requestConfirmation(const ConfirmationRequest& request, std::function<void()> onConfirm) {
  m_pending = request;
  m_pendingAction = std::move(onConfirm);
  emit confirmationRequested();
}

void Shell::confirmPending() {
  if (!m_pending) return;
  auto action = std::exchange(m_pendingAction, nullptr);
  m_pending.reset();
  emit confirmationClosed();
  if (action) action();
}

void Shell::cancelPending() {
  if (!m_pending) return;
  m_pending.reset();
  m_pendingAction = nullptr;
  emit confirmationClosed();
}

}  // namespace linewright::ui
