/*
 * Edits the page's optional watermark. m_values holds the text, size, colour, opacity and angle
 * even while the watermark is off, so turning it back on restores them. Each edit updates
 * m_values, redraws through showValues and, only while the checkbox is on, hands the whole
 * watermark to the shell. takeOver adopts the document's watermark whenever it differs from the
 * one last adopted. m_updating keeps the control handlers from reacting to their own redraw.
 */
#include "ui/editors/widgets/watermark_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "document/validation.h"
#include "ui/editors/color_rules.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/wrapping_button.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {
// The stored opacity (0..1) as the field shows it: percent, to one decimal.
double opacityPercent(double opacity) { return std::round(opacity * 1000) / 10; }
}  // namespace

WatermarkEditor::WatermarkEditor(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("watermarkEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));
  m_enable = new WrappingCheckBox(this);
  m_enable->setObjectName(QStringLiteral("watermarkEnable"));
  column->addWidget(m_enable);

  // Holds every setting; it is shown only while the watermark is enabled.
  m_body = new QWidget(this);
  auto* body = new QVBoxLayout(m_body);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(measures::spacing(2));
  column->addWidget(m_body);
  column->addStretch(1);

  m_textLabel = settingsLabel(m_body);
  m_text = new QLineEdit(m_body);
  m_text->setObjectName(QStringLiteral("watermarkText"));
  m_textLabel->setBuddy(m_text);
  body->addWidget(m_textLabel);
  body->addWidget(m_text);
  // textEdited fires only on user input; the Typing scope groups the keystrokes into one run.
  connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_values.text = text.toStdString();
    const Shell::Typing typing(m_shell, QStringLiteral("watermark"));
    pass();
  });
  // Leaving the field ends its run of typing (one undo step per run).
  connect(m_text, &QLineEdit::editingFinished, &m_shell, &Shell::endTyping);

  // Builds a label, number field and note for one value; the note starts in the note role and
  // typedNumber or pastedNumber switch it.
  auto numberRow = [&](QLabel*& label, NumberField*& field, EditorMessage*& note, double step, const QString& name) {
    label = settingsLabel(m_body);
    field = new NumberField(step, m_body);
    field->setObjectName(name);
    label->setBuddy(field);
    note = new EditorMessage(QStringLiteral("note"), m_body);
    note->setObjectName(name + QStringLiteral("Note"));
    body->addWidget(label);
    body->addWidget(field);
    body->addWidget(note);
  };
  numberRow(m_sizeLabel, m_size, m_sizeNote, 1, QStringLiteral("watermarkFontSize"));
  m_color = new ColorPicker(ColorKind::None, m_body);
  body->addWidget(m_color);
  // Opacity is typed in percent, the unit its label shows (the page keeps 0..1).
  numberRow(m_opacityLabel, m_opacity, m_opacityNote, 1, QStringLiteral("watermarkOpacity"));
  // Both fields are wired the same way; isSize picks the stored value, its unit and its note.
  for (const bool isSize : {true, false}) {
    NumberField* field = isSize ? m_size : m_opacity;
    EditorMessage* note = isSize ? m_sizeNote : m_opacityNote;
    connect(field, &QLineEdit::textEdited, this, [this, isSize](const QString& text) { typedNumber(isSize, text); });
    connect(field, &NumberField::stepped, this, [this, field, isSize](double delta) {
      const double current = isSize ? m_values.font_size : opacityPercent(m_values.opacity);
      // Steps from the stored value in the field's unit, rounded to two decimals, e.g. opacity 0.3
      // shows 30 and +1 gives 31, then goes through typedNumber as if typed.
      field->setText(compactNumber(std::round((current + delta) * 100) / 100));
      typedNumber(isSize, field->text());
    });
    field->setPasteHandler([this, isSize](const QString& text) { pastedNumber(isSize, text); });
    connect(field, &NumberField::focusLeft, this, [this, field, note, isSize] {
      // An error stays while the field is in use and goes 3 s after it is left.
      if (note->isShown() && note->property("role").toString() == QLatin1String("validation")) {
        note->startCountdown(FIELD_MESSAGE_MS);
      }
      if (!m_updating) field->setText(compactNumber(isSize ? m_values.font_size : m_values.opacity));
    });
  }
  connect(m_color, &ColorPicker::colorChosen, this, [this](const Rgb& rgb) {
    m_values.color = toColor(rgb);
    pass();
  });

  m_angleLabel = settingsLabel(m_body);
  m_angle = new QSlider(Qt::Horizontal, m_body);
  m_angle->setObjectName(QStringLiteral("watermarkAngle"));
  // Whole degrees 0..360, 15 per page step.
  m_angle->setRange(0, 360);
  m_angle->setSingleStep(1);
  m_angle->setPageStep(15);
  // Left to right even in right-to-left languages, so a larger angle is always further right.
  m_angle->setLayoutDirection(Qt::LeftToRight);
  m_angleLabel->setBuddy(m_angle);
  body->addWidget(m_angleLabel);
  body->addWidget(m_angle);
  // The shell is told a drag is running from press to release.
  connect(m_angle, &QSlider::sliderPressed, &m_shell, [this] { m_shell.setControlGesture(true); });
  connect(m_angle, &QSlider::sliderReleased, &m_shell, [this] { m_shell.setControlGesture(false); });
  connect(m_angle, &QSlider::valueChanged, this, [this](int v) {
    // showValues sets the slider under m_updating, so that change is not passed on.
    if (m_updating) return;
    m_values.angle = v;
    pass();
  });

  connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
    // The body follows the box even during takeOver; only a user toggle changes the document.
    m_body->setVisible(on);
    if (m_updating) return;
    // Turning off passes nullopt but keeps m_values for the next time it is turned on.
    m_shell.setWatermark(on ? std::optional<document::Watermark>(m_values) : std::nullopt);
  });

  // Values before any watermark: "DRAFT" in the current language, 48 pt, grey, 0.3, 45 degrees.
  m_values = document::Watermark{m_i18n.t(QStringLiteral("watermarkEditor.defaultText")).toStdString(), 48,
                                 {128, 128, 128}, 0.3, 45};
  connect(&m_shell, &Shell::documentChanged, this, &WatermarkEditor::takeOver);
  connect(&m_i18n, &I18n::languageChanged, this, &WatermarkEditor::retranslate);
  // takeOver runs first so showValues, called by retranslate, draws the document's values.
  takeOver();
  retranslate();
}

