/*
 * Lets the user pick a colour from preset swatches, the system chooser or a typed hex value, with
 * an error line, a contrast note and a bar showing the current colour. Every user path ends in
 * choose, which sets the colour, clears any error, refreshes and emits colorChosen. setColor
 * changes the colour from outside without emitting anything. refresh is the one place that brings
 * the hex text, swatch marks, style sheets and contrast note in line with m_color. The chooser
 * hook is static, so a test chooser replaces the dialog for every picker.
 */
#include "ui/editors/widgets/color_picker.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/editors/widgets/editor_controls.h"
#include "ui/i18n/i18n.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// This is a function-local static shared by all pickers. It is empty until a test sets it, and
// while it is empty the system dialog is used.
ColorPicker::Chooser& chooserHook() {
  static ColorPicker::Chooser hook;
  return hook;
}

// When rgbToHex fails, the field and the previews show "#000000".
QString hexOf(const Rgb& c) {
  const auto hex = rgbToHex(c);
  return hex.ok() ? QString::fromStdString(hex.value()) : QStringLiteral("#000000");
}

std::optional<QString> systemChooser(const Rgb& current, QWidget* parent) {
  // A cancelled dialog gives an invalid QColor and so no answer. A choice comes back as "#rrggbb"
  // and is parsed like any other chooser result.
  const QColor chosen = QColorDialog::getColor(QColor(current[0], current[1], current[2]), parent);
  if (!chosen.isValid()) return std::nullopt;
  return chosen.name(QColor::HexRgb);
}

}  // namespace

// The hook applies to every picker; passing an empty Chooser brings back the system dialog.
void ColorPicker::setChooserForTesting(Chooser chooser) { chooserHook() = std::move(chooser); }

ColorPicker::ColorPicker(ColorKind kind, QWidget* parent, std::vector<NamedColor> presets)
    : QWidget(parent), m_kind(kind), m_presets(std::move(presets)) {
  // Only an empty list falls back to the built-in presets, so a caller's own list is kept as
  // given.
  if (m_presets.empty()) {
    const auto source = kind == ColorKind::Background ? BACKGROUND_COLOR_PRESETS() : PRESET_COLORS();
    m_presets.assign(source.begin(), source.end());
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));
  m_title = settingsLabel(this);
  column->addWidget(m_title);

  auto* grid = new QGridLayout();
  grid->setSpacing(measures::spacing(1));
  // The swatches fill a grid five to a row. For example, swatch 7 goes to row 1, column 2. Each
  // has a numbered object name that can be found by name.
  for (std::size_t i = 0; i < m_presets.size(); ++i) {
    const NamedColor& preset = m_presets[i];
    auto* swatch = new QPushButton(this);
    swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
    swatch->setProperty("role", QStringLiteral("swatch"));
    swatch->setMinimumHeight(measures::MIN_TOUCH_TARGET);
    swatch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    swatch->setMinimumWidth(24);
    swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(QString::fromLatin1(preset.hex)));
    // The preset colour is captured by value, so a click chooses it and emits it even if it is
    // already current.
    connect(swatch, &QPushButton::clicked, this, [this, rgb = preset.rgb] { choose(rgb); });
    grid->addWidget(swatch, int(i / 5), int(i % 5));
    m_swatches.push_back(swatch);
  }
  column->addLayout(grid);

  auto* wheelRow = new QHBoxLayout();
  m_wheelLabel = new QLabel(this);
  m_wheel = new QPushButton(this);
  m_wheel->setObjectName(QStringLiteral("colorWheel"));
  m_wheel->setProperty("role", QStringLiteral("swatch"));
  m_wheel->setMinimumSize(measures::MIN_TOUCH_TARGET, measures::MIN_TOUCH_TARGET * 2 / 3);
  m_wheel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(m_wheel, &QPushButton::clicked, this, &ColorPicker::openChooser);
  wheelRow->addWidget(m_wheelLabel);
  wheelRow->addWidget(m_wheel, 1);
  column->addLayout(wheelRow);

  auto* hexRow = new QHBoxLayout();
  m_hexLabel = new QLabel(this);
  m_hex = new QLineEdit(this);
  m_hex->setObjectName(QStringLiteral("hexField"));
  m_hex->setPlaceholderText(QStringLiteral("#RRGGBB"));
  m_hex->setMaxLength(16);
  // Hex text reads left to right even when the interface is laid out right to left.
  m_hex->setLayoutDirection(Qt::LeftToRight);
  m_hexLabel->setBuddy(m_hex);
  connect(m_hex, &QLineEdit::editingFinished, this, &ColorPicker::commitHex);
  // Typing hides an old error at once, while checking waits for editingFinished.
  connect(m_hex, &QLineEdit::textEdited, this, [this] { showError(QString()); });
  hexRow->addWidget(m_hexLabel);
  hexRow->addWidget(m_hex, 1);
  column->addLayout(hexRow);

  m_error = new QLabel(this);
  m_error->setProperty("role", QStringLiteral("validation"));
  m_error->setObjectName(QStringLiteral("colorError"));
  m_error->hide();
  column->addWidget(m_error);

  m_contrast = new QLabel(this);
  m_contrast->setObjectName(QStringLiteral("contrastNote"));
  m_contrast->setProperty("role", QStringLiteral("contrastNote"));
  m_contrast->setWordWrap(true);
  m_contrast->hide();
  column->addWidget(m_contrast);

  m_bar = new QWidget(this);
  m_bar->setObjectName(QStringLiteral("colorBar"));
  m_bar->setFixedHeight(measures::spacing(6));
  m_bar->setAttribute(Qt::WA_StyledBackground);
  m_bar->setProperty("role", QStringLiteral("colorBar"));
  column->addWidget(m_bar);
  // Runs only after every child exists, because it touches them all and ends in refresh.
  retranslate();
  if (I18n* texts = i18n()) connect(texts, &I18n::languageChanged, this, &ColorPicker::retranslate);
}

