#pragma once
// The header's performance-mode control: "Auto", "On", "Off". Arrow keys only move the focus;
// Space or Enter chooses.

#include "ui/header/choice_group.h"

namespace linewright::ui {

class I18n;
class PerformanceSetting;

class PerformanceModeToggle : public ChoiceGroup {
  Q_OBJECT
 public:
  PerformanceModeToggle(PerformanceSetting& setting, I18n& i18n, QWidget* parent = nullptr);

 private:
  void retranslate();

  PerformanceSetting& m_setting;
  I18n& m_i18n;
};

}  // namespace linewright::ui
