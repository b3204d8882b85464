#pragma once
// One style sheet for the whole interface, built from a palette's roles. Widgets opt into a
// component style with the dynamic property "role" (and "tone" for coloured header buttons).
//
//   role=headerButton tone=warning|info|success   header action buttons
//   role=paletteButton (checked = active)          element palette buttons
//   role=listEntry (selected=true)                 element list entries
//   role=deleteButton                              round error-coloured "×"
//   role=choiceGroup / role=choice                 segmented header controls
//   role=settingsLabel                             label above a settings control
//   role=sidebar / role=section / role=canvasHeader
//   role=successMessage / errorMessage / validation / note / contrastNote
//   role=swatch (marked=true) / colorBar / badge / banner / warningText / scanVerdict (warning=true)  editors
//   role=dialog / role=confirmButton tone=accent|danger|warning / role=cancelButton

#include <QString>

#include "ui/theme/palette.h"

namespace linewright::ui {

QString buildStyleSheet(const Palette& palette);

}  // namespace linewright::ui
