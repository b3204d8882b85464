/*
 * Turns the text layout's list of characters that no font can print into a translated note. If the
 * check fails, the engine's error text is returned as it is. Otherwise the count, the font label
 * and the code-point list fill the catalogue placeholders, and the engine's English sentence goes
 * to the lookup as its fallback.
 */
#include "ui/editors/print_warning.h"

#include "src/pdf/text/text_layout.h"

namespace linewright::ui {

QString unprintableTextNote(const std::string& font, const std::string& text, const VerdictLookup& lookup) {
  const auto missing = engine::pdf::unprintableCharacters(font, text);
  if (!missing) return QString::fromStdString(missing.error());
  if (missing->empty()) return {};
  const std::string label = engine::pdf::fontLabelFor(font);
  const QHash<QString, QString> values{{QStringLiteral("count"), QString::number(missing->size())},
                                       {QStringLiteral("font"), QString::fromStdString(label)},
                                       {QStringLiteral("chars"), QString::fromStdString(engine::pdf::codePointList(*missing))}};
  const QString english = QString::fromStdString(engine::pdf::unprintableWarning(label, *missing));
  return lookup(missing->size() == 1 ? QStringLiteral("textEditor.cannotPrintOne") : QStringLiteral("textEditor.cannotPrintMany"),
                values, english);
}

}  // namespace linewright::ui
