#pragma once
// The main window's UI state: one record that changes only through its twelve actions, each
// replacing one field. Plain values, so the reducer is tested with tables.

#include <optional>
#include <string>
#include <variant>

#include "document/qr_options.h"

namespace linewright::ui {

inline constexpr double MIN_SIDEBAR_WIDTH_PX = 150, MAX_SIDEBAR_WIDTH_PX = 500, DEFAULT_SIDEBAR_WIDTH_PX = 250;
// The canvas zoom, screen px per mm: the one range, kept by the reducer; the shortcut step and the reset value.
inline constexpr double MIN_ZOOM = 0.5, MAX_ZOOM = 4.0, DEFAULT_ZOOM = 2.0, ZOOM_STEP = 0.5;

struct UiState {
  document::QROptions qrOptions = document::initialQROptions();
  bool isExporting = false;
  std::optional<std::string> exportError;
  bool exportSuccess = false;
  bool isSavingTemplate = false;
  bool isLoadingTemplate = false;
  std::optional<std::string> templateError;
  std::optional<std::string> templateSuccess;
  bool showPrintPreview = false;
  double canvasZoom = 2;                                // screen px per mm
  double leftSidebarWidth = DEFAULT_SIDEBAR_WIDTH_PX;   // px
  double rightSidebarWidth = DEFAULT_SIDEBAR_WIDTH_PX;  // px
};

enum class UiActionType {
  SET_QR_OPTIONS,
  SET_IS_EXPORTING,
  SET_EXPORT_ERROR,
  SET_EXPORT_SUCCESS,
  SET_IS_SAVING_TEMPLATE,
  SET_IS_LOADING_TEMPLATE,
  SET_TEMPLATE_ERROR,
  SET_TEMPLATE_SUCCESS,
  SET_SHOW_PRINT_PREVIEW,
  SET_CANVAS_ZOOM,
  SET_LEFT_SIDEBAR_WIDTH,
  SET_RIGHT_SIDEBAR_WIDTH,
};

struct UiAction {
  using Value = std::variant<std::monostate, document::QROptions, bool, std::optional<std::string>, double>;
  UiActionType type;
  Value value;

  static UiAction setQrOptions(document::QROptions o) { return {UiActionType::SET_QR_OPTIONS, std::move(o)}; }
  static UiAction setIsExporting(bool v) { return {UiActionType::SET_IS_EXPORTING, v}; }
  static UiAction setExportError(std::optional<std::string> v) { return {UiActionType::SET_EXPORT_ERROR, std::move(v)}; }
  static UiAction setExportSuccess(bool v) { return {UiActionType::SET_EXPORT_SUCCESS, v}; }
  static UiAction setIsSavingTemplate(bool v) { return {UiActionType::SET_IS_SAVING_TEMPLATE, v}; }
  static UiAction setIsLoadingTemplate(bool v) { return {UiActionType::SET_IS_LOADING_TEMPLATE, v}; }
  static UiAction setTemplateError(std::optional<std::string> v) {
    return {UiActionType::SET_TEMPLATE_ERROR, std::move(v)};
  }
  static UiAction setTemplateSuccess(std::optional<std::string> v) {
    return {UiActionType::SET_TEMPLATE_SUCCESS, std::move(v)};
  }
  static UiAction setShowPrintPreview(bool v) { return {UiActionType::SET_SHOW_PRINT_PREVIEW, v}; }
  static UiAction setCanvasZoom(double v) { return {UiActionType::SET_CANVAS_ZOOM, v}; }
  static UiAction setLeftSidebarWidth(double v) { return {UiActionType::SET_LEFT_SIDEBAR_WIDTH, v}; }
  static UiAction setRightSidebarWidth(double v) { return {UiActionType::SET_RIGHT_SIDEBAR_WIDTH, v}; }
};

// The state after `action`. Zoom: non-finite keeps the current zoom (1 when that is not finite
// either), then MIN_ZOOM..MAX_ZOOM. Widths: non-finite is ignored, then 150..500. A value of the wrong
// kind for its action leaves the state unchanged.
UiState reduceUiState(UiState state, const UiAction& action);

}  // namespace linewright::ui
