#pragma once
// Every element of the page in one list (QR codes, then texts, then images), each entry with its
// symbol, label and a round "×" delete button. Clicking an entry, or Enter/Space on it, selects
// the element; the delete button asks the shell to delete it (with confirmation).

#include <QHash>
#include <QScrollArea>
#include <vector>

#include "ui/shell/selection.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace linewright::ui {

class I18n;
class Shell;

class ElementList : public QScrollArea {
  Q_OBJECT
 public:
  ElementList(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  // The entry button and delete button of the n-th listed element; null when out of range.
  QPushButton* entry(int row) const;
  QPushButton* deleteButton(int row) const;
  int rowCount() const { return int(m_rows.size()); }
  QLabel* emptyLabel() const { return m_empty; }
  // A warning carried by the entry of the element with this id (a QR code that will not scan):
  // a mark before its label and the sentence as tooltip and accessible description. Empty removes it.
  void setEntryWarning(const QString& elementId, const QString& warning);
  QString entryWarning(int row) const;

 private:
  struct Row {
    ElementKind kind;
    int index;
    QString label;
    QString tooltip;
    QString id;
    QWidget* box = nullptr;
    QPushButton* entry = nullptr;
    QPushButton* remove = nullptr;
  };
  void rebuildIfChanged();
  void rebuild();
  void refreshSelection();
  std::vector<Row> describe() const;

  Shell& m_shell;
  I18n& m_i18n;
  QWidget* m_body = nullptr;
  QVBoxLayout* m_layout = nullptr;
  QLabel* m_empty = nullptr;
  std::vector<Row> m_rows;
  QHash<QString, QString> m_warnings;  // by element id
};

}  // namespace linewright::ui
