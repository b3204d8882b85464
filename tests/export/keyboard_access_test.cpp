// The main window driven by keyboard and by assistive tools, offscreen: Tab and Shift+Tab walk the
// window in reading order (also mirrored in Arabic) through named stops only; Enter clicks a
// focused button; every button's accessibility action has the effect of a click.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <algorithm>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "document/element_ref.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/document_flows/document_flows.h"
#include "ui/document_flows/widgets/flows_view.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/platform/clock.h"
#include "ui/preferences/preference_rules.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

using namespace linewright::ui;
using namespace linewright::testing;

namespace {

QString accessibleName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

class KeyboardAccess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app();
    i18n = &englishI18n();
    installLanguageLayout(app(), *i18n);
    store = new MemoryPreferenceStore;
    preferences = new InterfacePreferences(app(), *store);
  }

  void SetUp() override {
    shell = std::make_unique<Shell>();
    window = std::make_unique<MainWindow>(*shell, *i18n, *preferences, nullptr, &clock);
    flows = std::make_unique<DocumentFlows>(*shell, QString());
    view = window->showMainView();
    installEditors(*view, *shell, *i18n);
    parts = installDocumentFlows(*flows, *window, *view, *i18n);
    window->resize(1200, 800);
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
  }

  void TearDown() override {
    window->setCloseGuard(nullptr);
    window.reset();
    flows.reset();
    shell.reset();
    i18n->changeLanguage(QStringLiteral("en"));
  }

  void settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  }

  // The focus stops met from the first skip link on, pressing `key` until the focus comes back.
  std::vector<QWidget*> walk(Qt::Key key) {
    std::vector<QWidget*> stops;
    QWidget* first = view->tabOrder().value(0);
    if (!first) return stops;
    first->setFocus(Qt::TabFocusReason);
    settle();
    stops.push_back(QApplication::focusWidget());
    for (int i = 0; i < 200; ++i) {
      QTest::keyClick(QApplication::focusWidget(), key);
      settle();
      QWidget* now = QApplication::focusWidget();
      if (now == stops.front()) break;
      stops.push_back(now);
    }
    return stops;
  }

  static inline MemoryPreferenceStore* store = nullptr;
  static inline I18n* i18n = nullptr;
  static inline InterfacePreferences* preferences = nullptr;
  LogCapture log;
  ScriptedEngine engine;
  FakeServices services;
  ManualClock clock;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<DocumentFlows> flows;
  MainView* view = nullptr;
  FlowsView parts;
};

// The name a stop is known by in these tables: its own object name or its nearest named owner's.
QString stopId(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (!w->objectName().isEmpty()) return w->objectName();
  return QStringLiteral("?");
}

// The window at 1200 x 800 with nothing selected, from the first skip link, in reading order.
const std::vector<QString> READING_ORDER = {
    // skip links, then the header: the document buttons, then the settings row
    "skipToMainContent", "skipToCanvas", "saveTemplateButton", "openTemplateButton", "previewButton",
    "exportPdfButton", "presetSelectorBox", "LanguageSwitcher", "PerformanceModeToggle", "ThemeToggle",
    "SoundToggle", "supportButton",
    // the left sidebar from top to bottom, its resize bar last
    "paletteQr", "paletteText", "paletteImage",
    // the settings: the paper, then the lines
    "pageSizeBox", "rulingBox", "lineStyleBox", "lineWeightSlider", "swatch0", "swatch1", "swatch2", "swatch3",
    "swatch4", "swatch5", "swatch6", "swatch7", "swatch8", "swatch9", "colorWheel", "hexField", "marginRuleBox",
    "lineSpacingSlider", "lineStartOffsetSlider",
    "lineEndOffsetSlider", "watermarkEnable", "watermarkText", "watermarkFontSize", "swatch0", "swatch1", "swatch2",
    "swatch3", "swatch4", "swatch5", "swatch6", "swatch7", "swatch8", "swatch9", "colorWheel", "hexField",
    "watermarkOpacity", "watermarkAngle", "leftResizeHandle",
    // the canvas header (the sidebar toggles at its ends, the zoom bar), the canvas, then the
    // properties panel
    "leftSidebarToggle", "zoomSlider", "zoomReset", "rightSidebarToggle", "pageCanvas", "rightResizeHandle"};

