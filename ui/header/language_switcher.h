#pragma once
// The header's language drop-down: the closed face shows the current language's flag and native
// name; the entries are the ten languages in order. Choosing one switches the interface at once.

#include <QWidget>

class QComboBox;
class QLabel;

namespace linewright::ui {

class I18n;

class LanguageSwitcher : public QWidget {
  Q_OBJECT
 public:
  explicit LanguageSwitcher(I18n& i18n, QWidget* parent = nullptr);

  QComboBox* comboBox() const { return m_combo; }
  // Text, padding and minimum height follow the header's settings scale (1.0 = base).
  void setScale(double scale);

 private:
  void refresh();

  I18n& m_i18n;
  QLabel* m_label = nullptr;
  QComboBox* m_combo = nullptr;
};

}  // namespace linewright::ui
