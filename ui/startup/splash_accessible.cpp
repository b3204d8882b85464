/*
 * Exposes the splash screen to assistive tools as a pane with four children, one per drawn part,
 * built from the widget's own text, rectangle and progress queries. A factory, installed once,
 * creates the pane for any SplashScreen. The pane creates and registers its four part interfaces
 * up front and unregisters them when it is destroyed. Each part keeps only a guarded pointer to
 * the splash, so once the widget is gone it reports itself invalid, with empty text and an empty
 * rect. Screen readers hear of progress changes only when the splash calls announceSplashProgress,
 * which raises a value-change event on the last part.
 */
#include "ui/startup/splash_accessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <array>
#include <memory>

#include "ui/startup/splash_screen.h"

namespace linewright::ui {

namespace {

using Part = SplashScreen::Part;
// A part's index here is its child index in the pane, and Progress must stay last because
// SplashAccessible::progress() returns the last entry.
constexpr std::array<Part, 4> PARTS{Part::Eyebrow, Part::Title, Part::Tagline, Part::Progress};

class SplashAccessible;

// One drawn part of the splash: a text, or the loading progress with its value.
class SplashPartAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
 public:
  SplashPartAccessible(SplashScreen* splash, Part part) : m_splash(splash), m_part(part) {}

  // QPointer becomes null when the splash is destroyed, so the part turns invalid by itself
  // without being told.
  bool isValid() const override { return m_splash; }
  // Parts have no QObject of their own; the pane registers them by id instead of Qt finding them
  // through an object.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_splash ? m_splash->windowHandle() : nullptr; }
  // For the splash widget this resolves to the pane made by splashFactory, which lists this part
  // among its children.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_splash); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Name is the part's fixed text, or for Progress the status line; Value exists only for
  // Progress, formatted like "42%". Every other text kind, and every text once the splash is gone,
  // is empty.
  QString text(QAccessible::Text t) const override {
    if (!m_splash || t != QAccessible::Name) {
      if (m_splash && m_part == Part::Progress && t == QAccessible::Value)
        return QStringLiteral("%1%").arg(m_splash->progress());
      return {};
    }
    return m_part == Part::Progress ? m_splash->statusText() : SplashScreen::partText(m_part);
  }
  void setText(QAccessible::Text, const QString&) override {}
  // partRect is in widget coordinates but tools expect screen coordinates, so the top-left corner
  // is mapped to global and the size kept.
  QRect rect() const override {
    if (!m_splash) return {};
    const QRect r = m_splash->partRect(m_part);
    return QRect(m_splash->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    switch (m_part) {
      case Part::Title: return QAccessible::Heading;
      case Part::Progress: return QAccessible::ProgressBar;
      default: return QAccessible::StaticText;
    }
  }
  QAccessible::State state() const override {
    QAccessible::State st;
    st.readOnly = true;
    // The splash starts hidden and is shown only by open(), so parts read as invisible until then
    // as well as after the widget is gone.
    if (!m_splash || !m_splash->isVisible()) st.invisible = true;
    return st;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Only the progress part offers the value interface; text parts return null, so tools do not
    // treat them as values.
    if (t == QAccessible::ValueInterface && m_part == Part::Progress) return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  // QAccessibleValueInterface (the progress only): 0 to 100.
  QVariant currentValue() const override { return m_splash ? m_splash->progress() : 0; }
  // The value is read-only; writes from tools are ignored.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  QPointer<SplashScreen> m_splash;
  Part m_part;
};

class SplashAccessible : public QAccessibleWidget {
 public:
  // Built by splashFactory. The four parts are created here and handed to QAccessible's registry,
  // which owns them from then on; only their ids are kept for removal.
  explicit SplashAccessible(SplashScreen* splash) : QAccessibleWidget(splash, QAccessible::Pane) {
    for (std::size_t i = 0; i < PARTS.size(); ++i) {
      m_parts[i] = new SplashPartAccessible(splash, PARTS[i]);
      m_ids[i] = QAccessible::registerAccessibleInterface(m_parts[i]);
    }
  }
  ~SplashAccessible() override {
    // Deleting by id takes each part out of the registry and frees it.
    for (QAccessible::Id id : m_ids) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return int(PARTS.size()); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? m_parts[std::size_t(index)] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < PARTS.size(); ++i)
      if (m_parts[i] == child) return int(i);
    return -1;
  }
  // x and y are screen coordinates, matching the mapped part rects; where rects overlap, the first
  // part in PARTS order wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (auto* part : m_parts)
      if (part->rect().contains(x, y)) return part;
    return nullptr;
  }
  QAccessibleInterface* progress() const { return m_parts.back(); }

 private:
  std::array<SplashPartAccessible*, PARTS.size()> m_parts{};
  std::array<QAccessible::Id, PARTS.size()> m_ids{};
};

// Qt asks the installed factories about each object that needs an interface; the class-name key is
// ignored, and anything that is not a SplashScreen is declined with nullptr.
QAccessibleInterface* splashFactory(const QString&, QObject* object) {
  if (auto* splash = qobject_cast<SplashScreen*>(object)) return new SplashAccessible(splash);
  return nullptr;
}

}  // namespace

void installSplashAccessibility() {
  // Every SplashScreen constructor calls this, so the flag keeps the factory from being added more
  // than once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(splashFactory);
}

void announceSplashProgress(SplashScreen* splash) {
  // Returning here avoids the query, which would create the pane, when no assistive tool is
  // active.
  if (!QAccessible::isActive()) return;
  auto* iface = static_cast<SplashAccessible*>(QAccessible::queryAccessibleInterface(splash));
  if (!iface) return;
  // The event carries the new whole percentage, for example 42, against the progress part.
  QAccessibleValueChangeEvent event(iface->progress(), splash->progress());
  QAccessible::updateAccessibility(&event);
}

}  // namespace linewright::ui
