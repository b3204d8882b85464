/*
 * Builds the line-setting widgets: one slider for line spacing and a pair for the start and end
 * offsets, each with a wrapping label and, for the offsets, a note below. Slider moves go straight
 * to the shell's setters. The shell's documentChanged signal and the I18n languageChanged signal
 * both call refresh, which rereads the document settings, rewrites the texts and accessible names,
 * and sets the slider positions with signals blocked. Every slider reports its press and release
 * to the shell as the start and end of one control gesture.
 */
#include "ui/sidebars/widgets/line_settings.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/sidebars/sidebar_texts.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {
// Builds a horizontal slider over min..max in whole steps, 1 per arrow key and 5 per page key. The
// shell is the context object of both lambdas, so they are disconnected when the shell is
// destroyed.
QSlider* makeSlider(Shell& shell, QWidget* parent, int min, int max, const QString& name) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  // A whole pointer drag of the slider is one undo step.
  QObject::connect(s, &QSlider::sliderPressed, &shell, [&shell] { shell.setControlGesture(true); });
  QObject::connect(s, &QSlider::sliderReleased, &shell, [&shell] { shell.setControlGesture(false); });
  s->setObjectName(name);
  s->setRange(min, max);
  s->setSingleStep(1);
  s->setPageStep(5);
  s->setLayoutDirection(Qt::LeftToRight);  // sliders always run left to right
  return s;
}
// Maps a stored setting to a slider position by rounding to the nearest integer and clamping to
// min..max; NaN or infinity gives min. Example: with 5..50, 12.6 gives 13 and 70 gives 50.
int sliderPosition(double value, int min, int max) {
  return std::isfinite(value) ? std::clamp(int(std::lround(value)), min, max) : min;
}
}  // namespace

LineSpacingSlider::LineSpacingSlider(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(1));
  m_label = new QLabel(this);
  m_label->setObjectName(QStringLiteral("lineSpacingLabel"));
  m_label->setWordWrap(true);  // long labels in some languages go on over two lines
  m_slider = makeSlider(m_shell, this, 5, 50, QStringLiteral("lineSpacingSlider"));
  // With the slider as buddy, a mnemonic in the label's text moves focus to the slider.
  m_label->setBuddy(m_slider);
  column->addWidget(m_label);
  column->addWidget(m_slider);
  // Every value change, from pointer or keyboard, is sent to the shell at once; the label is
  // updated by refresh when the shell emits documentChanged.
  connect(m_slider, &QSlider::valueChanged, this, [this](int v) { m_shell.setLineSpacing(v); });
  connect(&m_shell, &Shell::documentChanged, this, &LineSpacingSlider::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &LineSpacingSlider::refresh);
  // Called once so the label and position are right before any signal arrives.
  refresh();
}

void LineSpacingSlider::refresh() {
  const double spacing = m_shell.document().settings.lineSpacing;
  m_label->setText(m_i18n.t(QStringLiteral("lineSpacingSlider.lineSpacing"),
                            {{QStringLiteral("value"), sliderValueText(spacing)}}));
  // The accessible name repeats the visible label with its value, so a screen reader announces the
  // current spacing.
  m_slider->setAccessibleName(m_label->text());
  // Without the block, setValue would emit valueChanged and write the rounded position back,
  // turning a stored 12.6 into 13.
  const QSignalBlocker block(m_slider);
  m_slider->setValue(sliderPosition(spacing, 5, 50));
}

LinePositionControls::LinePositionControls(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(1));
  // Adds one label, slider and note to the column; the pointer arguments are references, so the
  // members passed in are filled.
  auto add = [&](QLabel*& label, QSlider*& slider, QLabel*& note, const QString& name) {
    label = new QLabel(this);
    label->setWordWrap(true);
    slider = makeSlider(m_shell, this, 0, 100, name);
    label->setBuddy(slider);
    note = new QLabel(this);
    note->setProperty("role", QStringLiteral("note"));
    note->setWordWrap(true);
    column->addWidget(label);
    column->addWidget(slider);
    column->addWidget(note);
  };
  add(m_startLabel, m_start, m_startNote, QStringLiteral("lineStartOffsetSlider"));
  column->addSpacing(measures::spacing(2));
  add(m_endLabel, m_end, m_endNote, QStringLiteral("lineEndOffsetSlider"));
  connect(m_start, &QSlider::valueChanged, this, [this](int v) { m_shell.setLineStartOffset(v); });
  connect(m_end, &QSlider::valueChanged, this, [this](int v) { m_shell.setLineEndOffset(v); });
  connect(&m_shell, &Shell::documentChanged, this, &LinePositionControls::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &LinePositionControls::refresh);
  refresh();
}

void LinePositionControls::refresh() {
  const auto& s = m_shell.document().settings;
  // An absent offset is shown and positioned as 0.
  const double start = s.lineStartOffset.value_or(0), end = s.lineEndOffset.value_or(0);
  const QString unit = getLocalizedUnit(m_i18n.language());
  m_startLabel->setText(m_i18n.t(QStringLiteral("linePositionControls.startOffsetWithValue"),
                                 {{QStringLiteral("value"), sliderValueText(start)}, {QStringLiteral("unit"), unit}}));
  m_endLabel->setText(m_i18n.t(QStringLiteral("linePositionControls.endOffsetWithValue"),
                               {{QStringLiteral("value"), sliderValueText(end)}, {QStringLiteral("unit"), unit}}));
  m_startNote->setText(m_i18n.t(QStringLiteral("linePositionControls.startOffsetDescription")));
  m_endNote->setText(m_i18n.t(QStringLiteral("linePositionControls.endOffsetDescription")));
  m_start->setAccessibleName(m_startLabel->text());
  m_start->setAccessibleDescription(m_startNote->text());
  m_end->setAccessibleName(m_endLabel->text());
  m_end->setAccessibleDescription(m_endNote->text());
  // Both blockers last to the end of refresh, so neither position change sends an offset back to
  // the shell.
  const QSignalBlocker a(m_start), b(m_end);
  m_start->setValue(sliderPosition(start, 0, 100));
  m_end->setValue(sliderPosition(end, 0, 100));
}

}  // namespace linewright::ui