TEST_F(KeyboardAccess, TabAndShiftTabFollowTheReadingOrderInBothDirectionsOfWriting) {
  for (const char* language : {"en", "ar"}) {
    i18n->changeLanguage(QString::fromLatin1(language));
    settle();
    std::vector<QString> forward;
    for (QWidget* w : walk(Qt::Key_Tab)) forward.push_back(stopId(w));
    EXPECT_EQ(forward, READING_ORDER) << language;

    std::vector<QString> backward;
    for (QWidget* w : walk(Qt::Key_Backtab)) backward.push_back(stopId(w));
    ASSERT_FALSE(backward.empty());
    std::reverse(backward.begin() + 1, backward.end());  // the walk starts at the first stop
    EXPECT_EQ(backward, READING_ORDER) << language << " (Shift+Tab)";

    // Rows read from the start edge: right to left in Arabic.
    auto x = [&](const char* name) {
      auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
      return w ? w->mapTo(window.get(), QPoint(0, 0)).x() : -1;
    };
    const bool rtl = std::string(language) == "ar";
    EXPECT_EQ(x("saveTemplateButton") > x("exportPdfButton"), rtl) << language;
    EXPECT_EQ(x("swatch0") > x("swatch4"), rtl) << language;
  }
}

TEST_F(KeyboardAccess, EveryStopHasANameAndIsScrolledIntoViewWhenReached) {
  for (const char* language : {"en", "ar"}) {
    i18n->changeLanguage(QString::fromLatin1(language));
    settle();
    QWidget* first = view->tabOrder().value(0);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    settle();
    for (std::size_t i = 0; i < READING_ORDER.size(); ++i) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      EXPECT_FALSE(accessibleName(w).trimmed().isEmpty()) << language << ": " << qPrintable(stopId(w)) << " has no name";
      // Inside every scroll area around it, the stop lies within the shown part (or, when larger
      // than that part, fills it).
      for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(p);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(w)) continue;
        const QRect shown = scroll->viewport()->rect();
        const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        const bool fits = at.height() <= shown.height() && at.width() <= shown.width();
        EXPECT_TRUE(fits ? shown.contains(at) : shown.intersects(at))
            << language << ": " << qPrintable(stopId(w)) << " is out of view";
      }
      QTest::keyClick(w, Qt::Key_Tab);
      settle();
    }
  }
}

TEST_F(KeyboardAccess, SkipToMainContentLeadsTabIntoTheLeftSidebar) {
  auto* link = window->findChild<QPushButton*>(QStringLiteral("skipToMainContent"));
  ASSERT_NE(link, nullptr);
  link->setFocus(Qt::TabFocusReason);
  QTest::keyClick(link, Qt::Key_Return);
  settle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  EXPECT_EQ(stopId(QApplication::focusWidget()), "paletteQr");
}

// Enter on a focused button does what Space and a click do. (The text palette button adds a text
// and selects it; pressed again while a text is selected, it clears the selection.)
TEST_F(KeyboardAccess, EnterActivatesTheFocusedButton) {
  struct Row {
    const char* button;
    Qt::Key key;
    std::size_t texts;  // elements of the button's kind afterwards
    bool checked;       // the button marks the selected kind
  };
  const Row rows[] = {{"paletteText", Qt::Key_Return, 1, true},
                      {"paletteText", Qt::Key_Enter, 1, false},
                      {"paletteText", Qt::Key_Space, 2, true},
                      {"paletteText", Qt::Key_Return, 2, false},
                      {"paletteImage", Qt::Key_Enter, 1, true}};
  for (const Row& r : rows) {
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(r.button));
    ASSERT_NE(b, nullptr);
    b->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(b, r.key);
    settle();
    const ElementKind kind = std::string(r.button) == "paletteImage" ? ElementKind::Image : ElementKind::Text;
    EXPECT_EQ(linewright::document::elementCount(shell->document(), kind), r.texts) << r.button << " key " << r.key;
    EXPECT_EQ(b->isChecked(), r.checked) << r.button << " key " << r.key;
  }
}

