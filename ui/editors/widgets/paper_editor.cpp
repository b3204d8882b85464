/*
 * Builds the paper settings column: boxes for page size, ruling kind and line style, sliders for
 * line weight and margin-rule distance, a margin-rule check box and two colour pickers. Page size
 * goes to the shell through setPageSize. Every other control goes through changeRuling, which
 * copies the document's current ruling, edits one field and passes the whole ruling to setRuling.
 * The shell's documentChanged signal drives refresh, which sets the controls from the document.
 * retranslate fills the texts and then calls refresh, so the constructor ends with the controls
 * showing the document.
 */
#include "ui/editors/widgets/paper_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "ui/canvas/canvas_geometry.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// How long, in ms, the clamping note stays under the page size box after setPageSize reports a
// count above zero.
constexpr int PAGE_SIZE_NOTE_MS = 6000;

// Catalogue keys of the choices, in the order of the boxes.
constexpr const char* SIZE_KEYS[] = {"paper.sizes.a4", "paper.sizes.letter", "paper.sizes.legal", "paper.sizes.a5",
                                     "paper.sizes.b5"};
// Entry i must stand for engine::RULING_KINDS[i]: the activated handler indexes that array with
// the box index, and refresh selects the box by the enum's int value.
constexpr const char* KIND_KEYS[] = {"paper.rulings.lines", "paper.rulings.dots", "paper.rulings.squares",
                                     "paper.rulings.handwriting"};
// Same order rule as above, against engine::LINE_STYLES.
constexpr const char* STYLE_KEYS[] = {"paper.styles.solid", "paper.styles.dashed", "paper.styles.dotted"};

// The label is the control's buddy, so its mnemonic moves focus to that control; its text comes
// later from retranslate or refresh.
QLabel* fieldLabel(QWidget* parent, QWidget* buddy) {
  auto* label = new QLabel(parent);
  label->setProperty("role", QStringLiteral("settingsLabel"));
  label->setWordWrap(true);
  label->setBuddy(buddy);
  return label;
}

// Brackets each pointer drag between setControlGesture(true) and setControlGesture(false) on the
// shell. The shell is the connection context, so these connections end with the shell. The
// direction is forced left-to-right so the value still grows rightward in a right-to-left
// interface.
QSlider* gestureSlider(Shell& shell, QWidget* parent, int min, int max, const QString& name) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  QObject::connect(s, &QSlider::sliderPressed, &shell, [&shell] { shell.setControlGesture(true); });
  QObject::connect(s, &QSlider::sliderReleased, &shell, [&shell] { shell.setControlGesture(false); });
  s->setObjectName(name);
  s->setRange(min, max);
  s->setLayoutDirection(Qt::LeftToRight);
  return s;
}

Rgb toRgb(const engine::RulingColor& c) { return {c.r, c.g, c.b}; }
// Each channel is clamped to 0..255 before narrowing, so 300 becomes 255 and -4 becomes 0 rather
// than wrapping.
engine::RulingColor fromRgb(const Rgb& c) {
  auto byte = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
  return {byte(c[0]), byte(c[1]), byte(c[2])};
}

// Two decimals: 0.25 shows as "0.25" and 1.5 as "1.50".
QString weightText(double pt) { return QString::number(pt, 'f', 2); }

}  // namespace

