#include "ui/editors/widgets/position_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "document/validation.h"
#include "src/geometry/print_geometry.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/wrapping_button.h"
#include "ui/i18n/i18n.h"
#include "ui/sidebars/sidebar_texts.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

QString positionText(double mm) {
  const double rounded = std::round(mm * 10) / 10;
  return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);  // never "-0.0"
}

PositionInput::PositionInput(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(1));
  m_label = settingsLabel(this);
  column->addWidget(m_label);
  // X and Y side by side, or Y under X where a column is too narrow for both values whole.
  QWidget* axes[2] = {};
  auto add = [&](const QString& axis, const QString& name, QWidget*& box) {
    box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(measures::spacing(1));
    auto* caption = new QLabel(box);
    caption->setProperty("axis", axis);
    m_captions.push_back(caption);
    auto* field = new NumberField(0.1, box);
    field->setObjectName(name);
    field->setWidestValue(QStringLiteral("000.0"));
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field, 1);
    m_units.push_back(new QLabel(box));
    row->addWidget(m_units.back());
    return field;
  };
  m_x = add(QStringLiteral("X"), QStringLiteral("positionX"), axes[0]);
  m_y = add(QStringLiteral("Y"), QStringLiteral("positionY"), axes[1]);
  column->addWidget(new PairRow(axes[0], axes[1], true, this, measures::spacing(2)));
  for (NumberField* field : {m_x, m_y}) {
    const bool isX = field == m_x;
    connect(field, &NumberField::focusLeft, this, [this, field, isX] { commit(isX, field->text()); });
    connect(field, &NumberField::stepped, this, [this, field, isX](double delta) {
      const auto current = parseNumberEntry(field->text());
      const double base = current ? *current : shown(isX, m_position);
      commit(isX, QString::number(std::round((base + delta) * 10) / 10));
    });
    field->setPasteHandler([this, isX](const QString& text) {
      if (text.trimmed().isEmpty() || !parseNumberEntry(text)) return;  // ignored
      commit(isX, text);
    });
  }
  setLabel(lookUp(QStringLiteral("textEditor.position")));
  showPosition();
}

void PositionInput::setLabel(const QString& label) {
  m_label->setText(label);
  for (QLabel* unit : m_units) unit->setText(getLocalizedUnit(QString()));
  for (QLabel* caption : m_captions) caption->setText(labelColon(caption->property("axis").toString()));
  m_x->setAccessibleName(label + QStringLiteral(" X"));
  m_y->setAccessibleName(label + QStringLiteral(" Y"));
}

void PositionInput::setBounds(const document::PositionBounds& bounds) {
  m_bounds = bounds;
  showPosition();
}

void PositionInput::setElementHeight(double mm) {
  m_height = std::isfinite(mm) ? mm : 0.0;
  showPosition();
}

double PositionInput::shown(bool isX, const document::Position& p) const {
  return isX ? p.x : geometry::editorYFromStored(p.y, m_height, m_bounds.maxY);
}

void PositionInput::setPosition(const document::Position& position) {
  m_position = position;
  showPosition();
}

void PositionInput::showPosition() {
  if (!m_x->hasFocus() || m_x->text().isEmpty()) m_x->setText(positionText(shown(true, m_position)));
  if (!m_y->hasFocus() || m_y->text().isEmpty()) m_y->setText(positionText(shown(false, m_position)));
  // A field being typed in keeps its text until it is left; then it shows the committed value.
}

void PositionInput::commit(bool isX, const QString& text) {
  const auto value = parseNumberEntry(text);
  NumberField* field = isX ? m_x : m_y;
  const QString current = positionText(shown(isX, m_position));
  if (!value) {
    field->setText(current);
    return;
  }
  // Leaving a field as it was shown moves nothing: the shown value is rounded to one decimal.
  if (text.trimmed() == current) {
    field->setText(current);
    return;
  }
  const double stored = isX ? *value : geometry::storedYFromEditor(*value, m_height, m_bounds.maxY);
  const double min = isX ? m_bounds.minX : m_bounds.minY, max = isX ? m_bounds.maxX : m_bounds.maxY;
  const double held = document::validatePosition(stored, min, max);
  document::Position next = m_position;
  (isX ? next.x : next.y) = held;
  field->setText(positionText(shown(isX, next)));
  const bool clamped = std::fabs(held - stored) > 1e-9;
  if (next.x == m_position.x && next.y == m_position.y && !clamped) return;  // left without a change
  m_position = next;
  emit positionChanged(next, clamped);
}

// Closing the editor takes the focus from a field, which reports that it was left; by then this
// object is half destroyed, so its fields stop talking to it first.
PositionInput::~PositionInput() {
  for (NumberField* field : {m_x, m_y}) field->disconnect(this);
}

}  // namespace linewright::ui