// Swatch names come from the catalogue, with the preset's own name as fallback. The "selected"
// description is rebuilt from each swatch's "marked" property. setLabel reapplies the stored label
// so its accessible texts change language too.
void ColorPicker::retranslate() {
  m_wheelLabel->setText(lookUp(QStringLiteral("colorPicker.colorWheel")));
  m_hexLabel->setText(lookUp(QStringLiteral("colorPicker.hex")));
  for (std::size_t i = 0; i < m_swatches.size(); ++i) {
    const QString name = lookUp(QString::fromStdString(colorNameKey(m_presets[i].name)), {},
                                QString::fromLatin1(m_presets[i].name));
    m_swatches[i]->setToolTip(name);
    m_swatches[i]->setAccessibleName(lookUp(QStringLiteral("colorPicker.selectColor"), {{QStringLiteral("color"), name}}));
    m_swatches[i]->setAccessibleDescription(
        m_swatches[i]->property("marked").toBool() ? lookUp(QStringLiteral("colorPicker.selected")) : QString());
  }
  setLabel(m_label);
  refresh();
}

void ColorPicker::setLabel(const QString& label) {
  m_label = label;
  m_title->setText(label);
  const TextValues values{{QStringLiteral("label"), label}};
  m_wheel->setAccessibleName(lookUp(QStringLiteral("colorPicker.colorWheelAria"), values));
  m_hex->setAccessibleName(lookUp(QStringLiteral("colorPicker.hexAria"), values));
  m_bar->setAccessibleName(lookUp(QStringLiteral("colorPicker.previewAria"), values));
}

void ColorPicker::setColor(const Rgb& color) {
  // Only a real change clears the error; setting the same colour leaves a shown error in place but
  // still refreshes.
  if (color != m_color) {
    m_color = color;
    showError(QString());
  }
  refresh();
}

void ColorPicker::setContrastBackground(std::optional<Rgb> background) {
  m_background = background;
  refresh();
}

QPushButton* ColorPicker::swatch(int index) const {
  return index >= 0 && index < int(m_swatches.size()) ? m_swatches[std::size_t(index)] : nullptr;
}

