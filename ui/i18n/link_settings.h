#pragma once
// Outside addresses are build settings with neutral example defaults, so a build never points at
// a real organisation's site unless it is configured to.

namespace linewright::ui {

// Main site and online library bases used by the QR editor's preset links.
inline constexpr const char* MAIN_SITE_BASE = LINEWRIGHT_MAIN_SITE_BASE;
inline constexpr const char* LIBRARY_BASE = LINEWRIGHT_LIBRARY_BASE;
// The fixed preset-link addresses: the main site's language chooser and the mobile app's store pages.
inline constexpr const char* LANGUAGE_CHOOSER_URL = LINEWRIGHT_LANGUAGE_CHOOSER_URL;
inline constexpr const char* ANDROID_APP_URL = LINEWRIGHT_ANDROID_APP_URL;
inline constexpr const char* IOS_APP_URL = LINEWRIGHT_IOS_APP_URL;
// The donation page opened by the header's support button and the about dialog.
inline constexpr const char* DONATION_URL = LINEWRIGHT_DONATION_URL;

}  // namespace linewright::ui
