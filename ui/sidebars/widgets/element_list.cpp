/*
 * Shows one row per document element, QR codes first, then texts, then images, each a checkable
 * entry that selects its element beside a delete button. describe() turns the shell's document
 * into Row values; rebuild() drops every row widget and makes them anew from those, while
 * rebuildIfChanged(), run on each document change, rebuilds only when the elements differ and
 * otherwise updates changed texts in place. refreshSelection() checks the entry matching the
 * shell's selection. Warnings are kept by element id, so they outlast rebuilds and shifts in
 * index.
 */
#include "ui/sidebars/widgets/element_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/sidebars/sidebar_texts.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {
QString symbolFor(ElementKind kind) {
  switch (kind) {
    case ElementKind::Qr: return QStringLiteral("\U0001F4F1");     // mobile phone
    case ElementKind::Text: return QStringLiteral("\U0001F4DD");   // memo
    case ElementKind::Image: return QStringLiteral("\U0001F5BC");  // framed picture
    case ElementKind::None: break;
  }
  return {};
}
// An entry shows as much of its label as fits, ending in "…" when cut; the whole label stays
// its accessible name.
class EntryButton : public QPushButton {
 public:
  // The Ignored horizontal policy with no minimum width lets the layout narrow the button below
  // its text; resizeEvent then elides it.
  EntryButton(QString full, QWidget* parent) : QPushButton(parent), m_full(std::move(full)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setText(m_full);
  }
  void setFull(const QString& full) {
    m_full = full;
    // Elides to the width less 24 px, never below 0; a 100 px button fits 76 px of text.
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 24)));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    // The text is set only when the elided form differs, so a resize that changes nothing leaves
    // the button as it is.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 24));
    if (shown != text()) setText(shown);
  }

 private:
  QString m_full;
};

// The entry's text: the warning mark, the kind's symbol and the label in its own direction.
QString entryText(ElementKind kind, const QString& label, const QString& warning) {
  const QString mark = warning.isEmpty() ? QString() : QStringLiteral("\u26A0 ");
  // U+2068 and U+2069 isolate the label, so its own direction cannot reorder the mark and symbol
  // around it.
  return mark + symbolFor(kind) + QStringLiteral("  \u2068") + label + QStringLiteral("\u2069");
}

}  // namespace

ElementList::ElementList(Shell& shell, I18n& i18n, QWidget* parent)
    : QScrollArea(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("elementList"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // The same 300 px cap that rebuild() applies to the height it sets.
  setMaximumHeight(300);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);  // the rows take focus, not the list around them
  m_body = new QWidget(this);
  m_layout = new QVBoxLayout(m_body);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(measures::spacing(2));
  m_empty = new QLabel(m_body);
  m_empty->setObjectName(QStringLiteral("elementListEmpty"));
  m_empty->setProperty("role", QStringLiteral("note"));
  m_empty->setWordWrap(true);
  m_layout->addWidget(m_empty);
  m_layout->addStretch(1);
  setWidget(m_body);
  // Document changes may leave the rows as they are, but a language change retranslates every
  // label and delete text, so it always rebuilds.
  connect(&m_shell, &Shell::documentChanged, this, &ElementList::rebuildIfChanged);
  connect(&m_shell, &Shell::selectionChanged, this, &ElementList::refreshSelection);
  connect(&m_i18n, &I18n::languageChanged, this, &ElementList::rebuild);
  rebuild();
}

