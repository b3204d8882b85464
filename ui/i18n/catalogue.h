#pragma once
// One language's texts, flattened from the JSON tree of groups into dotted keys
// ("app.aboutDialog.title" -> text).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "src/core/result.h"

namespace linewright::ui {

class Catalogue {
 public:
  Catalogue() = default;

  // Parses a catalogue file; fails with a message for invalid JSON, a non-object root or a leaf
  // that is not a text.
  static Result<Catalogue> fromJson(const QByteArray& json);
  // Reads "<directory>/<code>/translation.json"; `directory` defaults to the built-in copies
  // (":/locales"). Fails when the file is missing ("not found: ...") or unreadable.
  static Result<Catalogue> load(const QString& code, const QString& directory = QString());
  // True when the catalogue file for `code` exists in `directory` (default: built in).
  static bool exists(const QString& code, const QString& directory = QString());

  // Text of a dotted key; null QString when absent.
  QString text(const QString& key) const { return m_texts.value(key); }
  bool contains(const QString& key) const { return m_texts.contains(key); }
  QStringList keys() const { return m_texts.keys(); }
  qsizetype size() const { return m_texts.size(); }

 private:
  QHash<QString, QString> m_texts;
};

// Replaces every {{name}} with values[name] (inserted verbatim) and {{version}} always with APP_VERSION;
// placeholders without a value stay as they are.
QString fillPlaceholders(const QString& text, const QHash<QString, QString>& values);
// Placeholder names used by a text, in order of appearance, without duplicates.
QStringList placeholderNames(const QString& text);

}  // namespace linewright::ui