// The first preset equal to the colour wins, so with duplicate presets only the first is marked. A
// custom colour gives -1.
int ColorPicker::markedSwatch() const {
  for (std::size_t i = 0; i < m_presets.size(); ++i) {
    if (m_presets[i].rgb == m_color) return int(i);
  }
  return -1;
}

QString ColorPicker::errorText() const { return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString(); }
QString ColorPicker::contrastNote() const { return m_contrast->isHidden() ? QString() : m_contrast->text(); }

// Emits even when the colour is unchanged, so the owner hears every explicit pick.
void ColorPicker::choose(const Rgb& color) {
  m_color = color;
  showError(QString());
  refresh();
  emit colorChosen(color);
}

void ColorPicker::commitHex() {
  const QString text = m_hex->text().trimmed();
  if (text.isEmpty()) {
    refresh();  // the current colour comes back
    return;
  }
  // On a parse failure the typed text stays in the field, because refresh is not called, and the
  // colour is unchanged.
  const auto rgb = parseHexField(text.toStdString());
  if (!rgb) {
    showError(lookUp(QStringLiteral("colorPicker.invalidHexFormat")));
    return;
  }
  choose(*rgb);
}

void ColorPicker::openChooser() {
  const Chooser& hook = chooserHook();
  // A test hook, when set, is used instead of the dialog.
  const std::optional<QString> chosen = hook ? hook(m_color, this) : systemChooser(m_color, this);
  if (!chosen) return;
  const auto rgb = hexToRgb(chosen->toStdString());
  if (!rgb.ok()) {
    showError(lookUp(QStringLiteral("colorPicker.invalidHexColorFormat")));
    return;
  }
  // Every component must lie in 0..255 before the colour is taken, so colorChosen only ever
  // carries integers in that range.
  for (int c : rgb.value()) {
    if (c < 0 || c > 255) {
      showError(lookUp(QStringLiteral("colorPicker.invalidColorValue")));
      return;
    }
  }
  choose(rgb.value());
}

void ColorPicker::showError(const QString& text) {
  m_error->setText(text);
  m_error->setAccessibleName(text);
  // An empty text hides the label, so showError(QString()) is how errors are cleared.
  m_error->setVisible(!text.isEmpty());
}

void ColorPicker::refresh() {
  const QString hex = hexOf(m_color);
  // While the user is typing with an error shown, their text is kept to be corrected; otherwise
  // the field shows the current colour.
  if (!m_hex->hasFocus() || m_error->text().isEmpty()) m_hex->setText(hex);
  const int marked = markedSwatch();
  for (std::size_t i = 0; i < m_swatches.size(); ++i) {
    const bool on = int(i) == marked;
    // Only swatches whose mark changes are repolished, since style sheets read the "marked"
    // property only after a repolish.
    if (m_swatches[i]->property("marked").toBool() != on) {
      m_swatches[i]->setProperty("marked", on);
      m_swatches[i]->setAccessibleDescription(on ? lookUp(QStringLiteral("colorPicker.selected")) : QString());
      repolish(m_swatches[i]);
    }
  }
  // Style sheets are costly to apply: only when the colour shown changes.
  if (hex != m_shownHex) {
    m_shownHex = hex;
    m_wheel->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(hex));
    m_bar->setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(hex));
    m_wheel->setToolTip(hex);
  }
  // Only text and foreground pickers have a contrast note; for the others it stays hidden from
  // construction. With no background set, the contrast is measured against white.
  if (m_kind == ColorKind::Text || m_kind == ColorKind::Foreground) {
    const double ratio = getContrastRatio(m_color, m_background.value_or(Rgb{255, 255, 255}));
    const auto note = getContrastNoteText(ratio);
    // The note's catalogue key and ratio text come from getContrastNoteText; when there is no
    // note, the label is emptied and hidden.
    m_contrast->setText(note ? lookUp(QString::fromStdString(note->key), {{QStringLiteral("ratio"), QString::fromStdString(note->ratio)}})
                             : QString());
    m_contrast->setAccessibleName(m_contrast->text());
    m_contrast->setVisible(note.has_value());
  }
}

}  // namespace linewright::ui
