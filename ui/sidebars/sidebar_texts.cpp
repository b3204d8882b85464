/*
 * Builds the sidebar texts that follow rules, from document data and the interface language;
 * look-ups and quantities come from the i18n helpers, so wording and number forms follow the
 * current language.
 */
#include "ui/sidebars/sidebar_texts.h"

#include <cmath>

#include "document/number_text.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {

namespace {
QString unitFor(const QString& code) {
  if (code == QLatin1String("ru")) return QStringLiteral("мм");
  if (code == QLatin1String("ar")) return QStringLiteral("مم");
  // Codes in this list use the Latin "mm"; any other code gives an empty string, which the caller
  // treats as unknown.
  static const QStringList mm = {"en", "sv", "es", "fr", "fi", "pl", "de", "ja"};
  return mm.contains(code) ? QStringLiteral("mm") : QString();
}
}  // namespace

QString getLocalizedUnit(const QString& code) {
  QString unit = unitFor(code);
  // An unknown code falls back to the interface language when an I18n instance exists, and then to
  // "mm".
  if (unit.isEmpty() && i18n()) unit = unitFor(i18n()->language());
  return unit.isEmpty() ? QStringLiteral("mm") : unit;
}

QString sliderValueText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("—");
  // Always exactly one decimal, e.g. 3 gives "3.0".
  return QString::number(value, 'f', 1);
}

QString qrListLabel(const std::string& data, const QString& emptyLabel) {
  if (data.empty()) return emptyLabel;
  const QString text = QString::fromStdString(data);
  // Counts UTF-16 units: a 31-unit text becomes its first 30 units plus "...", 33 in all; 30 or
  // fewer stay whole.
  return text.size() > 30 ? text.left(30) + QStringLiteral("...") : text;
}

QString textListLabel(const document::TextElement& text, const QString& emptyLabel) {
  const QString label = text.text.empty() ? emptyLabel : QString::fromStdString(text.text);
  return label + QStringLiteral(" (") +
         quantity(QStringLiteral("units.points"), QString::fromStdString(document::numberText(text.font_size))) +
         QLatin1Char(')');
}

QString imageListLabel(const document::ImageElement& image) {
  if (!image.hasImage()) return lookUp(QStringLiteral("imageEditor.imageNoPicture"), {});
  // No data pointer counts as 0 bytes; 1536 bytes gives 1.5 KB, which lround makes 2.
  const double bytes = image.image_data ? double(image.image_data->size()) : 0.0;
  return lookUp(QStringLiteral("imageEditor.imageWithSize"),
                {{QStringLiteral("size"), quantity(QStringLiteral("units.kilobytes"), QString::number(std::lround(bytes / 1024)))}});
}

}  // namespace linewright::ui
