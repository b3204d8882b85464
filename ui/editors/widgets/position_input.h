#pragma once
// PositionInput: "X:" and "Y:" number fields in mm from the content area's top-left corner, to one
// decimal: X to the element's left edge, Y down to its top edge (a text: to its baseline). The
// stored position keeps its own meaning (from the lower-left corner, y upwards); the fields convert.
// Typing edits only the text; leaving a field (or Enter) commits it: empty or non-numeric text puts
// the current value back, a number is held to the field's bounds and the whole position is passed
// on. A pasted number commits at once.

#include <QWidget>
#include <vector>

#include "document/template_document.h"

class QLabel;

namespace linewright::ui {

class NumberField;

class PositionInput : public QWidget {
  Q_OBJECT
 public:
  explicit PositionInput(QWidget* parent = nullptr);
  ~PositionInput() override;

  // The heading (and the fields' names); the unit beside the fields follows the interface language.
  void setLabel(const QString& label);
  // Bounds of the stored position in mm (default 0..210 and 0..297); maxY is the content height.
  void setBounds(const document::PositionBounds& bounds);
  // The element's printed height in mm (0 for a text, whose Y is its baseline).
  void setElementHeight(double mm);
  // The stored position from outside (drag, undo): both fields show it, nothing is emitted.
  void setPosition(const document::Position& position);
  document::Position position() const { return m_position; }
  NumberField* xField() const { return m_x; }
  NumberField* yField() const { return m_y; }

 signals:
  // The whole stored position after a commit; `clamped` when an entry had to be held to the bounds.
  void positionChanged(const linewright::document::Position& position, bool clamped);

 private:
  void commit(bool isX, const QString& text);
  void showPosition();
  // What field `isX` shows for the stored position `p`, mm from the top-left.
  double shown(bool isX, const document::Position& p) const;

  document::Position m_position{0, 0};
  document::PositionBounds m_bounds{0, 210, 0, 297};
  double m_height = 0;  // mm
  QLabel* m_label = nullptr;
  std::vector<QLabel*> m_units;     // "mm" beside each field
  std::vector<QLabel*> m_captions;  // "X:", "Y:" before them
  NumberField* m_x = nullptr;
  NumberField* m_y = nullptr;
};

// A number in mm as the fields show it: one decimal ("12.5", "0.0").
QString positionText(double mm);

}  // namespace linewright::ui