PaperEditor::PaperEditor(Shell& shell, I18n& i18n, QWidget* parent) : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("paperEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(1));

  m_size = new QComboBox(this);
  m_size->setObjectName(QStringLiteral("pageSizeBox"));
  // Items start blank and retranslate gives them their texts; the loop only fixes how many entries
  // exist.
  for (std::size_t i = 0; i < std::size(SIZE_KEYS); ++i) m_size->addItem(QString());
  m_sizeLabel = fieldLabel(this, m_size);
  m_sizeNote = new EditorMessage(QStringLiteral("note"), this);
  column->addWidget(m_sizeLabel);
  column->addWidget(m_size);
  column->addWidget(m_sizeNote);
  connect(m_size, &QComboBox::activated, this, [this](int index) {
    // Any index outside PAGE_SIZES, including -1, is dropped.
    if (index < 0 || index >= int(engine::PAGE_SIZES.size())) return;
    if (m_shell.setPageSize(engine::PAGE_SIZES[std::size_t(index)]) > 0)
      m_sizeNote->showMessage(positionClampedMessage(m_i18n, m_shell.positionBounds()), PAGE_SIZE_NOTE_MS);
  });

  column->addSpacing(measures::spacing(2));
  m_kind = new QComboBox(this);
  m_kind->setObjectName(QStringLiteral("rulingBox"));
  for (std::size_t i = 0; i < std::size(KIND_KEYS); ++i) m_kind->addItem(QString());
  m_kindLabel = fieldLabel(this, m_kind);
  column->addWidget(m_kindLabel);
  column->addWidget(m_kind);
  connect(m_kind, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= int(engine::RULING_KINDS.size())) return;
    changeRuling([&](engine::Ruling& r) { r.kind = engine::RULING_KINDS[std::size_t(index)]; });
  });

  m_style = new QComboBox(this);
  m_style->setObjectName(QStringLiteral("lineStyleBox"));
  for (std::size_t i = 0; i < std::size(STYLE_KEYS); ++i) m_style->addItem(QString());
  m_styleLabel = fieldLabel(this, m_style);
  column->addWidget(m_styleLabel);
  column->addWidget(m_style);
  connect(m_style, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= int(engine::LINE_STYLES.size())) return;
    changeRuling([&](engine::Ruling& r) { r.style = engine::LINE_STYLES[std::size_t(index)]; });
  });

  // The slider works in hundredths of a point, so the integer slider steps 0.05 pt (single step)
  // and 0.25 pt (page step). For example, a value of 75 is stored as 0.75 pt.
  m_weight = gestureSlider(m_shell, this, int(engine::MIN_LINE_WEIGHT_PT * 100), int(engine::MAX_LINE_WEIGHT_PT * 100),
                           QStringLiteral("lineWeightSlider"));
  m_weight->setSingleStep(5);
  m_weight->setPageStep(25);
  m_weightLabel = fieldLabel(this, m_weight);
  column->addWidget(m_weightLabel);
  column->addWidget(m_weight);
  connect(m_weight, &QSlider::valueChanged, this,
          [this](int hundredths) { changeRuling([&](engine::Ruling& r) { r.weight = hundredths / 100.0; }); });

  m_color = new ColorPicker(ColorKind::None, this);
  m_color->setObjectName(QStringLiteral("lineColorPicker"));
  column->addWidget(m_color);
  connect(m_color, &ColorPicker::colorChosen, this,
          [this](const Rgb& rgb) { changeRuling([&](engine::Ruling& r) { r.color = fromRgb(rgb); }); });

  column->addSpacing(measures::spacing(2));
  m_marginRule = new QCheckBox(this);
  m_marginRule->setObjectName(QStringLiteral("marginRuleBox"));
  column->addWidget(m_marginRule);
  connect(m_marginRule, &QCheckBox::toggled, this,
          [this](bool on) { changeRuling([&](engine::Ruling& r) { r.marginRule.enabled = on; }); });
  // The 0..100 range is only a start; refresh resets it to the content width.
  m_distance = gestureSlider(m_shell, this, 0, 100, QStringLiteral("marginRuleDistanceSlider"));
  m_distance->setPageStep(5);
  m_distanceLabel = fieldLabel(this, m_distance);
  column->addWidget(m_distanceLabel);
  column->addWidget(m_distance);
  connect(m_distance, &QSlider::valueChanged, this,
          [this](int mm) { changeRuling([&](engine::Ruling& r) { r.marginRule.distance = mm; }); });
  m_marginColor = new ColorPicker(ColorKind::None, this);
  m_marginColor->setObjectName(QStringLiteral("marginRuleColorPicker"));
  column->addWidget(m_marginColor);
  connect(m_marginColor, &ColorPicker::colorChosen, this,
          [this](const Rgb& rgb) { changeRuling([&](engine::Ruling& r) { r.marginRule.color = fromRgb(rgb); }); });

  connect(&m_shell, &Shell::documentChanged, this, &PaperEditor::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &PaperEditor::retranslate);
  retranslate();
}

