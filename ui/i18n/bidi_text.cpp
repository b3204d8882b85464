/*
 * Wraps text in Unicode directional isolates, and builds isolated number-and-unit texts.
 */
#include "ui/i18n/bidi_text.h"

#include "ui/i18n/i18n.h"

namespace linewright::ui {

QString isolate(const QString& text) {
  if (text.isEmpty()) return text;
  return QChar(0x2068) + text + QChar(0x2069);
}

QString quantity(const QString& unitKey, const QString& number, const I18n* i18n) {
  const TextValues values{{QStringLiteral("value"), number}};
  // The isolation applies to the filled text as a whole, so "15 KB" stays together.
  return isolate(i18n ? i18n->t(unitKey, values) : lookUp(unitKey, values));
}

}  // namespace linewright::ui
