#pragma once
// The flows' question dialog ("Save changes before closing?", "Restore unsaved work?"): title,
// message and up to three answers over the dimmed window, drawn inside it like the confirmation
// dialog. The last answer is the default; Escape and a click outside give the question's escape
// answer when it has one. Focus starts on the default and stays inside while it is open.

#include <vector>

#include "ui/shell/widgets/window_overlay.h"

class QHBoxLayout;
class QPushButton;

namespace linewright::ui {

class DocumentFlows;

class ChoiceDialog : public WindowOverlay {
  Q_OBJECT
 public:
  ChoiceDialog(DocumentFlows& flows, QWidget* window);
  const std::vector<QPushButton*>& buttons() const { return m_buttons; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void dismiss() override { escape(); }

 private:
  void showRequest();
  void escape();

  DocumentFlows& m_flows;
  QHBoxLayout* m_row = nullptr;
  std::vector<QPushButton*> m_buttons;
};

}  // namespace linewright::ui
