#pragma once
// The flows' question dialog ("Save changes before closing?", "Restore unsaved work?"): title,
// message and up to three answers over the dimmed window, drawn inside it like the confirmation
// dialog. The last answer is the default; Escape and a click outside give the question's escape
// answer when it has one. Focus starts on the default and stays inside while it is open.

#include <QPointer>
#include <QWidget>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace linewright::ui {

class DocumentFlows;

class ChoiceDialog : public QWidget {
  Q_OBJECT
 public:
  ChoiceDialog(DocumentFlows& flows, QWidget* window);
  const std::vector<QPushButton*>& buttons() const { return m_buttons; }
  QLabel* titleLabel() const { return m_title; }
  QLabel* messageLabel() const { return m_message; }
  QFrame* card() const { return m_card; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRequest();
  void closeQuietly();
  void escape();
  void cover();

  DocumentFlows& m_flows;
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_returnFocus;
  QFrame* m_card = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  QHBoxLayout* m_row = nullptr;
  std::vector<QPushButton*> m_buttons;
};

}  // namespace linewright::ui
