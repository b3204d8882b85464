/*
 * Gives accessibility clients the PageCanvas as a canvas object whose children are one CanvasItem
 * per document element plus, while something is selected, a grip for its resize handle.
 * CanvasAccessible builds its child list lazily: each query works out the wanted (kind, index,
 * handle) keys from the shell's document and selection and, only when they differ from the last
 * list, deletes the registered items and registers new ones. Items keep a guarded pointer to the
 * canvas and read their rectangle, name and selected state from it on every call, so they stay
 * current when elements merely move. Pressing an item selects its element through the shell.
 */
#include "ui/canvas/widgets/canvas_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"

namespace linewright::ui {

namespace {

// One painted item: an element (kind, index) or, with `handle`, the selected element's handle.
class CanvasItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  CanvasItem(PageCanvas* canvas, QAccessibleInterface* parent, ElementKind kind, int index, bool handle)
      : m_canvas(canvas), m_parent(parent), m_kind(kind), m_index(index), m_handle(handle) {}

  // An item turns invalid once the canvas is destroyed or its rectangle is empty, as for a handle
  // with nothing selected.
  bool isValid() const override { return m_canvas && !rectInCanvas().isEmpty(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_parent->window(); }
  // The parent is the CanvasAccessible that registered this item; its clear() deletes the item, so
  // the parent is alive whenever the item is asked.
  QAccessibleInterface* parent() const override { return m_parent; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override {
    if (m_handle) return QAccessible::Grip;
    return m_kind == ElementKind::Text ? QAccessible::StaticText : QAccessible::Graphic;
  }
  // Only the Name text is answered; handle names depend on the kind, with the image wording for
  // any kind other than QR and text.
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !m_canvas) return {};
    if (m_handle) {
      if (m_kind == ElementKind::Qr) return lookUp(QStringLiteral("canvas.resizeQR"));
      if (m_kind == ElementKind::Text) return lookUp(QStringLiteral("canvas.resizeText"));
      return lookUp(QStringLiteral("canvas.resizeImage"));
    }
    return m_canvas->itemName(m_kind, m_index);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!m_canvas) return {};
    // rect() must be in screen coordinates: the canvas rectangle is rounded outwards to whole
    // pixels, then its corner mapped to global.
    const QRect r = rectInCanvas().toAlignedRect();
    return QRect(m_canvas->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    // Items never take focus; keyboard focus stays on the canvas widget.
    s.focusable = false;
    s.selectable = !m_handle;
    if (m_canvas && !m_handle) {
      const Selection sel = m_canvas->shell().selection();
      s.selected = sel.kind == m_kind && sel.index == m_index;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  // Only element items have the press action; the grip has none.
  QStringList actionNames() const override { return m_handle ? QStringList() : QStringList{pressAction()}; }
  void doAction(const QString& name) override {
    if (!m_canvas || name != pressAction()) return;
    Shell& shell = m_canvas->shell();
    // The element is looked up by the kind and index this item was created with, through the
    // shell's own reference for it.
    shell.select(shell.refAt(m_kind, m_index));
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  ElementKind kind() const { return m_kind; }
  int index() const { return m_index; }
  bool handle() const { return m_handle; }

 private:
  QRectF rectInCanvas() const {
    if (!m_canvas) return {};
    return m_handle ? m_canvas->handleRect() : m_canvas->elementRect(m_kind, m_index);
  }
  QPointer<PageCanvas> m_canvas;
  QAccessibleInterface* m_parent;
  ElementKind m_kind;
  int m_index;
  bool m_handle;
};

class CanvasAccessible : public QAccessibleWidget {
 public:
  explicit CanvasAccessible(PageCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Canvas) {}
  ~CanvasAccessible() override { clear(); }

  int childCount() const override {
    refresh();
    return int(m_ids.size());
  }
  QAccessibleInterface* child(int index) const override {
    refresh();
    if (index < 0 || std::size_t(index) >= m_ids.size()) return nullptr;
    return QAccessible::accessibleInterface(m_ids[std::size_t(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    refresh();
    for (std::size_t i = 0; i < m_ids.size(); ++i)
      if (QAccessible::accessibleInterface(m_ids[i]) == child) return int(i);
    return -1;
  }
  // Coordinates are screen ones, compared with each child's global rect; the first match wins, and
  // since the handle comes last, an element that overlaps the handle is returned instead of it.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* c = child(i);
      if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }

 private:
  PageCanvas* canvas() const { return static_cast<PageCanvas*>(widget()); }

  // The children follow the document and the selection; rebuilt only when their shape changes.
  void refresh() const {
    // Keys run through ELEMENT_KINDS in order with indexes ascending, then the handle: three
    // elements with one selected give four children.
    std::vector<Key> wanted;
    const auto& d = canvas()->shell().document();
    for (const ElementKind kind : document::ELEMENT_KINDS) {
      for (int i = 0; i < int(document::elementCount(d, kind)); ++i) wanted.push_back({kind, i, false});
    }
    const Selection s = canvas()->shell().selection();
    if (s.kind != ElementKind::None) wanted.push_back({s.kind, s.index, true});
    // Moving or editing an element leaves the keys equal, so nothing is rebuilt and existing
    // interface ids stay stable.
    if (wanted == m_keys) return;
    clear();
    m_keys = wanted;
    // refresh is reached from const query methods, but each new item needs a non-const parent
    // pointer.
    auto* self = const_cast<CanvasAccessible*>(this);
    for (const Key& k : m_keys) {
      m_ids.push_back(QAccessible::registerAccessibleInterface(new CanvasItem(canvas(), self, k.kind, k.index, k.handle)));
    }
  }
  // Every registered interface is released through deleteAccessibleInterface; the destructor calls
  // this so no item outlives the canvas object.
  void clear() const {
    for (QAccessible::Id id : m_ids) QAccessible::deleteAccessibleInterface(id);
    m_ids.clear();
    m_keys.clear();
  }

  struct Key {
    ElementKind kind;
    int index;
    bool handle;
    bool operator==(const Key&) const = default;
  };
  mutable std::vector<Key> m_keys;
  mutable std::vector<QAccessible::Id> m_ids;
};

}  // namespace

QAccessibleInterface* canvasAccessibleFactory(const QString& className, QObject* object) {
  // The class name is the fully qualified one from the meta-object, and the object must be a
  // widget because QAccessibleWidget wraps one.
  if (className == QLatin1String("linewright::ui::PageCanvas") && object && object->isWidgetType())
    return new CanvasAccessible(static_cast<PageCanvas*>(object));
  return nullptr;
}

}  // namespace linewright::ui