std::vector<ElementList::Row> ElementList::describe() const {
  const auto& doc = m_shell.document();
  std::vector<Row> rows;
  // The default words stand in for a QR code without data or a text element without text.
  const QString qrWord = m_i18n.t(QStringLiteral("qrEditor.defaultLabel"));
  const QString textWord = m_i18n.t(QStringLiteral("textEditor.defaultLabel"));
  for (int i = 0; i < int(doc.qrCodeElements.size()); ++i) {
    const auto& data = doc.qrCodeElements[std::size_t(i)].options.data;
    // A row holds its kind, its index within that kind's list, the label, the tooltip (the full
    // data) and the element id.
    rows.push_back({ElementKind::Qr, i, qrListLabel(data, qrWord), QString::fromStdString(data),
                    QString::fromStdString(doc.qrCodeElements[std::size_t(i)].id)});
  }
  for (int i = 0; i < int(doc.textElements.size()); ++i) {
    const auto& t = doc.textElements[std::size_t(i)];
    rows.push_back({ElementKind::Text, i, textListLabel(t, textWord), QString::fromStdString(t.text),
                    QString::fromStdString(t.id)});
  }
  for (int i = 0; i < int(doc.imageElements.size()); ++i) {
    // Images get no tooltip.
    rows.push_back({ElementKind::Image, i, imageListLabel(doc.imageElements[std::size_t(i)]), {},
                    QString::fromStdString(doc.imageElements[std::size_t(i)].id)});
  }
  return rows;
}

void ElementList::rebuildIfChanged() {
  // Moving an element changes no label: leave the widgets alone then.
  const std::vector<Row> wanted = describe();
  // sameElements: same count and, row by row, the same kind and id; same: also the same labels and
  // tooltips. The loop stops at the first element that differs.
  bool sameElements = wanted.size() == m_rows.size();
  bool same = sameElements;
  for (std::size_t i = 0; sameElements && i < wanted.size(); ++i) {
    sameElements = wanted[i].kind == m_rows[i].kind && wanted[i].id == m_rows[i].id;
    same = same && sameElements && wanted[i].label == m_rows[i].label && wanted[i].tooltip == m_rows[i].tooltip;
  }
  if (same) return;
  if (!sameElements) {
    rebuild();
    return;
  }
  // Only labels changed (typing into an editor): the entries take their new texts in place.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    Row& row = m_rows[i];
    if (wanted[i].label == row.label && wanted[i].tooltip == row.tooltip) continue;
    row.label = wanted[i].label;
    row.tooltip = wanted[i].tooltip;
    const QString warning = m_warnings.value(row.id);
    // The cast holds because rebuild() makes every entry as an EntryButton.
    static_cast<EntryButton*>(row.entry)->setFull(entryText(row.kind, row.label, warning));
    row.entry->setAccessibleName(row.label);
    row.entry->setToolTip(warning.isEmpty() ? row.tooltip
                                            : (row.tooltip.isEmpty() ? warning : row.tooltip + QLatin1Char('\n') + warning));
  }
}

