#pragma once
// The header's start-up sound control: "on" and "off". Arrow keys move and choose; choosing the
// current state does nothing; every change is stored by the sound setting.

#include "ui/header/choice_group.h"

namespace linewright::ui {

class I18n;
class SoundSetting;

class SoundToggle : public ChoiceGroup {
  Q_OBJECT
 public:
  SoundToggle(SoundSetting& setting, I18n& i18n, QWidget* parent = nullptr);

 private:
  void retranslate();

  SoundSetting& m_setting;
  I18n& m_i18n;
};

}  // namespace linewright::ui