void WatermarkEditor::retranslate() {
  m_enable->setText(m_i18n.t(QStringLiteral("watermarkEditor.enableWatermark")));
  m_textLabel->setText(m_i18n.t(QStringLiteral("watermarkEditor.watermarkTextLabel")));
  m_text->setPlaceholderText(m_i18n.t(QStringLiteral("watermarkEditor.watermarkTextPlaceholder")));
  m_text->setAccessibleName(m_textLabel->text());
  m_color->setLabel(m_i18n.t(QStringLiteral("watermarkEditor.color")));
  m_size->setAccessibleName(m_i18n.t(QStringLiteral("watermarkEditor.fontSize")));
  m_opacity->setAccessibleName(m_i18n.t(QStringLiteral("watermarkEditor.opacity")));
  m_angle->setAccessibleName(m_i18n.t(QStringLiteral("watermarkEditor.angle")));
  showValues();
}

void WatermarkEditor::takeOver() {
  const auto& current = m_shell.document().watermark;
  // An unchanged watermark returns early so fields are not reset by unrelated document changes; a
  // removed one keeps m_values as they were.
  if (m_takenOver == current) return;
  m_takenOver = current;
  // The checkbox is set under m_updating so its toggled handler does not write back to the shell.
  m_updating = true;
  if (current) m_values = *current;
  m_enable->setChecked(current.has_value());
  m_body->setVisible(current.has_value());
  m_updating = false;
  showValues();
}

