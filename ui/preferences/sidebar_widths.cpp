/*
 * Bridges the sidebar width key in the store and the pure rules: loading parses whatever text is
 * stored, saving clamps both sides before writing them as JSON.
 */
#include "ui/preferences/sidebar_widths.h"

#include "ui/preferences/preference_store.h"

namespace linewright::ui {

SidebarWidths loadSidebarWidths(const PreferenceStore& store) {
  return parseSidebarWidths(store.read(QLatin1String(SIDEBAR_WIDTH_STORAGE_KEY)));
}

bool saveSidebarWidths(PreferenceStore& store, SidebarWidths widths) {
  widths.left = clampSidebarWidth(widths.left).value_or(DEFAULT_SIDEBAR_WIDTH);
  widths.right = clampSidebarWidth(widths.right).value_or(DEFAULT_SIDEBAR_WIDTH);
  return store.write(QLatin1String(SIDEBAR_WIDTH_STORAGE_KEY), sidebarWidthsText(widths));
}

}  // namespace linewright::ui
