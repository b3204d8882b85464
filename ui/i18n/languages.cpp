/*
 * Keeps a fixed table of ten interface languages with each one's native name, flag emoji and
 * millimetre abbreviation, and answers lookups by exact code through a linear search of that
 * table. Codes with a region or odd letter case are reduced to a base by cutting at the first
 * hyphen or underscore and lower-casing. normalizeLanguageCode and detectLanguage use that base to
 * settle on one of the table's codes, or on "en" when none fits.
 */
#include "ui/i18n/languages.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace linewright::ui {
namespace {

// One table entry; all four strings are literals, so pointers into the table stay valid for the
// whole run.
struct LanguageRow {
  const char* code;
  const char* nativeName;
  const char* flag;
  const char* millimetre;
};

// Flags are regional-indicator pairs: GB, SE, ES, FR, FI, PL, DE, JP, RU, SA.
constexpr std::array<LanguageRow, 10> LANGUAGES = {{
    {"en", "English", "\U0001F1EC\U0001F1E7", "mm"},
    {"sv", "Svenska", "\U0001F1F8\U0001F1EA", "mm"},
    {"es", "Español", "\U0001F1EA\U0001F1F8", "mm"},
    {"fr", "Français", "\U0001F1EB\U0001F1F7", "mm"},
    {"fi", "Suomi", "\U0001F1EB\U0001F1EE", "mm"},
    {"pl", "Polski", "\U0001F1F5\U0001F1F1", "mm"},
    {"de", "Deutsch", "\U0001F1E9\U0001F1EA", "mm"},
    {"ja", "日本語", "\U0001F1EF\U0001F1F5", "mm"},
    {"ru", "Русский", "\U0001F1F7\U0001F1FA", "мм"},
    {"ar", "العربية", "\U0001F1F8\U0001F1E6", "مم"},
}};

// Exact, case-sensitive match only: "SV" or "sv-SE" give null here. Callers wanting those forms
// pass baseOf's result. Returns a pointer into the static table.
const LanguageRow* find(const QString& code) {
  for (const auto& row : LANGUAGES) {
    if (code == QLatin1String(row.code)) return &row;
  }
  return nullptr;
}

// "sv-SE", "sv_SE" and "SV" all have the base "sv".
QString baseOf(const QString& code) {
  // Trimmed first, so " sv_SE " cuts at index 2 and gives "sv"; a code with no separator is only
  // lower-cased.
  QString base = code.trimmed();
  const qsizetype cut = base.indexOf(QRegularExpression(QStringLiteral("[-_]")));
  if (cut >= 0) base.truncate(cut);
  return base.toLower();
}

}  // namespace

const QStringList& supportedLanguages() {
  // Built once, on the first call, in the table's order, so "en" comes first and "ar" last.
  static const QStringList codes = [] {
    QStringList list;
    for (const auto& row : LANGUAGES) list << QString::fromLatin1(row.code);
    return list;
  }();
  return codes;
}

bool isSupportedLanguage(const QString& code) { return find(code) != nullptr; }

QString languageName(const QString& code) {
  const LanguageRow* row = find(code);
  return row ? QString::fromUtf8(row->nativeName) : QString();
}

QString languageFlag(const QString& code) {
  const LanguageRow* row = find(code);
  // An unknown code falls back to the first row's flag, so reordering the table changes the
  // fallback.
  return QString::fromUtf8(row ? row->flag : LANGUAGES[0].flag);
}

// Compared directly rather than through the table, so "ar-SA" gives false unless it is normalized
// first.
bool isRightToLeft(const QString& code) { return code == QLatin1String("ar"); }

QString millimetreUnit(const QString& code) {
  const LanguageRow* row = find(code);
  return QString::fromUtf8(row ? row->millimetre : "mm");
}

QString normalizeLanguageCode(const QString& code) {
  const QString base = baseOf(code);
  // "PL_pl" gives the base "pl", which is supported; "pt-BR" gives "pt", which is not in the
  // table, so the result is "en".
  return isSupportedLanguage(base) ? base : QStringLiteral("en");
}

QString detectLanguage(const QString& storedLanguage, const QStringList& systemLanguages) {
  QStringList candidates;
  // An empty stored language is skipped, and the search goes straight to the system list.
  if (!storedLanguage.isEmpty()) candidates << storedLanguage;
  candidates << systemLanguages;
  for (const QString& candidate : candidates) {
    // Each candidate is tried exactly, then by its base, before the next one: a stored "de-AT"
    // yields "de" even when the system list starts with "fr".
    if (isSupportedLanguage(candidate)) return candidate;
    const QString base = baseOf(candidate);
    if (isSupportedLanguage(base)) return base;
  }
  return QStringLiteral("en");
}

QStringList systemPreferredLanguages() { return QLocale::system().uiLanguages(); }

}  // namespace linewright::ui