void WatermarkEditor::showValues() {
  m_updating = true;
  if (m_text->text() != QString::fromStdString(m_values.text)) m_text->setText(QString::fromStdString(m_values.text));
  m_sizeLabel->setText(labelValue(m_i18n.t(QStringLiteral("watermarkEditor.fontSize")),
                                  quantity(QStringLiteral("units.points"), compactNumber(m_values.font_size), &m_i18n), &m_i18n));
  m_opacityLabel->setText(
      labelValue(m_i18n.t(QStringLiteral("watermarkEditor.opacity")),
                 quantity(QStringLiteral("units.percent"), QString::number(std::lround(m_values.opacity * 100)), &m_i18n), &m_i18n));
  m_angleLabel->setText(labelValue(m_i18n.t(QStringLiteral("watermarkEditor.angle")),
                                   isolate(compactNumber(m_values.angle) + QStringLiteral("°")), &m_i18n));
  // A focused field or a slider being dragged is left alone so the user's input is not
  // overwritten.
  if (!m_size->hasFocus()) m_size->setText(compactNumber(m_values.font_size));
  if (!m_opacity->hasFocus()) m_opacity->setText(compactNumber(opacityPercent(m_values.opacity)));
  m_color->setColor(toRgb(m_values.color));
  if (!m_angle->isSliderDown()) m_angle->setValue(int(std::lround(m_values.angle)));
  m_updating = false;
}

void WatermarkEditor::pass() {
  showValues();
  // While the watermark is off, edits only change m_values.
  if (m_enable->isChecked()) m_shell.setWatermark(m_values);
}

void WatermarkEditor::typedNumber(bool isSize, const QString& text) {
  EditorMessage* note = isSize ? m_sizeNote : m_opacityNote;
  // A blank field counts as 0, which validation may then raise; a non-number restores the last
  // value with no message.
  const auto parsed = text.trimmed().isEmpty() ? std::optional<double>(0) : parseNumberEntry(text);
  if (!parsed) {
    // The field takes numbers only: the last value comes back.
    (isSize ? m_size : m_opacity)->setText(compactNumber(isSize ? m_values.font_size : opacityPercent(m_values.opacity)));
    return;
  }
  // The field's own unit: points, or percent for the opacity.
  const double held = isSize ? document::validateFontSize(*parsed, document::MIN_WATERMARK_FONT_SIZE,
                                                          document::MAX_WATERMARK_FONT_SIZE)
                             : document::validateOpacity(*parsed / 100) * 100;
  // The tolerance absorbs the /100 and *100 round trip: 0.3 * 100 gives 30.000000000000004, which
  // an exact test would report as clamped.
  if (std::abs(held - *parsed) > 1e-9) {
    const QString value = compactNumber(held);
    // A clamp is a note, not an error; pastedNumber sets the validation role for errors.
    note->setProperty("role", QStringLiteral("note"));
    repolish(note);
    // A size goes in {{value}} with its unit, isolated; {{unit}} stays empty.
    const QString shown = quantity(isSize ? QStringLiteral("units.points") : QStringLiteral("units.percent"), value, &m_i18n);
    note->showMessage(m_i18n.t(QStringLiteral("validation.valueClampedTo"),
                               {{QStringLiteral("value"), shown}, {QStringLiteral("unit"), QString()}}),
                      FIELD_MESSAGE_MS);
  } else {
    note->dismiss();
  }
  if (isSize) m_values.font_size = held;
  else m_values.opacity = held / 100;
  pass();
}

void WatermarkEditor::pastedNumber(bool isSize, const QString& text) {
  if (text.trimmed().isEmpty()) return;
  if (!parseNumberEntry(text)) {
    EditorMessage* note = isSize ? m_sizeNote : m_opacityNote;
    note->setProperty("role", QStringLiteral("validation"));
    repolish(note);
    // A duration of 0 keeps the error while the field has focus; leaving the field starts its
    // countdown.
    note->showMessage(m_i18n.t(isSize ? QStringLiteral("validation.fontSizeMustBeNumber")
                                      : QStringLiteral("validation.opacityMustBeNumber")),
                      0);
    // If the field has already lost focus, the countdown starts here.
    if (!(isSize ? m_size : m_opacity)->hasFocus()) note->startCountdown(FIELD_MESSAGE_MS);
    return;
  }
  (isSize ? m_size : m_opacity)->setText(text.trimmed());
  typedNumber(isSize, text);
}

// The fields stop reporting to an editor that is being destroyed (closing takes their focus).
WatermarkEditor::~WatermarkEditor() {
  for (NumberField* field : {m_size, m_opacity}) field->disconnect(this);
}

}  // namespace linewright::ui