template <typename Change>
void PaperEditor::changeRuling(Change change) {
  engine::Ruling ruling = m_shell.document().settings.ruling;
  change(ruling);
  m_shell.setRuling(ruling);
}

QString PaperEditor::pageSizeNote() const { return m_sizeNote->isShown() ? m_sizeNote->text() : QString(); }

void PaperEditor::retranslate() {
  auto t = [this](const char* key) { return m_i18n.t(QString::fromLatin1(key)); };
  // Indexing the key arrays by the box counts is safe because the constructor created one item per
  // key.
  for (int i = 0; i < m_size->count(); ++i) m_size->setItemText(i, t(SIZE_KEYS[i]));
  for (int i = 0; i < m_kind->count(); ++i) m_kind->setItemText(i, t(KIND_KEYS[i]));
  for (int i = 0; i < m_style->count(); ++i) m_style->setItemText(i, t(STYLE_KEYS[i]));
  m_sizeLabel->setText(t("paper.pageSize"));
  m_kindLabel->setText(t("paper.ruling"));
  m_styleLabel->setText(t("paper.lineStyle"));
  m_color->setLabel(t("paper.lineColor"));
  m_marginRule->setText(t("paper.marginRule"));
  m_marginColor->setLabel(t("paper.marginRuleColor"));
  m_size->setAccessibleName(m_sizeLabel->text());
  m_kind->setAccessibleName(m_kindLabel->text());
  m_style->setAccessibleName(m_styleLabel->text());
  // Needed here because the weight and distance labels carry values and are only formatted in
  // refresh.
  refresh();
}

void PaperEditor::refresh() {
  const document::TemplateSettings& settings = m_shell.document().settings;
  const engine::Ruling& r = settings.ruling;
  // Without these blockers, setting values would fire valueChanged and toggled, and changeRuling
  // would write the ruling back from inside documentChanged.
  const QSignalBlocker b1(m_size), b2(m_kind), b3(m_style), b4(m_weight), b5(m_marginRule), b6(m_distance);
  m_size->setCurrentIndex(int(settings.pageSize));
  m_kind->setCurrentIndex(int(r.kind));
  m_style->setCurrentIndex(int(r.style));
  // Rounds to hundredths: a weight of 0.754 puts the slider at 75.
  m_weight->setValue(int(std::lround(r.weight * 100)));
  m_weightLabel->setText(m_i18n.t(QStringLiteral("paper.lineWeight"), {{QStringLiteral("weight"), weightText(r.weight)}}));
  m_weight->setAccessibleName(m_weightLabel->text());
  m_color->setColor(toRgb(r.color));
  m_marginRule->setChecked(r.marginRule.enabled);
  // The distance range follows the content width in whole mm: a maxX of 203.9 gives 0..203, and a
  // negative width gives 0..0. setRange runs before setValue so a distance beyond the old range is
  // not cut to it.
  const int width = int(std::floor(document::positionBounds(settings).maxX));
  m_distance->setRange(0, std::max(0, width));
  // A non-finite stored distance shows as 0.
  m_distance->setValue(int(std::lround(std::isfinite(r.marginRule.distance) ? r.marginRule.distance : 0)));
  // The label reads the slider's value after the range has clamped it, so it matches the thumb.
  m_distanceLabel->setText(m_i18n.t(QStringLiteral("paper.marginRuleDistance"),
                                    {{QStringLiteral("value"), QString::number(m_distance->value())}}));
  m_distance->setAccessibleName(m_distanceLabel->text());
  m_marginColor->setColor(toRgb(r.marginRule.color));
  // The style applies to lines, not to dots; the margin rule's controls only while it is on.
  m_style->setEnabled(r.kind != engine::RulingKind::DotGrid);
  for (QWidget* w : {static_cast<QWidget*>(m_distanceLabel), static_cast<QWidget*>(m_distance),
                     static_cast<QWidget*>(m_marginColor)})
    w->setVisible(r.marginRule.enabled);
}

}  // namespace linewright::ui
