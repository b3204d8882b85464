/*
 * Builds both sidebars beside the canvas. Each one is a row holding a scrolling column and a
 * ResizeHandle whose callbacks read and write the width stored in the shell's UI state. The column
 * is a stack of framed sections made by makeSidebarSection. The left sidebar fills its sections
 * with palette buttons taken from the PALETTE table, the element list and the line settings, and
 * it receives the paper and watermark editors later through factories. The properties panel keeps
 * one factory and at most one editor per kind. On each selection change it swaps the stacked page,
 * rewrites a hidden status line for screen readers and, one timer tick later, moves the focus into
 * the editor.
 */
#include "ui/sidebars/widgets/sidebars.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/sidebars/widgets/element_list.h"
#include "ui/sidebars/widgets/line_settings.h"
#include "ui/sidebars/widgets/resize_handle.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// Returns a frameless scroll area that resizes its body to the viewport; the body and its
// zero-margin column come back through the out parameters.
QScrollArea* makeScrollingColumn(QWidget* parent, QWidget** body, QVBoxLayout** layout) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // a container: Tab goes to what it holds
  *body = new QWidget(scroll);
  (*body)->setObjectName(QStringLiteral("sidebarBody"));
  *layout = new QVBoxLayout(*body);
  (*layout)->setContentsMargins(0, 0, 0, 0);
  (*layout)->setSpacing(0);
  scroll->setWidget(*body);
  return scroll;
}

// The kind's enum value is its index into m_factories and m_editors.
int kindSlot(ElementKind kind) { return int(kind); }

// What the sidebars show of each kind: its palette button (object name, catalogue keys of the
// caption and the accessible name) and the line a screen reader hears when its editor is shown.
struct PaletteEntry {
  ElementKind kind;
  const char* objectName;
  const char* label;
  const char* accessibleName;
  const char* propertiesShown;
};
// The order of the entries sets the order of the palette buttons and of their captions in
// retranslate.
constexpr std::array<PaletteEntry, std::size(document::ELEMENT_KINDS)> PALETTE{{
    {ElementKind::Qr, "paletteQr", "sidebar.qrCode", "sidebar.addQRAria", "propertiesPanel.qrPropertiesShown"},
    {ElementKind::Text, "paletteText", "sidebar.text", "sidebar.addTextAria", "propertiesPanel.textPropertiesShown"},
    {ElementKind::Image, "paletteImage", "sidebar.image", "sidebar.addImageAria", "propertiesPanel.imagePropertiesShown"},
}};

}  // namespace

// Builds a frame with the heading as its first child; callers add their widgets to the returned
// body layout after the heading's gap.
QFrame* makeSidebarSection(QWidget* parent, QLabel** heading, QVBoxLayout** body, const QString& objectName) {
  auto* section = new QFrame(parent);
  section->setObjectName(objectName);
  section->setProperty("role", QStringLiteral("section"));
  *body = new QVBoxLayout(section);
  (*body)->setContentsMargins(measures::SECTION_PADDING_X, measures::SECTION_PADDING_Y, measures::SECTION_PADDING_X,
                              measures::SECTION_PADDING_Y);
  (*body)->setSpacing(measures::spacing(2));
  *heading = new QLabel(section);
  (*heading)->setProperty("role", QStringLiteral("sectionHeading"));
  (*heading)->setAccessibleName(QString());
  (*body)->addWidget(*heading);
  (*body)->addSpacing(measures::SECTION_HEADING_GAP - measures::spacing(2));
  return section;
}

// ---- LeftSidebar ------------------------------------------------------------------------------

