#include "ui/i18n/widgets/language_layout.h"

#include <QApplication>
#include <QEvent>
#include <QSlider>

#include "ui/canvas/screen_fonts.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {
namespace {

// Sliders keep their minimum on the left in every language: each one is pinned when it is first
// polished, so sliders created later need no extra call.
class SliderDirectionGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      if (auto* slider = qobject_cast<QSlider*>(watched)) {
        if (slider->layoutDirection() != Qt::LeftToRight) slider->setLayoutDirection(Qt::LeftToRight);
      }
    }
    return false;
  }
};

// The program's face for the script of a language the interface font (Latin, Greek, Cyrillic)
// does not cover; none for the others.
const char* scriptFamilyFor(const QString& language) {
  if (language == QLatin1String("ja")) return "Noto Sans JP";
  if (language == QLatin1String("ar")) return "Noto Sans Arabic";
  return nullptr;
}

void applyLanguage(QApplication& app, const I18n& i18n) {
  // Japanese and Arabic texts need a face of their script; a system without one would show boxes.
  // The program's own face follows the interface font in the application font's family list, so
  // every letter the interface font lacks is taken from it (Qt's own fallback skips the Han letters
  // of a face it does not count as Chinese).
  QFont font = app.font();
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  families.resize(1);
  if (const char* family = scriptFamilyFor(i18n.language())) {
    const QString registered = registerScriptFamily(family);
    if (!registered.isEmpty()) families << registered;
  }
  if (families != font.families()) {
    font.setFamilies(families);
    app.setFont(font);
  }
  app.setLayoutDirection(i18n.layoutDirection());
  // The language tag is kept as a property rather than as Qt's default locale, so number fields
  // keep reading and writing numbers the same way in every language.
  app.setProperty("languageTag", i18n.language());
  // Sliders that were already shown keep their pinned direction; pin any that were not.
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setLayoutDirection(Qt::LeftToRight);
  }
}

}  // namespace

void installLanguageLayout(QApplication& app, I18n& i18n) {
  app.installEventFilter(new SliderDirectionGuard(&app));
  QObject::connect(&i18n, &I18n::languageChanged, &app, [&app, &i18n] { applyLanguage(app, i18n); });
  applyLanguage(app, i18n);
}

void keepLeftToRight(QWidget* widget) {
  if (widget) widget->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace linewright::ui
