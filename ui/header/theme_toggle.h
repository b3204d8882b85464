#pragma once
// The header's theme control: "Light", "Auto", "Dark". Arrow keys move and choose at once.

#include "ui/header/choice_group.h"

namespace linewright::ui {

class I18n;
class ThemeSetting;

class ThemeToggle : public ChoiceGroup {
  Q_OBJECT
 public:
  ThemeToggle(ThemeSetting& setting, I18n& i18n, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  ThemeSetting& m_setting;
  I18n& m_i18n;
  bool m_redrawing = false;
};

}  // namespace linewright::ui
