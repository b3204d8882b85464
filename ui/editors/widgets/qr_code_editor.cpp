/*
 * Builds the QR code side panel and keeps it in step with the shell's document and selection.
 * refresh takes the selected code's options into m_options, or defaults when a selection ends.
 * showOptions then writes m_options into every control under the m_updating flag, so the slider
 * handlers ignore the values it sets. Each user edit of an option goes through change, which
 * stores the options, passes them to handleQROptionsChange, shows them again and updates the
 * preview. Typed data first passes the length rule in onDataEdited. Position edits skip change and
 * go to handleUpdateQRPosition.
 */
#include "ui/editors/widgets/qr_code_editor.h"

#include "src/geometry/print_geometry.h"
#include "ui/editors/widgets/position_input.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "document/validation.h"
#include "ui/editors/color_rules.h"
#include "ui/editors/preset_links.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/qr_logo_section.h"
#include "ui/editors/widgets/qr_preview_panel.h"
#include "ui/editors/widgets/wrapping_button.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// Converts engine names and labels into Qt strings for the lists and labels.
QString q(const std::string& s) { return QString::fromStdString(s); }
// A choice by the name the lists carry as their item data.
QString q(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

// The page step is five single steps, so the size slider (step 10) pages by 50.
QSlider* slider(QWidget* parent, Shell& shell, int min, int max, int step, const QString& name) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setPageStep(step * 5);
  s->setLayoutDirection(Qt::LeftToRight);
  // A whole pointer drag is one undo step.
  QObject::connect(s, &QSlider::sliderPressed, &shell, [&shell] { shell.setControlGesture(true); });
  QObject::connect(s, &QSlider::sliderReleased, &shell, [&shell] { shell.setControlGesture(false); });
  return s;
}

// The button is checkable but not auto-exclusive: showOptions sets both buttons from the colour
// mode, which also re-checks a clicked active button.
QToolButton* choice(QWidget* parent, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setProperty("role", QStringLiteral("choice"));
  b->setCheckable(true);
  b->setAutoExclusive(false);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

// Each item carries its translated caption and its untranslated value as data. The selection is
// kept by data, not index, so a language switch keeps the choice. With no previous match (or an
// empty list), findData gives -1 and the first entry is chosen. Signals are blocked during the
// refill.
void fillList(QComboBox* list, std::initializer_list<std::pair<const char*, const char*>> entries, I18n& i18n) {
  const QString current = list->currentData().toString();
  const QSignalBlocker block(list);
  list->clear();
  for (const auto& [value, key] : entries) list->addItem(i18n.t(QString::fromLatin1(key)), QString::fromLatin1(value));
  list->setCurrentIndex(std::max(0, list->findData(current)));
}

// An unknown value selects the first entry (findData gives -1, held at 0); signals are blocked so
// nothing reacts.
void selectData(QComboBox* list, const QString& value) {
  const QSignalBlocker block(list);
  list->setCurrentIndex(std::max(0, list->findData(value)));
}

}  // namespace

