#pragma once
// Reading and writing the two sidebar widths in the preference store.

#include "ui/preferences/preference_rules.h"

namespace linewright::ui {

class PreferenceStore;

// Both widths at start (250 each when nothing usable is stored).
SidebarWidths loadSidebarWidths(const PreferenceStore& store);
// Writes both widths, each limited to 150..500 first; false when the store refused.
bool saveSidebarWidths(PreferenceStore& store, SidebarWidths widths);

}  // namespace linewright::ui
