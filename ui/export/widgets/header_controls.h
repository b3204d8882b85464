#pragma once
// The header's document controls: Save Template, Open Template, Preview and Export PDF with their
// busy labels and enabled rules, and the built-in preset selector of the settings row.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace linewright::ui {

class DocumentFlows;
class I18n;

class DocumentControls : public QWidget {
  Q_OBJECT
 public:
  DocumentControls(DocumentFlows& flows, I18n& i18n, QWidget* parent = nullptr);

  QPushButton* saveButton() const { return m_save; }
  QPushButton* openButton() const { return m_open; }
  QPushButton* previewButton() const { return m_preview; }
  QPushButton* exportButton() const { return m_export; }

 private:
  void refresh();

  DocumentFlows& m_flows;
  I18n& m_i18n;
  QPushButton* m_save = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_preview = nullptr;
  QPushButton* m_export = nullptr;
};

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
};

}  // namespace linewright::ui
