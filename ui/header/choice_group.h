#pragma once
// A labelled row of exclusive choices, the shared body of the header's theme, performance-mode and
// sound controls. A click chooses; Left/Up and Right/Down move to the previous or next choice
// (wrapping) and, depending on the control, choose it at once or only move the focus; Space and
// Enter choose the focused choice. Only the chosen button (or the first) is a tab stop.

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QToolButton;
class QFrame;

namespace linewright::ui {

class ChoiceGroup : public QWidget {
  Q_OBJECT
 public:
  enum class ArrowKeys { MoveAndChoose, MoveFocusOnly };

  struct Choice {
    QString label;
    QString description;  // tooltip; accessible name is "label - description"
    QIcon icon;           // optional
  };

  ChoiceGroup(ArrowKeys arrows, QWidget* parent = nullptr);

  // Replaces the texts (language change) keeping the number of choices and the current one.
  void setChoices(const std::vector<Choice>& choices);
  void setGroupLabel(const QString& label, const QString& tooltip = QString());
  // Shows `index` as chosen without emitting chosen(); -1 for none.
  void setCurrent(int index);
  int current() const { return m_current; }
  // Text, padding and minimum height follow the header's settings scale (1.0 = base).
  void setScale(double scale);

  int count() const { return int(m_buttons.size()); }
  QToolButton* button(int index) const { return m_buttons.at(std::size_t(index)); }
  QLabel* groupLabel() const { return m_label; }

 signals:
  // The user chose `index` (click, key); emitted even when it is already current.
  void chosen(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateTabStops();
  int buttonIndex(QObject* button) const;

  ArrowKeys m_arrows;
  QLabel* m_label = nullptr;
  QFrame* m_frame = nullptr;
  std::vector<QToolButton*> m_buttons;
  int m_current = -1;
  double m_scale = 1.0;
};

}  // namespace linewright::ui
