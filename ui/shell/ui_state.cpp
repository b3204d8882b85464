/*
 * Applies one action to a copy of the state and returns it, changing at most the field its type
 * names. The payload is taken from the variant by type, and a payload of another alternative
 * leaves the field untouched. Zoom and sidebar widths that come in through actions are clamped to
 * their ranges here.
 */
#include "ui/shell/ui_state.h"

#include <algorithm>
#include <cmath>

namespace linewright::ui {

namespace {

template <class T>
const T* as(const UiAction& a) {
  return std::get_if<T>(&a.value);
}

double boundedWidth(double current, const double* wanted) {
  // A missing or non-finite width keeps the current value without clamping it; otherwise 900
  // becomes 500 and 100 becomes 150.
  if (!wanted || !std::isfinite(*wanted)) return current;
  return std::clamp(*wanted, MIN_SIDEBAR_WIDTH_PX, MAX_SIDEBAR_WIDTH_PX);
}

}  // namespace

UiState reduceUiState(UiState s, const UiAction& a) {
  const bool* flag = as<bool>(a);
  const std::optional<std::string>* text = as<std::optional<std::string>>(a);
  const double* number = as<double>(a);
  switch (a.type) {
    case UiActionType::SET_QR_OPTIONS:
      if (const auto* o = as<document::QROptions>(a)) s.qrOptions = *o;
      break;
    case UiActionType::SET_IS_EXPORTING:
      if (flag) s.isExporting = *flag;
      break;
    case UiActionType::SET_EXPORT_ERROR:
      if (text) s.exportError = *text;
      break;
    case UiActionType::SET_EXPORT_SUCCESS:
      if (flag) s.exportSuccess = *flag;
      break;
    case UiActionType::SET_IS_SAVING_TEMPLATE:
      if (flag) s.isSavingTemplate = *flag;
      break;
    case UiActionType::SET_IS_LOADING_TEMPLATE:
      if (flag) s.isLoadingTemplate = *flag;
      break;
    case UiActionType::SET_TEMPLATE_ERROR:
      if (text) s.templateError = *text;
      break;
    case UiActionType::SET_TEMPLATE_SUCCESS:
      if (text) s.templateSuccess = *text;
      break;
    case UiActionType::SET_SHOW_PRINT_PREVIEW:
      if (flag) s.showPrintPreview = *flag;
      break;
    case UiActionType::SET_CANVAS_ZOOM:
      if (number) {
        double z = *number;
        // A NaN or infinite zoom falls back to the current zoom, or to 1.0 if that is not finite
        // either, before the clamp; 10 becomes 4.0.
        if (!std::isfinite(z)) z = std::isfinite(s.canvasZoom) ? s.canvasZoom : 1.0;
        s.canvasZoom = std::clamp(z, MIN_ZOOM, MAX_ZOOM);
      }
      break;
    case UiActionType::SET_LEFT_SIDEBAR_WIDTH:
      s.leftSidebarWidth = boundedWidth(s.leftSidebarWidth, number);
      break;
    case UiActionType::SET_RIGHT_SIDEBAR_WIDTH:
      s.rightSidebarWidth = boundedWidth(s.rightSidebarWidth, number);
      break;
  }
  return s;
}

}  // namespace linewright::ui
