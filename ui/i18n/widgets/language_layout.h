#pragma once
// Right-to-left layout for Arabic: the application's layout direction follows the language,
// while the page canvas and every slider keep running left to right.

class QApplication;
class QWidget;

namespace linewright::ui {

class I18n;

// Follows every language change of `i18n` with the application's layout direction and language
// tag, and keeps all sliders left to right from now on.
void installLanguageLayout(QApplication& app, I18n& i18n);
// Pins one widget (the page canvas) and its children to left to right.
void keepLeftToRight(QWidget* widget);

}  // namespace linewright::ui