// m_options starts at the editor defaults, so the form has values before any code is selected.
QRCodeEditor::QRCodeEditor(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n), m_options(document::defaultEditorQROptions()) {
  setObjectName(QStringLiteral("qrCodeEditor"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_noCodes = new QLabel(this);
  m_noCodes->setProperty("role", QStringLiteral("note"));
  m_noCodes->setWordWrap(true);
  outer->addWidget(m_noCodes);
  m_form = new QWidget(this);
  outer->addWidget(m_form);
  outer->addStretch(1);
  auto* column = new QVBoxLayout(m_form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));
  // The call order fixes the panel's top-to-bottom order.
  buildForm(column);
  buildColours(column);
  buildLists(column);
  m_logo = new QrLogoSection(m_shell, m_i18n, m_form);
  column->addWidget(m_logo);
  // Logo edits are option changes like any other and go through change.
  connect(m_logo, &QrLogoSection::changed, this, &QRCodeEditor::change);
  m_preview = new QrPreviewPanel(m_shell, m_i18n, m_form);
  column->addWidget(m_preview);
  connect(m_preview, &QrPreviewPanel::renderStarted, this, &QRCodeEditor::renderStarted);
  connect(m_preview, &QrPreviewPanel::renderFinished, this, &QRCodeEditor::renderFinished);
  connect(m_preview, &QrPreviewPanel::verdictShown, this, &QRCodeEditor::verdictShown);

  connect(&m_shell, &Shell::documentChanged, this, &QRCodeEditor::refresh);
  // Both signals refresh the form, since a new selection means other options to show even when the
  // document has not changed.
  connect(&m_shell, &Shell::selectionChanged, this, &QRCodeEditor::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &QRCodeEditor::retranslate);
  retranslate();
}

QRCodeEditor::~QRCodeEditor() = default;

void QRCodeEditor::uploadLogoFile(const QString& path) { m_logo->uploadLogoFile(path); }

void QRCodeEditor::buildForm(QVBoxLayout* column) {
  m_selectorLabel = settingsLabel(m_form);
  m_selector = narrowComboBox(m_form, QStringLiteral("qrSelector"));
  m_selectorLabel->setBuddy(m_selector);
  m_editing = new QLabel(m_form);
  m_editing->setProperty("role", QStringLiteral("note"));
  m_editing->setWordWrap(true);
  column->addWidget(m_selectorLabel);
  column->addWidget(m_selector);
  column->addWidget(m_editing);
  // The index is checked against the current count before selectQR; the form itself then follows
  // through selectionChanged and refresh.
  connect(m_selector, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < int(m_shell.document().qrCodeElements.size())) m_shell.selectQR(index);
  });

  m_dataLabel = settingsLabel(m_form);
  column->addWidget(m_dataLabel);
  m_quickToggle = new WrappingToolButton(m_form);
  m_quickToggle->setObjectName(QStringLiteral("quickInsertToggle"));
  m_quickToggle->setCheckable(true);
  m_quickToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setWrappingSizePolicy(m_quickToggle, QSizePolicy::Ignored);
  m_quickToggle->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 2px;"));
  m_quickBody = new QWidget(m_form);
  m_quickBody->setObjectName(QStringLiteral("quickInsertBody"));
  m_quickLayout = new QVBoxLayout(m_quickBody);
  m_quickLayout->setContentsMargins(measures::spacing(2), 0, 0, 0);
  m_quickLayout->setSpacing(measures::spacing(1));
  m_quickBody->hide();
  column->addWidget(m_quickToggle);
  column->addWidget(m_quickBody);
  connect(m_quickToggle, &QToolButton::toggled, this, [this](bool open) {
    m_quickBody->setVisible(open);
    // Points down when open; when closed, points toward the end of the reading direction.
    m_quickToggle->setArrowType(open ? Qt::DownArrow : (layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow));
  });

  m_data = new QLineEdit(m_form);
  m_data->setObjectName(QStringLiteral("qrData"));
  m_dataLabel->setBuddy(m_data);
  column->addWidget(m_data);
  // textEdited fires only for the user's edits, not for setText, so showOptions syncing the field
  // never re-enters onDataEdited.
  connect(m_data, &QLineEdit::textEdited, this, &QRCodeEditor::onDataEdited);
  // Leaving the field ends its run of typing (one undo step per run).
  connect(m_data, &QLineEdit::editingFinished, &m_shell, &Shell::endTyping);
  auto* lengthRow = new QHBoxLayout();
  lengthRow->setSpacing(4);
  m_length = new LiveText(QStringLiteral("note"), m_form);
  m_length->setObjectName(QStringLiteral("qrDataLength"));
  m_lengthSuffix = new QLabel(m_form);
  m_lengthSuffix->setObjectName(QStringLiteral("qrDataApproaching"));
  m_lengthSuffix->setProperty("role", QStringLiteral("warningText"));
  lengthRow->addWidget(m_length, 1);
  lengthRow->addWidget(m_lengthSuffix);
  column->addLayout(lengthRow);
  m_truncation = new EditorMessage(QStringLiteral("validation"), m_form);
  m_truncation->setObjectName(QStringLiteral("qrTruncation"));
  column->addWidget(m_truncation);

  m_sizeLabel = settingsLabel(m_form);
  m_size = slider(m_form, m_shell, int(document::MIN_QR_SIZE_PX), int(document::MAX_QR_SIZE_PX), 10,
                  QStringLiteral("qrSize"));
  m_sizeLabel->setBuddy(m_size);
  column->addWidget(m_sizeLabel);
  column->addWidget(m_size);
  // Values snap to multiples of 10: 247 is set to 250, and the handler runs again with 250, so an
  // unsnapped size never reaches change. m_updating makes the handler ignore showOptions' own
  // setValue.
  connect(m_size, &QSlider::valueChanged, this, [this](int v) {
    if (m_updating) return;
    const int snapped = int(std::lround(v / 10.0)) * 10;
    if (snapped != v) {
      m_size->setValue(snapped);  // steps of 10: comes back here with the snapped value
      return;
    }
    // A size that acceptedQrSize rejects, or one equal to the current size, changes nothing.
    const auto size = acceptedQrSize(snapped);
    if (!size || *size == m_options.size) return;
    document::QROptions next = m_options;
    next.size = *size;
    change(next);
  });

  // Where the code stands, in page coordinates like the text and image editors.
  m_position = new PositionInput(m_form);
  m_position->setObjectName(QStringLiteral("qrPosition"));
  column->addWidget(m_position);
  // Only acts while a QR code is selected; the clamped flag is not used here.
  connect(m_position, &PositionInput::positionChanged, this, [this](const document::Position& p, bool) {
    const Selection s = m_shell.selection();
    if (s.kind == ElementKind::Qr) m_shell.handleUpdateQRPosition(s.index, p.x, p.y);
  });
}