void ElementList::rebuild() {
  // Each box is the parent of its entry and delete button, so deleting it deletes them too before
  // the rows are replaced.
  for (Row& row : m_rows) delete row.box;
  m_rows = describe();
  m_empty->setText(m_i18n.t(QStringLiteral("elementList.noElements")));
  // The note is shown only with no rows; its text is fetched again so it follows the language.
  m_empty->setVisible(m_rows.empty());
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    Row& row = m_rows[r];
    row.box = new QWidget(m_body);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(measures::spacing(1));
    // The label keeps its own reading direction inside a right-to-left interface.
    const QString warning = m_warnings.value(row.id);
    row.entry = new EntryButton(entryText(row.kind, row.label, warning), row.box);
    // Object names number rows across all kinds in list order, e.g. the first text after two QR
    // codes is elementEntry2.
    row.entry->setObjectName(QStringLiteral("elementEntry%1").arg(r));
    row.entry->setProperty("role", QStringLiteral("listEntry"));
    row.entry->setCheckable(true);
    row.entry->setAccessibleName(row.label);
    if (!row.tooltip.isEmpty()) row.entry->setToolTip(row.tooltip);
    if (!warning.isEmpty()) {
      row.entry->setToolTip(row.tooltip.isEmpty() ? warning : row.tooltip + QLatin1Char('\n') + warning);
      row.entry->setAccessibleDescription(warning);
      row.entry->setProperty("warning", true);
    }
    row.entry->setStyleSheet(QStringLiteral("text-align: left;"));
    // The number in the delete button's accessible name counts within the kind from 1, unlike the
    // object name.
    const QString n = QString::number(row.index + 1);
    QString tip, aria;
    if (row.kind == ElementKind::Qr) {
      tip = m_i18n.t(QStringLiteral("elementList.deleteQR"));
      aria = m_i18n.t(QStringLiteral("elementList.deleteQRAria"), {{QStringLiteral("index"), n}});
    } else if (row.kind == ElementKind::Text) {
      tip = m_i18n.t(QStringLiteral("elementList.deleteText"));
      aria = m_i18n.t(QStringLiteral("elementList.deleteTextAria"), {{QStringLiteral("index"), n}});
    } else {
      tip = m_i18n.t(QStringLiteral("elementList.deleteImage"));
      aria = m_i18n.t(QStringLiteral("elementList.deleteImageAria"), {{QStringLiteral("index"), n}});
    }
    row.remove = new QPushButton(QStringLiteral("×"), row.box);
    row.remove->setObjectName(QStringLiteral("elementDelete%1").arg(r));
    row.remove->setProperty("role", QStringLiteral("deleteButton"));
    row.remove->setToolTip(tip);
    row.remove->setAccessibleName(aria);
    row.remove->setFixedSize(measures::DELETE_BUTTON, measures::DELETE_BUTTON);
    line->addWidget(row.entry, 1);
    line->addWidget(row.remove, 0, Qt::AlignVCenter);
    // Inserted before the stretch, which stays last and keeps the rows at the top.
    m_layout->insertWidget(m_layout->count() - 1, row.box);
    // Shown now, not when the event loop next runs: a row still waiting to be shown counts for
    // nothing in the height set below, and a list rebuilt on screen would shrink to nothing.
    row.box->show();
    const ElementKind kind = row.kind;
    const int index = row.index;
    // The lambdas capture kind and index, not the row, since rows are replaced on each rebuild;
    // refAt resolves them at click time.
    connect(row.entry, &QPushButton::clicked, this, [this, kind, index] {
      m_shell.select(m_shell.refAt(kind, index));
      // A click toggles the checkable entry, so an entry already selected would turn unchecked;
      // this puts the checks back to match the selection.
      refreshSelection();
    });
    // Removing changes the document, and the change signal then rebuilds the list.
    connect(row.remove, &QPushButton::clicked, this, [this, kind, index] { m_shell.remove(m_shell.refAt(kind, index)); });
  }
  refreshSelection();
  // As tall as the entries, at most 300 px; beyond that the list scrolls.
  m_body->adjustSize();
  setFixedHeight(std::min(300, m_layout->sizeHint().height()));
}

void ElementList::refreshSelection() {
  const Selection s = m_shell.selection();
  for (Row& row : m_rows) {
    const bool selected = row.kind == s.kind && row.index == s.index;
    row.entry->setChecked(selected);
    // Style sheets read dynamic properties only when polishing, so the entry is repolished when
    // its "selected" value changes, and only then.
    if (row.entry->property("selected").toBool() != selected) {
      row.entry->setProperty("selected", selected);
      row.entry->style()->unpolish(row.entry);
      row.entry->style()->polish(row.entry);
    }
  }
}

void ElementList::setEntryWarning(const QString& elementId, const QString& warning) {
  // The same warning, or none for none, changes nothing; otherwise a full rebuild, since the mark,
  // tooltip, description and "warning" property are set only there.
  if (m_warnings.value(elementId) == warning) return;
  if (warning.isEmpty()) {
    m_warnings.remove(elementId);
  } else {
    m_warnings.insert(elementId, warning);
  }
  rebuild();
}

QString ElementList::entryWarning(int row) const {
  // A row out of range gives an empty string, as entry() and deleteButton() give null.
  return row >= 0 && row < int(m_rows.size()) ? m_warnings.value(m_rows[std::size_t(row)].id) : QString();
}

QPushButton* ElementList::entry(int row) const {
  return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].entry : nullptr;
}

QPushButton* ElementList::deleteButton(int row) const {
  return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].remove : nullptr;
}

}  // namespace linewright::ui
