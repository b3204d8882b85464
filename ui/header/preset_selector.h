#pragma once
// The built-in preset selector of the header's settings row: choosing an entry loads that preset
// through the document flows, and the list returns to its first entry.

#include <QWidget>

class QComboBox;
class QLabel;

namespace linewright::ui {

class DocumentFlows;
class I18n;

class PresetSelector : public QWidget {
  Q_OBJECT
 public:
  PresetSelector(DocumentFlows& flows, I18n& i18n, QWidget* parent = nullptr);

  QComboBox* comboBox() const { return m_combo; }
  // Opens the list (the start screen's "browse presets").
  void openList();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void retranslate();
  // Text and padding follow the header's settings scale for a window `width` px wide.
  void applyWindowWidth(int width);

  DocumentFlows& m_flows;
  I18n& m_i18n;
  QLabel* m_label = nullptr;
  QComboBox* m_combo = nullptr;
  bool m_openWhenShown = false;  // openList() was asked for before the box was shown
};

}  // namespace linewright::ui