void QRCodeEditor::buildColours(QVBoxLayout* column) {
  m_styleLabel = settingsLabel(m_form);
  auto* group = new QWidget(m_form);
  group->setProperty("role", QStringLiteral("choiceGroup"));
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(2, 2, 2, 2);
  m_solid = choice(group, QStringLiteral("colorSolid"));
  m_gradient = choice(group, QStringLiteral("colorGradient"));
  // Side by side; one above the other where the two captions do not fit across.
  row->addWidget(new PairRow(m_solid, m_gradient, true, group, 2));
  column->addWidget(m_styleLabel);
  column->addWidget(group);
  for (QToolButton* b : {m_solid, m_gradient}) {
    const document::ColorMode mode = b == m_solid ? document::ColorMode::Solid : document::ColorMode::Gradient;
    // Clicking the active mode changes nothing but showOptions, which checks the button again
    // after the click unchecked it.
    connect(b, &QToolButton::clicked, this, [this, mode] {
      if (mode == m_options.colorMode) {
        showOptions();  // the active mode: nothing changes
        return;
      }
      change(withColorMode(m_options, mode));
    });
  }

  m_foreground = new ColorPicker(ColorKind::Foreground, m_form);
  m_foreground->setObjectName(QStringLiteral("qrForeground"));
  column->addWidget(m_foreground);
  connect(m_foreground, &ColorPicker::colorChosen, this, [this](const Rgb& c) {
    document::QROptions next = m_options;
    next.foregroundColor = toColor(c);
    change(next);
  });
  m_gradientStart = new ColorPicker(ColorKind::None, m_form);
  m_gradientStart->setObjectName(QStringLiteral("qrGradientStart"));
  m_gradientEnd = new ColorPicker(ColorKind::None, m_form);
  m_gradientEnd->setObjectName(QStringLiteral("qrGradientEnd"));
  column->addWidget(m_gradientStart);
  column->addWidget(m_gradientEnd);
  // Edits start from the gradient the pickers show (shownGradient) and store it back whole, so the
  // untouched colours and direction keep their shown values. Outside gradient mode every gradient
  // edit is ignored.
  auto gradientChange = [this](const std::function<void(document::QRGradient&, document::QROptions&)>& edit) {
    if (m_options.colorMode != document::ColorMode::Gradient) return;  // nothing outside gradient mode
    document::QROptions next = m_options;
    document::QRGradient g = shownGradient(next);
    edit(g, next);
    next.gradient = g;
    change(next);
  };
  connect(m_gradientStart, &ColorPicker::colorChosen, this, [gradientChange](const Rgb& c) {
    gradientChange([&](document::QRGradient& g, document::QROptions& o) {
      g.startColor = toColor(c);
      // The start colour is also written as the foreground colour.
      o.foregroundColor = toColor(c);
    });
  });
  connect(m_gradientEnd, &ColorPicker::colorChosen, this, [gradientChange](const Rgb& c) {
    gradientChange([&](document::QRGradient& g, document::QROptions&) { g.endColor = toColor(c); });
  });
  m_directionLabel = settingsLabel(m_form);
  m_direction = narrowComboBox(m_form, QStringLiteral("qrGradientDirection"));
  m_directionLabel->setBuddy(m_direction);
  column->addWidget(m_directionLabel);
  column->addWidget(m_direction);
  // The direction comes from the item's untranslated data; a name the engine does not recognise
  // falls back to DEFAULT_GRADIENT_DIRECTION.
  connect(m_direction, &QComboBox::activated, this, [this, gradientChange](int) {
    const auto direction = engine::gradientDirectionFromName(m_direction->currentData().toString().toStdString());
    gradientChange([&](document::QRGradient& g, document::QROptions&) {
      g.direction = direction.value_or(document::DEFAULT_GRADIENT_DIRECTION);
    });
  });

  m_background = new ColorPicker(ColorKind::Background, m_form);
  m_background->setObjectName(QStringLiteral("qrBackground"));
  column->addWidget(m_background);
  connect(m_background, &ColorPicker::colorChosen, this,
          [this](const Rgb& c) { change(withBackground(m_options, toColor(c))); });

  auto* transparencyRow = new QHBoxLayout();
  m_transparencyLabel = settingsLabel(m_form);
  m_transparencyValue = new QLabel(m_form);
  transparencyRow->addWidget(m_transparencyLabel, 1);
  transparencyRow->addWidget(m_transparencyValue);
  column->addLayout(transparencyRow);
  m_transparency = slider(m_form, m_shell, 0, 100, 1, QStringLiteral("qrTransparency"));
  m_transparencyLabel->setBuddy(m_transparency);
  column->addWidget(m_transparency);
  // Clamps to 0..100 and does nothing when the value is unchanged. An unset transparency does not
  // equal 0, so Opaque on an unset value stores an explicit 0.
  auto setTransparency = [this](double value) {
    document::QROptions next = m_options;
    next.transparency = std::clamp(value, 0.0, 100.0);
    if (next.transparency == m_options.transparency) return;
    change(next);
  };
  connect(m_transparency, &QSlider::valueChanged, this, [this, setTransparency](int v) {
    // Values set by showOptions while m_updating is true are not written back.
    if (!m_updating) setTransparency(v);
  });
  m_opaque = new WrappingPushButton(m_form);
  m_opaque->setObjectName(QStringLiteral("qrOpaque"));
  m_transparent = new WrappingPushButton(m_form);
  m_transparent->setObjectName(QStringLiteral("qrTransparent"));
  for (QPushButton* b : {m_opaque, m_transparent}) {
    b->setProperty("role", QStringLiteral("cancelButton"));
    setWrappingSizePolicy(b, QSizePolicy::Ignored);
    b->setStyleSheet(QStringLiteral("padding: 6px 4px;"));
  }
  column->addWidget(new PairRow(m_opaque, m_transparent, true, m_form));
  // Opaque sets 0 %, Transparent sets 100 %.
  connect(m_opaque, &QPushButton::clicked, this, [setTransparency] { setTransparency(0); });
  connect(m_transparent, &QPushButton::clicked, this, [setTransparency] { setTransparency(100); });
}