LeftSidebar::LeftSidebar(Shell& shell, I18n& i18n, QWidget* parent) : QFrame(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("leftSidebar"));
  setProperty("role", QStringLiteral("sidebar"));
  setProperty("edge", QStringLiteral("end"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  QWidget* body = nullptr;
  QVBoxLayout* column = nullptr;
  auto* scroll = makeScrollingColumn(this, &body, &column);
  // Stretch 1 gives all spare width to the scroll column; the handle keeps its fixed 12 px.
  row->addWidget(scroll, 1);
  // The handle holds no width of its own: it reads and writes the shell's leftSidebarWidth. Its
  // accessible name starts empty and is set by retranslate.
  m_handle = new ResizeHandle(
      ResizeHandle::Side::Left, [this] { return m_shell.uiState().leftSidebarWidth; },
      [this](double w) { m_shell.setLeftSidebarWidth(w); }, QString(), this);
  row->addWidget(m_handle);

  QVBoxLayout* section = nullptr;
  // The indices 0..3 of m_headings follow the section order here and the key order in retranslate.
  column->addWidget(makeSidebarSection(body, &m_headings[0], &section, QStringLiteral("elementsSection")));
  auto makeButton = [&](const QString& name) {
    auto* b = new QPushButton(body);
    b->setObjectName(name);
    b->setProperty("role", QStringLiteral("paletteButton"));
    // Checkable so that refreshPalette can mark the kind of the selected element.
    b->setCheckable(true);
    b->setMinimumHeight(measures::PALETTE_BUTTON_MIN_HEIGHT);
    section->addWidget(b);
    return b;
  };
  for (std::size_t i = 0; i < PALETTE.size(); ++i) {
    m_palette[i] = makeButton(QString::fromLatin1(PALETTE[i].objectName));
    const ElementKind kind = PALETTE[i].kind;
    // The kind is captured by value, so each button asks the shell to add an element of its own
    // kind.
    connect(m_palette[i], &QPushButton::clicked, &m_shell, [this, kind] { m_shell.add(kind); });
  }

  column->addWidget(makeSidebarSection(body, &m_headings[1], &section, QStringLiteral("elementListSection")));
  m_list = new ElementList(m_shell, m_i18n, body);
  section->addWidget(m_list);

  column->addWidget(makeSidebarSection(body, &m_headings[2], &section, QStringLiteral("settingsSection")));
  // Kept so that setPaperEditor can later insert the paper editor above the spacing slider.
  m_settingsBody = section;
  m_spacing = new LineSpacingSlider(m_shell, m_i18n, body);
  m_offsets = new LinePositionControls(m_shell, m_i18n, body);
  section->addWidget(m_spacing);
  section->addSpacing(measures::spacing(3));
  section->addWidget(m_offsets);

  // The watermark section holds only its heading until setWatermarkEditor adds the editor.
  auto* last = makeSidebarSection(body, &m_headings[3], &m_watermarkBody, QStringLiteral("watermarkSection"));
  last->setProperty("last", true);
  column->addWidget(last);
  // The stretch keeps the sections packed at the top when the column is taller than its content.
  column->addStretch(1);

  connect(&m_shell, &Shell::selectionChanged, this, &LeftSidebar::refreshPalette);
  connect(&m_i18n, &I18n::languageChanged, this, &LeftSidebar::retranslate);
  // The width is fixed once here; nothing in this class changes it afterwards.
  setFixedWidth(int(m_shell.uiState().leftSidebarWidth));
  // Both run once, so captions and checked states are right before any signal arrives.
  retranslate();
  refreshPalette();
}

void LeftSidebar::retranslate() {
  // Same order as m_headings: elements, list, settings, watermark.
  const char* keys[4] = {"sidebar.elements", "sidebar.elementList", "sidebar.settings", "sidebar.watermark"};
  for (int i = 0; i < 4; ++i) m_headings[i]->setText(m_i18n.t(QString::fromLatin1(keys[i])));
  m_handle->setAccessibleName(m_i18n.t(QStringLiteral("sidebar.resizeLeft")));
  for (std::size_t i = 0; i < PALETTE.size(); ++i) {
    m_palette[i]->setText(m_i18n.t(QString::fromLatin1(PALETTE[i].label)));
    m_palette[i]->setAccessibleName(m_i18n.t(QString::fromLatin1(PALETTE[i].accessibleName)));
  }
}

void LeftSidebar::refreshPalette() {
  // With no selection, the kind matches no entry, so every button ends up unchecked.
  const ElementKind selected = m_shell.selection().kind;
  for (std::size_t i = 0; i < PALETTE.size(); ++i) m_palette[i]->setChecked(selected == PALETTE[i].kind);
}

// A linear scan of PALETTE; a kind with no entry, such as None, gives null.
QPushButton* LeftSidebar::paletteButton(ElementKind kind) const {
  for (std::size_t i = 0; i < PALETTE.size(); ++i)
    if (PALETTE[i].kind == kind) return m_palette[i];
  return nullptr;
}

void LeftSidebar::setWatermarkEditor(const EditorFactory& factory) {
  // A second call, or an empty factory, does nothing, so the editor is built at most once.
  if (m_watermarkEditor || !factory) return;
  // The layout's parent widget, the section frame, becomes the editor's parent.
  m_watermarkEditor = factory(m_watermarkBody->parentWidget());
  m_watermarkBody->addWidget(m_watermarkEditor);
}

void LeftSidebar::setPaperEditor(const EditorFactory& factory) {
  if (m_paperEditor || !factory) return;
  m_paperEditor = factory(m_settingsBody->parentWidget());
  // Below the heading and its gap, above the line spacing.
  const int at = m_settingsBody->indexOf(m_spacing);
  m_settingsBody->insertWidget(at, m_paperEditor);
  // Inserting at at + 1 puts the gap between the new editor and the spacing slider.
  m_settingsBody->insertSpacing(at + 1, measures::spacing(3));
}

// ---- PropertiesPanel --------------------------------------------------------------------------

PropertiesPanel::PropertiesPanel(Shell& shell, I18n& i18n, QWidget* parent)
    : QFrame(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("propertiesPanel"));
  setProperty("role", QStringLiteral("sidebar"));
  setProperty("edge", QStringLiteral("start"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Here the handle comes before the column, the reverse of the left sidebar, so it sits on the
  // edge facing the canvas.
  m_handle = new ResizeHandle(
      ResizeHandle::Side::Right, [this] { return m_shell.uiState().rightSidebarWidth; },
      [this](double w) { m_shell.setRightSidebarWidth(w); }, QString(), this);
  row->addWidget(m_handle);
  QWidget* body = nullptr;
  QVBoxLayout* column = nullptr;
  m_scroll = makeScrollingColumn(this, &body, &column);
  row->addWidget(m_scroll, 1);

  QVBoxLayout* section = nullptr;
  auto* frame = makeSidebarSection(body, &m_heading, &section, QStringLiteral("propertiesSection"));
  frame->setProperty("last", true);
  column->addWidget(frame);
  column->addStretch(1);
  // Page 0 of the stack is the "select an element" text; editors are added after it as they are
  // built.
  m_stack = new QStackedWidget(frame);
  m_empty = new QLabel(m_stack);
  m_empty->setObjectName(QStringLiteral("propertiesEmpty"));
  m_empty->setProperty("role", QStringLiteral("note"));
  m_empty->setWordWrap(true);
  m_empty->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  m_stack->addWidget(m_empty);
  section->addWidget(m_stack);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("propertiesStatus"));
  m_status->setAccessibleName(QString());
  m_status->setMaximumSize(1, 1);  // read by screen readers, not shown
  column->addWidget(m_status);

  connect(&m_shell, &Shell::selectionChanged, this, [this] {
    showForSelection();
    // One display frame later, bring the panel into view and put the focus on its first control.
    QTimer::singleShot(16, this, &PropertiesPanel::focusFirstControl);
  });
  connect(&m_i18n, &I18n::languageChanged, this, &PropertiesPanel::retranslate);
  setFixedWidth(int(m_shell.uiState().rightSidebarWidth));
  retranslate();
}

void PropertiesPanel::retranslate() {
  m_heading->setText(m_i18n.t(QStringLiteral("propertiesPanel.properties")));
  m_empty->setText(m_i18n.t(QStringLiteral("propertiesPanel.selectElement")));
  m_handle->setAccessibleName(m_i18n.t(QStringLiteral("sidebar.resizeRight")));
  // Called again so that the status line also changes language.
  showForSelection();
}

void PropertiesPanel::setEditorFactory(ElementKind kind, EditorFactory factory) {
  // Replaces any factory for this kind; an editor already built from an earlier factory is kept
  // and used.
  m_factories[kindSlot(kind)] = std::move(factory);
  // Shows the new editor at once if an element of this kind is selected now.
  showForSelection();
}

QWidget* PropertiesPanel::editor(ElementKind kind) const { return m_editors[kindSlot(kind)]; }
QWidget* PropertiesPanel::currentContent() const { return m_stack->currentWidget(); }
QString PropertiesPanel::statusText() const { return m_status->text(); }

// Example: with the second text selected (index 1) and a text factory set, the first call builds
// the text editor, shows it, and fills the status from propertiesPanel.textPropertiesShown with n
// = 2.
void PropertiesPanel::showForSelection() {
  const Selection s = m_shell.selection();
  QWidget* content = m_empty;
  if (s.kind != ElementKind::None) {
    const int slot = kindSlot(s.kind);
    // Each kind's editor is built the first time that kind is selected; without a factory, the
    // empty text stays shown.
    if (!m_editors[slot] && m_factories[slot]) {
      m_editors[slot] = m_factories[slot](m_stack);
      m_stack->addWidget(m_editors[slot]);
    }
    if (m_editors[slot]) content = m_editors[slot];
  }
  // The stack takes the size of the page shown, not of its largest page: a short editor is not
  // stretched to the height of a long one.
  for (int i = 0; i < m_stack->count(); ++i) {
    QWidget* page = m_stack->widget(i);
    page->setSizePolicy(page == content ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                        page == content ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  m_stack->setCurrentWidget(content);
  // adjustSize fits the stack to the page that has just been given the Preferred size policy.
  m_stack->adjustSize();
  const QString n = QString::number(s.index + 1);
  // None has no PALETTE entry, which makes the status the "no element selected" line.
  const auto entry = std::find_if(PALETTE.begin(), PALETTE.end(), [&](const PaletteEntry& e) { return e.kind == s.kind; });
  const QString status = entry == PALETTE.end()
                             ? m_i18n.t(QStringLiteral("propertiesPanel.noElementSelected"))
                             : m_i18n.t(QString::fromLatin1(entry->propertiesShown), {{QStringLiteral("n"), n}});
  m_status->setText(status);
  m_status->setAccessibleName(status);
}

void PropertiesPanel::focusFirstControl() {
  // Scrolls to the top whether or not the focus moves.
  m_scroll->verticalScrollBar()->setValue(0);
  // A selection made on the page keeps the focus there, so the arrow keys go on moving the element.
  const QWidget* focused = QApplication::focusWidget();
  // The focus also stays where it is while a shell gesture is running.
  if (m_shell.gestureRunning() || (focused && focused->objectName() == QLatin1String("pageCanvas"))) return;
  QWidget* content = currentContent();
  if (!content || content == m_empty) return;
  // Starts at the editor if it takes Tab focus itself, otherwise at the next widget in the chain.
  // The loop walks on to the first widget that is visible, enabled and takes Tab focus, and stops
  // if it wraps back to the editor.
  QWidget* first = content->focusPolicy() & Qt::TabFocus ? content : content->nextInFocusChain();
  while (first && first != content && !(first->isVisible() && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
    first = first->nextInFocusChain();
  // The ancestor check, which also accepts the editor itself, gives no focus to a widget found
  // outside the editor.
  if (first && content->isAncestorOf(first)) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace linewright::ui
