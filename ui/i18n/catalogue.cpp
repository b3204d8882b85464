/*
 * Loads one language's catalogue from JSON into a flat table of dotted keys, and fills {{name}}
 * placeholders in its texts. load builds the file path, reads the file and passes its bytes to
 * fromJson, which walks the tree through flatten; each failure becomes a message in the Result.
 */
#include "ui/i18n/catalogue.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "ui/i18n/languages.h"

namespace linewright::ui {
namespace {

const QString BUILT_IN_DIRECTORY = QStringLiteral(":/locales");

// An empty directory selects the built-in resources: "fr" gives ":/locales/fr/translation.json".
QString pathFor(const QString& code, const QString& directory) {
  return (directory.isEmpty() ? BUILT_IN_DIRECTORY : directory) + QLatin1Char('/') + code +
         QStringLiteral("/translation.json");
}

// Walks nested objects recursively and joins keys with dots: {"app":{"title":"X"}} gives
// "app.title". It stops at the first leaf that is neither object nor string, and badKey holds that
// leaf's full dotted key.
bool flatten(const QJsonObject& group, const QString& prefix, QHash<QString, QString>& out,
             QString& badKey) {
  for (auto it = group.begin(); it != group.end(); ++it) {
    const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
    if (it->isObject()) {
      if (!flatten(it->toObject(), key, out, badKey)) return false;
    } else if (it->isString()) {
      out.insert(key, it->toString());
    } else {
      badKey = key;
      return false;
    }
  }
  return true;
}

const QRegularExpression& placeholderPattern() {
  // A name is letters, digits, underscore or dot, with optional spaces inside the braces; the
  // pattern is compiled once.
  static const QRegularExpression pattern(QStringLiteral("\\{\\{\\s*([A-Za-z0-9_.]+)\\s*\\}\\}"));
  return pattern;
}

}  // namespace

Result<Catalogue> Catalogue::fromJson(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    return fail("invalid JSON: " + error.errorString().toStdString());
  }
  if (!document.isObject()) return fail("the catalogue is not a JSON object");
  Catalogue catalogue;
  QString badKey;
  if (!flatten(document.object(), QString(), catalogue.m_texts, badKey)) {
    return fail("the value of " + badKey.toStdString() + " is not a text");
  }
  return catalogue;
}

Result<Catalogue> Catalogue::load(const QString& code, const QString& directory) {
  QFile file(pathFor(code, directory));
  // The existence check comes first so a missing file gets its own "not found" message.
  if (!file.exists()) return fail("not found: " + file.fileName().toStdString());
  if (!file.open(QIODevice::ReadOnly)) {
    return fail("cannot read " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
  }
  return fromJson(file.readAll());
}

bool Catalogue::exists(const QString& code, const QString& directory) {
  return QFile::exists(pathFor(code, directory));
}

QString fillPlaceholders(const QString& text, const QHash<QString, QString>& values) {
  // Texts without "{{" are returned without running the pattern.
  if (!text.contains(QLatin1String("{{"))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype last = 0;
  auto it = placeholderPattern().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    out += QStringView(text).mid(last, match.capturedStart() - last);
    const QString name = match.captured(1);
    // "version" always gives APP_VERSION, even when values holds a "version" entry.
    if (name == QLatin1String("version")) {
      out += QString::fromUtf8(APP_VERSION);
    } else if (values.contains(name)) {
      out += values.value(name);
    } else {
      // An unknown name keeps the whole match, spaces included: "{{ x }}" stays "{{ x }}".
      out += match.captured(0);
    }
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

QStringList placeholderNames(const QString& text) {
  QStringList names;
  auto it = placeholderPattern().globalMatch(text);
  while (it.hasNext()) {
    const QString name = it.next().captured(1);
    if (!names.contains(name)) names << name;
  }
  return names;
}

}  // namespace linewright::ui
