#pragma once
// The QR editor's quick-insert links: one category of nine links built from the interface
// language. Every address, path and library code is a build setting with neutral defaults.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace linewright::ui {

using LinkTextValues = QHash<QString, QString>;
// Catalogue look-up by dotted key with {{placeholder}} values.
using LinkLookup = std::function<QString(const QString& key, const LinkTextValues& values)>;

struct PresetURL {
  QString label;
  QString url;
  std::optional<QString> description;
};
struct PresetURLCategory {
  QString title;
  std::vector<PresetURL> urls;
};

// Per-language words of the main site's sections and the library's code.
struct LanguagePaths {
  QStringList teachings;  // path segments in the language's own words
  QStringList magazines;
  QString libraryCode;
};
// The row of `language`; the English row for a language without one.
LanguagePaths LANGUAGE_SPECIFIC_PATHS(const QString& language);
// The library code of `language`; the English code for a language without a row.
QString mapLanguageToLibraryCode(const QString& language);

// {label = lookup(labelKey, labelValues), url, description = lookup(descriptionKey) when given}.
PresetURL createPresetURL(const LinkLookup& lookup, const QString& labelKey, const QString& url,
                          const QString& descriptionKey = QString(), const LinkTextValues& labelValues = {});
// Base "/" language, then every non-empty trimmed piece of `path` (split at "/") percent-encoded
// as a URI component after a "/"; no trailing "/" when no piece is left.
QString buildMainSiteURL(const QString& language, const QStringList& path = {});
// Base "/" language, and "/" + `suffix` (not encoded) when the suffix is not empty.
QString buildLibrarySiteURL(const QString& language, const QString& suffix = QString());
// encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay; everything else as UTF-8 %XX.
QString encodeURIComponent(const QString& text);
// The one category "Official Resources" with its nine links; an unsupported language builds "en".
std::vector<PresetURLCategory> getPresetURLSets(const QString& language, const LinkLookup& lookup);

}  // namespace linewright::ui