void QRCodeEditor::buildLists(QVBoxLayout* column) {
  auto add = [&](QLabel*& label, QComboBox*& list, const QString& name) {
    label = settingsLabel(m_form);
    list = narrowComboBox(m_form, name);
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list);
  };
  add(m_levelLabel, m_level, QStringLiteral("qrLevel"));
  add(m_shapeLabel, m_shape, QStringLiteral("qrShape"));
  add(m_cornerLabel, m_corner, QStringLiteral("qrCornerStyle"));
  connect(m_level, &QComboBox::activated, this, [this](int) {
    document::QROptions next = m_options;
    // The data is not shortened here: the preview shows the length error until the next edit.
    next.errorCorrection = storedLevel(m_level->currentData().toString().toStdString());
    change(next);
  });
  connect(m_shape, &QComboBox::activated, this, [this](int) {
    document::QROptions next = m_options;
    next.shape = storedShape(m_shape->currentData().toString().toStdString());
    change(next);
  });
  connect(m_corner, &QComboBox::activated, this, [this](int) {
    document::QROptions next = m_options;
    next.cornerStyle = storedCornerStyle(m_corner->currentData().toString().toStdString());
    change(next);
  });
}

// Every translated text is set here, and the lists are refilled with fillList so their choices
// survive the language switch.
void QRCodeEditor::retranslate() {
  auto t = [this](const char* key) { return m_i18n.t(QString::fromLatin1(key)); };
  m_noCodes->setText(t("qrEditor.noQRCodesAvailable"));
  m_selectorLabel->setText(t("qrEditor.selectQRCode"));
  m_selector->setAccessibleName(m_selectorLabel->text());
  m_dataLabel->setText(t("qrEditor.urlOrText"));
  m_position->setLabel(t("textEditor.position"));
  m_quickToggle->setText(labelValue(t("qrEditor.quickInsert"), t("qrEditor.presetUrls"), &m_i18n));
  m_quickToggle->setAccessibleName(m_quickToggle->text());
  m_quickToggle->setArrowType(m_quickToggle->isChecked()
                                  ? Qt::DownArrow
                                  : (m_i18n.layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow));
  m_data->setPlaceholderText(t("qrEditor.enterUrlOrText"));
  m_data->setAccessibleName(m_dataLabel->text());
  m_styleLabel->setText(t("qrEditor.colorStyle"));
  m_solid->setText(t("qrEditor.solid"));
  m_gradient->setText(t("qrEditor.gradient"));
  m_foreground->setLabel(t("qrEditor.foregroundColor"));
  m_gradientStart->setLabel(t("qrEditor.gradientStart"));
  m_gradientEnd->setLabel(t("qrEditor.gradientEnd"));
  m_directionLabel->setText(t("qrEditor.gradientDirection"));
  m_direction->setAccessibleName(m_directionLabel->text());
  fillList(m_direction,
           {{"diagonal", "qrEditor.gradientDirectionDiagonal"},
            {"vertical", "qrEditor.gradientDirectionVertical"},
            {"horizontal", "qrEditor.gradientDirectionHorizontal"}},
           m_i18n);
  m_background->setLabel(t("qrEditor.backgroundColor"));
  // These three have no catalogue entry: their English default shows in every language.
  m_transparencyLabel->setText(m_i18n.t(QStringLiteral("qrEditor.transparency")));
  m_transparency->setAccessibleName(m_transparencyLabel->text());
  m_opaque->setText(m_i18n.t(QStringLiteral("qrEditor.opaque")));
  m_transparent->setText(m_i18n.t(QStringLiteral("qrEditor.transparent")));
  m_levelLabel->setText(t("qrEditor.errorCorrection"));
  m_level->setAccessibleName(m_levelLabel->text());
  fillList(m_level,
           {{"L", "qrEditor.errorCorrectionL"}, {"M", "qrEditor.errorCorrectionM"},
            {"Q", "qrEditor.errorCorrectionQ"}, {"H", "qrEditor.errorCorrectionH"}},
           m_i18n);
  m_shapeLabel->setText(t("qrEditor.shape"));
  m_shape->setAccessibleName(m_shapeLabel->text());
  fillList(m_shape,
           {{"square", "qrEditor.shapeSquare"}, {"rounded", "qrEditor.shapeRounded"}, {"dots", "qrEditor.shapeDots"},
            {"circle", "qrEditor.shapeCircle"}, {"diamond", "qrEditor.shapeDiamond"},
            {"squircle", "qrEditor.shapeSquircle"}},
           m_i18n);
  m_cornerLabel->setText(t("qrEditor.cornerStyle"));
  m_corner->setAccessibleName(m_cornerLabel->text());
  fillList(m_corner,
           {{"square", "qrEditor.cornerStyleSquare"}, {"rounded", "qrEditor.cornerStyleRounded"},
            {"diamond", "qrEditor.cornerStyleDiamond"}, {"circle", "qrEditor.cornerStyleCircle"}},
           m_i18n);
  // Rebuilds the preset links only when the language changed; then refresh shows the document in
  // the new texts.
  rebuildPresetLinks();
  refresh();
}

