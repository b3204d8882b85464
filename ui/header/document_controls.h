#pragma once
// The header's document controls: Save Template, Open Template, Preview and Export PDF with their
// busy labels and enabled rules.

#include <QWidget>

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

}  // namespace linewright::ui
