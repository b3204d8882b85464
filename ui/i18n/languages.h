#pragma once
// The ten interface languages, their native names, flags and text direction, and the
// rules that turn any language code (stored, from the system, chosen) into one of them.

#include <QString>
#include <QStringList>

namespace linewright::ui {

// Shown as {{version}} in every text.
inline constexpr const char* APP_VERSION = LINEWRIGHT_UI_VERSION_TEXT;

// Codes in display order; every language list of the interface uses this order.
const QStringList& supportedLanguages();
// True for one of the ten codes exactly (lower case, no region).
bool isSupportedLanguage(const QString& code);
// Native name of a supported code ("Svenska"); empty for any other code.
QString languageName(const QString& code);
// National-flag emoji of a supported code; the British flag for any other code.
QString languageFlag(const QString& code);
// True only for "ar".
bool isRightToLeft(const QString& code);
// Millimetre abbreviation of the language ("mm", "мм", "مم"); "mm" for unknown codes.
QString millimetreUnit(const QString& code);

// Part before the first hyphen or underscore, lower-cased, when it is one of the ten; otherwise "en".
QString normalizeLanguageCode(const QString& code);
// First candidate (stored language, then the system's preferred languages in order) that is,
// or whose base is, one of the ten; "en" when none is.
QString detectLanguage(const QString& storedLanguage, const QStringList& systemLanguages);
// The system's preferred interface languages, most preferred first ("sv-SE", "en-US", ...).
QStringList systemPreferredLanguages();

}  // namespace linewright::ui