// A button's accessibility action (what a screen reader's "activate" calls) has a click's effect:
// the clicked signal once, and for a palette button a new element, also through "Toggle".
TEST_F(KeyboardAccess, EveryButtonsAccessibilityActionIsAClick) {
  // The colour wheels would open the system's colour chooser: answer as if it were closed.
  ColorPicker::setChooserForTesting([](const Rgb&, QWidget*) { return std::optional<QString>(); });
  struct RestoreChooser {
    ~RestoreChooser() { ColorPicker::setChooserForTesting(nullptr); }
  } restore;
  std::vector<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled()) buttons.emplace_back(b);
  ASSERT_GT(buttons.size(), 30u);
  const QStringList leaveOut = {"saveTemplateButton", "openTemplateButton", "previewButton", "exportPdfButton",
                                "supportButton"};  // they open dialogs or a browser; their click is tested with the flows
  for (const QPointer<QAbstractButton>& b : buttons) {
    if (!b || !b->isVisible() || !b->isEnabled() || leaveOut.contains(b->objectName())) continue;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b.data());
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr) << qPrintable(stopId(b));
    for (const QString& action : actions->actionNames()) {
      if (!b || !b->isVisible() || !b->isEnabled()) break;
      QSignalSpy clicked(b.data(), &QAbstractButton::clicked);
      actions->doAction(action);
      settle();
      EXPECT_EQ(clicked.count(), 1) << qPrintable(stopId(b)) << " " << qPrintable(action);
    }
  }
  // The palette: each action adds an element, exactly as a click does.
  auto* text = window->findChild<QPushButton*>(QStringLiteral("paletteText"));
  ASSERT_NE(text, nullptr);
  QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(text)->actionInterface();
  EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::toggleAction(),
                                                 QAccessibleActionInterface::pressAction()}));
  // Toggle and Press each act as a click: add and select a text, then (a text being selected)
  // clear the selection, then add again.
  shell->clearSelection();
  settle();
  const std::size_t start = shell->document().textElements.size();
  const QString steps[] = {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::toggleAction(),
                           QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::pressAction()};
  const std::size_t added[] = {1, 1, 2, 2};
  const bool marked[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    actions->doAction(steps[i]);
    settle();
    EXPECT_EQ(shell->document().textElements.size(), start + added[i]) << i << " " << qPrintable(steps[i]);
    EXPECT_EQ(text->isChecked(), marked[i]) << i << " " << qPrintable(steps[i]);
    EXPECT_EQ(shell->selection().kind == ElementKind::Text, marked[i]) << i << " " << qPrintable(steps[i]);
  }
}

// The header's small labels keep one readable size whichever theme is shown (the application's
// style sheet, set again on a theme change, once put its own size over theirs).
TEST_F(KeyboardAccess, HeaderLabelsKeepTheirSizeInBothThemes) {
  auto labelSizes = [&] {
    std::vector<int> sizes;
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->property("role").toString() == "settingsLabel" && label->isVisible())
        sizes.push_back(QFontInfo(label->font()).pixelSize());
    return sizes;
  };
  preferences->theme().setPreference(ThemePreference::Light);
  settle();
  const std::vector<int> light = labelSizes();
  ASSERT_GE(light.size(), 4u) << "preset, language, performance, theme and sound labels";
  for (int px : light) EXPECT_GE(px, 11);
  preferences->theme().setPreference(ThemePreference::Dark);
  settle();
  EXPECT_EQ(labelSizes(), light);
  preferences->theme().setPreference(ThemePreference::Light);
  settle();
  EXPECT_EQ(labelSizes(), light);
}

TEST_F(KeyboardAccess, DropDownListsAreNamedForWhatTheyDo) {
  QAccessibleInterface* presets =
      QAccessible::queryAccessibleInterface(window->findChild<QWidget*>(QStringLiteral("presetSelectorBox")));
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets->text(QAccessible::Name), "Load built-in template preset");
  EXPECT_EQ(presets->text(QAccessible::Value), "Choose preset");
  EXPECT_EQ(presets->role(), QAccessible::ComboBox);
}

}  // namespace
