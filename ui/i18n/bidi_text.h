#pragma once
// Values inserted into translated sentences keep their own reading order: a number with its unit
// ("15 KB", "200%", "48pt") stays one piece in an Arabic sentence instead of coming out as
// "KB 15", and a name typed by the user does not pull the sentence's punctuation around.

#include <QString>

namespace linewright::ui {

class I18n;

// U+2068 FIRST STRONG ISOLATE, `text`, U+2069 POP DIRECTIONAL ISOLATE: inside, `text` runs in the
// direction of its own first strong letter (left to right when it has none, as for "200%");
// outside, it counts as one neutral character. Empty text stays empty.
QString isolate(const QString& text);

// A number with its unit as the current language writes it, isolated: `unitKey` names a text
// of the "units" group with the placeholder {{value}} ("units.kilobytes", "{{value}} KB"), filled
// with `number` as given. Looked up through `i18n`, or the application's instance when null.
QString quantity(const QString& unitKey, const QString& number, const I18n* i18n = nullptr);

}  // namespace linewright::ui