void QRCodeEditor::rebuildPresetLinks() {
  // The count check makes the first call build the links even when m_linksLanguage already equals
  // the current language.
  if (m_linksLanguage == m_i18n.language() && m_quickLayout->count() > 0) return;
  m_linksLanguage = m_i18n.language();
  // Takes every item from the front, deleting its widget and then the item; the widgets' button
  // connections go with them.
  while (QLayoutItem* item = m_quickLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const LinkLookup lookup = [this](const QString& key, const LinkTextValues& values) { return m_i18n.t(key, values); };
  for (const PresetURLCategory& category : getPresetURLSets(m_i18n.language(), lookup)) {
    auto* title = new QLabel(category.title, m_quickBody);
    title->setProperty("role", QStringLiteral("settingsLabel"));
    m_quickLayout->addWidget(title);
    for (const PresetURL& link : category.urls) {
      auto* button = new QPushButton(link.label, m_quickBody);
      button->setProperty("role", QStringLiteral("cancelButton"));
      button->setToolTip(link.description.value_or(link.label));
      button->setAccessibleName(link.label);
      button->setAccessibleDescription(link.url);
      // A long label may not widen the panel: the button takes the column's width, the tooltip the rest.
      button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      m_quickLayout->addWidget(button);
      // The URL is copied so the lambda keeps its own string after the preset list is gone.
      const QString url = link.url;
      connect(button, &QPushButton::clicked, this, [this, url] {
        m_data->setText(url);
        // setText does not emit textEdited, so the edit is passed on explicitly; a preset then
        // goes through the same length rule and typing run as typed data.
        onDataEdited(url);
      });
    }
  }
}

void QRCodeEditor::refresh() {
  const auto& codes = m_shell.document().qrCodeElements;
  const Selection s = m_shell.selection();
  // A selection of another kind, or an index out of range, counts as no QR code selected.
  const bool selected = s.kind == ElementKind::Qr && s.index >= 0 && s.index < int(codes.size());
  const std::string previousId = m_elementId;
  if (selected) {
    const auto& element = codes[std::size_t(s.index)];
    m_options = workingQROptions(&element);
    m_elementId = element.id;
  } else if (!m_elementId.empty()) {
    m_options = document::defaultEditorQROptions();
    m_elementId.clear();
  }
  m_noCodes->setVisible(codes.empty());
  m_form->setVisible(!codes.empty());
  // When the selection moves from one code to another, the data field takes focus 16 ms later,
  // after the current event is handled. This is skipped during a gesture or while the page canvas
  // has focus, so a click on the canvas keeps the keyboard there.
  if (selected && m_elementId != previousId && !previousId.empty()) {
    QTimer::singleShot(16, this, [this] {
      const QWidget* focused = QApplication::focusWidget();
      if (m_shell.gestureRunning() || (focused && focused->objectName() == QLatin1String("pageCanvas"))) return;
      if (isVisible()) m_data->setFocus(Qt::OtherFocusReason);
    });
  }
  m_position->setVisible(selected);
  if (selected) {
    const auto& element = codes[std::size_t(s.index)];
    m_position->setBounds(m_shell.positionBounds());
    // The height comes from the element's stored size in mm, which the Y field needs to show the
    // code's top edge.
    m_position->setElementHeight(geometry::qrSideMm(element.options.size));
    m_position->setPosition(element.position);
  }
  showOptions();
  m_preview->setOptions(m_options);
}

void QRCodeEditor::showOptions() {
  m_updating = true;
  const auto& codes = m_shell.document().qrCodeElements;
  const Selection s = m_shell.selection();
  // The selector and the "editing" line appear only for two or more codes.
  const bool many = codes.size() >= 2;
  m_selectorLabel->setVisible(many);
  m_selector->setVisible(many);
  m_editing->setVisible(many);
  const std::string word = m_i18n.t(QStringLiteral("qrEditor.defaultLabel")).toStdString();
  if (many) {
    QList<QString> entries;
    for (std::size_t i = 0; i < codes.size(); ++i) entries << q(qrSelectorLabel(codes[i].options.data, int(i), word));
    const QSignalBlocker block(m_selector);
    // Items are rebuilt only when a label changed, so a routine refresh does not clear and refill
    // the list.
    if (entries != m_selectorEntries) {
      m_selectorEntries = entries;
      m_selector->clear();
      m_selector->addItems(entries);
    }
    // Held to a valid index: with another kind selected it shows entry 0; with 3 codes and index 5
    // it shows entry 2.
    m_selector->setCurrentIndex(std::clamp(s.kind == ElementKind::Qr ? s.index : 0, 0, int(codes.size()) - 1));
    m_editing->setText(labelValue(m_i18n.t(QStringLiteral("qrEditor.editing")), q(qrEditingLabel(m_options.data, word)), &m_i18n));
  }
  const std::size_t capacity = document::getQRCodeMaxLength(m_options.errorCorrection);
  const std::size_t length = document::utf16Length(m_options.data);
  // Data longer than a newly lowered capacity stays whole; one more character is let in so the
  // next edit reaches the data rule, which cuts it.
  // (Setting the same limit again would put the cursor at the end.)
  const int limit = int(length > capacity ? length + 1 : capacity);
  // For example, 120 characters of data with a capacity of 100 give a limit of 121; 40 characters
  // give 100.
  if (m_data->maxLength() != limit) m_data->setMaxLength(limit);
  // Set only when different, so showing the options does not move the cursor of a field that
  // already holds the text.
  if (m_data->text() != q(m_options.data)) m_data->setText(q(m_options.data));
  m_length->setLiveText(m_i18n.t(QStringLiteral("qrEditor.dataLength"),
                                 {{QStringLiteral("current"), QString::number(length)},
                                  {QStringLiteral("max"), QString::number(capacity)}}));
  m_lengthSuffix->setText(m_i18n.t(QStringLiteral("qrEditor.dataApproachingLimitSuffix")));
  // The warning suffix shows only when dataApproachingLimit reports the length as near the
  // capacity.
  m_lengthSuffix->setVisible(dataApproachingLimit(length, capacity));

  // The code prints at a size in millimetres; the pixel value is the option's own unit.
  const QString mm = quantity(QStringLiteral("units.millimetres"),
                              QString::number(geometry::qrSideMm(m_options.size), 'f', 1), &m_i18n);
  m_sizeLabel->setText(m_i18n.t(QStringLiteral("qrEditor.size"), {{QStringLiteral("value"), QString::number(m_options.size)}}) +
                       QStringLiteral(" (") + mm + QLatin1Char(')'));
  m_size->setAccessibleName(m_sizeLabel->text());
  // Left alone while the user drags, so the thumb is not pulled from under the pointer.
  if (!m_size->isSliderDown()) m_size->setValue(int(std::lround(m_options.size)));

  const bool gradient = m_options.colorMode == document::ColorMode::Gradient;
  m_solid->setChecked(!gradient);
  m_gradient->setChecked(gradient);
  m_foreground->setVisible(!gradient);
  m_gradientStart->setVisible(gradient);
  m_gradientEnd->setVisible(gradient);
  m_directionLabel->setVisible(gradient);
  m_direction->setVisible(gradient);
  m_foreground->setColor(toRgb(m_options.foregroundColor));
  m_foreground->setContrastBackground(toRgb(m_options.backgroundColor));
  const document::QRGradient g = shownGradient(m_options);
  m_gradientStart->setColor(toRgb(g.startColor));
  m_gradientEnd->setColor(toRgb(g.endColor));
  selectData(m_direction, q(engine::gradientDirectionName(g.direction)));
  m_background->setColor(toRgb(m_options.backgroundColor));
  // An unset transparency shows as 0 % and puts the slider at 0.
  const double transparency = m_options.transparency.value_or(0);
  m_transparencyValue->setText(QString::number(std::lround(transparency)) + QStringLiteral("%"));
  if (!m_transparency->isSliderDown()) m_transparency->setValue(int(std::lround(transparency)));
  selectData(m_level, q(engine::qrLevelName(m_options.errorCorrection)));
  selectData(m_shape, q(engine::moduleShapeName(m_options.shape)));
  selectData(m_corner, q(engine::cornerStyleName(m_options.cornerStyle.value_or(document::DEFAULT_QR_CORNER_STYLE))));
  m_logo->showOptions(m_options, m_elementId);
  // From here on, slider signals are treated as the user's edits again.
  m_updating = false;
}

void QRCodeEditor::change(const document::QROptions& next) {
  m_options = next;
  // m_options is stored before the shell call, so it is already the new value if the shell's
  // signals re-enter refresh.
  m_shell.handleQROptionsChange(next);
  // With no element and blank data the shell keeps nothing: the form still shows what was typed.
  showOptions();
  m_preview->setOptions(m_options);
}

void QRCodeEditor::onDataEdited(const QString& text) {
  // applyDataChange cuts data beyond the level's capacity; cutTo tells the message how far it was
  // cut.
  const DataChange dc = applyDataChange(text.toStdString(), m_options.errorCorrection);
  if (dc.cutTo) {
    m_truncation->showMessage(m_i18n.t(QStringLiteral("qrEditor.dataExceedsMaxLength"),
                                       {{QStringLiteral("max"), QString::number(*dc.cutTo)}}),
                              TRUNCATION_MESSAGE_MS);
  } else {
    m_truncation->dismiss();
  }
  document::QROptions next = m_options;
  next.data = dc.data;
  // The Typing guard lives until change returns, so the shell takes this edit as part of a typing
  // run keyed by the selected index; editingFinished ends the run.
  const Shell::Typing typing(m_shell, QStringLiteral("qr-data:") + QString::number(m_shell.selection().index));
  change(next);
}

}  // namespace linewright::ui
