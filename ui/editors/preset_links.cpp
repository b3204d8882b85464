/*
 * Builds the QR editor's quick-insert links from build-setting strings and the caller's catalogue
 * lookup. The per-language path setting is parsed once into a static table.
 * LANGUAGE_SPECIFIC_PATHS and mapLanguageToLibraryCode read that table with English as the
 * fallback. The URL builders join base, language and encoded path pieces, and getPresetURLSets
 * puts the links together through createPresetURL.
 */
#include "ui/editors/preset_links.h"

#include <QMap>

#include "ui/i18n/languages.h"
#include "ui/i18n/link_settings.h"

namespace linewright::ui {

namespace {

// "code:teachings|magazines|libraryCode,..." - path segments inside a field are separated by "/".
QMap<QString, LanguagePaths> parsePathSetting(const QString& setting) {
  QMap<QString, LanguagePaths> rows;
  // Rows are split at "," with empty rows skipped. A row with no code before its first ":" or
  // without exactly three "|" fields is dropped. "de:a/b|c|x" gives teachings ["a","b"], magazines
  // ["c"] and library code "x". A later row with the same code replaces the earlier one.
  for (const QString& row : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype colon = row.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    const QStringList fields = row.mid(colon + 1).split(QLatin1Char('|'));
    if (fields.size() != 3) continue;
    rows.insert(row.left(colon).trimmed(),
                {fields[0].split(QLatin1Char('/')), fields[1].split(QLatin1Char('/')), fields[2].trimmed()});
  }
  return rows;
}

const QMap<QString, LanguagePaths>& pathTable() {
  // Being a function-local static, the table is parsed on the first call and then shared by every
  // caller.
  static const QMap<QString, LanguagePaths> table = parsePathSetting(QString::fromUtf8(LINEWRIGHT_PRESET_LANGUAGE_PATHS));
  return table;
}

}  // namespace

LanguagePaths LANGUAGE_SPECIFIC_PATHS(const QString& language) {
  const auto& table = pathTable();
  if (auto it = table.find(language); it != table.end()) return *it;
  // If the setting has no "en" row either, QMap::value returns an empty LanguagePaths.
  return table.value(QStringLiteral("en"));
}

QString mapLanguageToLibraryCode(const QString& language) { return LANGUAGE_SPECIFIC_PATHS(language).libraryCode; }

PresetURL createPresetURL(const LinkLookup& lookup, const QString& labelKey, const QString& url,
                          const QString& descriptionKey, const LinkTextValues& labelValues) {
  PresetURL link{lookup(labelKey, labelValues), url, std::nullopt};
  // The description key is looked up with no values. An empty key leaves the description unset.
  if (!descriptionKey.isEmpty()) link.description = lookup(descriptionKey, {});
  return link;
}

QString encodeURIComponent(const QString& text) {
  static const QByteArray keep = QByteArrayLiteral("-_.!~*'()");
  QString out;
  // Encoding works on UTF-8 bytes, so "é" becomes "%C3%A9" and a space becomes "%20".
  for (const char c : text.toUtf8()) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || keep.contains(c)) {
      out += QLatin1Char(c);
    } else {
      out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
  }
  return out;
}

QString buildMainSiteURL(const QString& language, const QStringList& path) {
  QString url = QString::fromUtf8(MAIN_SITE_BASE) + QLatin1Char('/') + language;
  for (const QString& text : path) {
    // A piece like "a / b" gives two segments, and pieces made only of blanks add nothing. For
    // "fr" with path {"x y"}, the result is base/fr/x%20y.
    for (const QString& piece : text.split(QLatin1Char('/'))) {
      const QString trimmed = piece.trimmed();
      if (!trimmed.isEmpty()) url += QLatin1Char('/') + encodeURIComponent(trimmed);
    }
  }
  return url;
}

QString buildLibrarySiteURL(const QString& language, const QString& suffix) {
  QString url = QString::fromUtf8(LIBRARY_BASE) + QLatin1Char('/') + language;
  // The suffix is added as it is, without encoding.
  if (!suffix.isEmpty()) url += QLatin1Char('/') + suffix;
  return url;
}

std::vector<PresetURLCategory> getPresetURLSets(const QString& interfaceLanguage, const LinkLookup& lookup) {
  // An unsupported language falls back to "en" for both paths and URLs. The first link always
  // points at the "sv" site.
  const QString language = isSupportedLanguage(interfaceLanguage) ? interfaceLanguage : QStringLiteral("en");
  const LanguagePaths paths = LANGUAGE_SPECIFIC_PATHS(language);
  const QString labels = QStringLiteral("presetUrls.labels."), notes = QStringLiteral("presetUrls.descriptions.");
  // Each link uses one name for both its label key and its description key, for example
  // presetUrls.labels.mainSite and presetUrls.descriptions.mainSite.
  auto link = [&](const char* name, const QString& url, const LinkTextValues& values = {}) {
    return createPresetURL(lookup, labels + QLatin1String(name), url, notes + QLatin1String(name), values);
  };
  PresetURLCategory official;
  official.title = lookup(QStringLiteral("presetUrls.categories.officialResources"), {});
  // The links are shown in this order. The two mainSite entries differ only in their language
  // value.
  official.urls = {
      link("mainSite", buildMainSiteURL(QStringLiteral("sv")), {{QStringLiteral("language"), languageName(QStringLiteral("sv"))}}),
      link("mainSite", buildMainSiteURL(language), {{QStringLiteral("language"), languageName(language)}}),
      link("languageChooser", QString::fromUtf8(LANGUAGE_CHOOSER_URL)),
      link("onlineLibrary", buildLibrarySiteURL(language)),
      link("researchGuide", buildLibrarySiteURL(language, QString::fromUtf8(LINEWRIGHT_RESEARCH_GUIDE_PATH) +
                                                              mapLanguageToLibraryCode(language))),
      link("teachings", buildMainSiteURL(language, paths.teachings)),
      link("magazines", buildMainSiteURL(language, paths.magazines)),
      link("androidApp", QString::fromUtf8(ANDROID_APP_URL)),
      link("iosApp", QString::fromUtf8(IOS_APP_URL)),
  };
  return {official};
}

}  // namespace linewright::ui
