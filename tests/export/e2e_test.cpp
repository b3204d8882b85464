// The real program under a virtual display: the application object the window program builds, its
// desktop services and Qt's own file dialogs, driven with Qt Test. Load the "spacious" preset from
// the header, export the PDF to a chosen path (checked with qpdf, pdftotext and pdfimages), save the
// template, open it again; and a program killed (SIGKILL) after an edit gives the edit back on the
// next start through "Restore unsaved work?".
//
//   xvfb-run -a test_export_e2e                 the tests
//   test_export_e2e --edit-and-wait             (the child the kill test starts and kills)

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/application.h"
#include "support/app/program_driver.h"
#include "support/outside_tools.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/document_flows/autosave.h"
#include "ui/document_flows/document_flows.h"
#include "ui/document_flows/widgets/choice_dialog.h"
#include "ui/header/document_controls.h"
#include "ui/header/preset_selector.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "ui/startup/start_screen.h"

using namespace linewright;
using namespace linewright::ui;
using linewright::testing::answerNextFileDialog;
using linewright::testing::byObjectName;
using linewright::testing::passStartUp;
using linewright::testing::useHome;
using linewright::testing::waitFor;

namespace {

// Every run gets its own home for settings, data and cache, so nothing of the user's is touched.
QString g_home;

QString autosavePath(const QString& home) {
  return home + "/data/Linewright/Linewright/" + QString::fromLatin1(AUTOSAVE_FILE_NAME);
}

MainView* viewOf(app::Application& application) { return application.window().mainView(); }

std::vector<std::uint8_t> readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

// The child of the kill test: starts, adds a text through the palette and waits to be killed.
int editAndWait() {
  app::Application application(*qApp);
  application.start(QString());
  passStartUp(application);
  QTest::qWait(200);
  QPushButton* add = viewOf(application)->leftSidebar()->paletteButton(ElementKind::Text);
  QTest::mouseClick(add, Qt::LeftButton);
  std::printf("edited %zu\n", application.shell().document().textElements.size());
  std::fflush(stdout);
  return QApplication::exec();
}

}  // namespace

TEST(EndToEnd, PresetExportSaveAndOpenThroughTheHeader) {
  QTemporaryDir out;
  app::Application application(*qApp);
  application.start(QString());
  passStartUp(application);
  MainView* view = viewOf(application);
  ASSERT_NE(view, nullptr);
  Shell& shell = application.shell();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&application.window()));

  // The "spacious" preset through the header's selector list.
  auto* presets = byObjectName<QComboBox>(view, "presetSelectorBox");
  ASSERT_NE(presets, nullptr);
  presets->showPopup();
  QAbstractItemView* list = presets->view();
  ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 5000));
  const QModelIndex spacious = presets->model()->index(3, 0);
  ASSERT_EQ(spacious.data().toString(), "Spacious");
  list->scrollTo(spacious);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(spacious).center());
  ASSERT_TRUE(waitFor([&] { return !shell.document().textElements.empty(); }, 5000));
  EXPECT_EQ(shell.uiState().templateSuccess.value_or(""),
            "Loaded preset: Spacious - Spacious template with wider margins and larger line spacing, includes sample text");
  EXPECT_EQ(presets->currentIndex(), 0);

  // Export PDF to a chosen path.
  auto* controls = byObjectName<DocumentControls>(view, "documentControls");
  ASSERT_NE(controls, nullptr);
  const QString pdf = out.filePath("letter.pdf");
  answerNextFileDialog(pdf);
  QTest::mouseClick(controls->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return shell.uiState().exportSuccess || shell.uiState().exportError; }));
  ASSERT_FALSE(shell.uiState().exportError) << *shell.uiState().exportError;
  EXPECT_TRUE(controls->exportButton()->isEnabled());
  EXPECT_EQ(linewright::testing::qpdfProblems(readBytes(pdf)), "");
  std::string problems;
  const auto text = linewright::testing::runPoppler("pdftotext", {pdf.toStdString(), "-"}, &problems);
  EXPECT_NE(text.out.find("Contact Information"), std::string::npos) << text.out;
  const auto images = linewright::testing::runPoppler("pdfimages", {"-list", pdf.toStdString()}, &problems);
  EXPECT_EQ(images.exitCode, 0);
  EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n'), 2) << "the preset has no pictures: " << images.out;
  EXPECT_EQ(problems, "");

  // Save the template.
  const QString saved = out.filePath("spacious-letter.json");
  answerNextFileDialog(saved);
  QTest::mouseClick(controls->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return shell.uiState().templateSuccess.value_or("") == "Template saved successfully!"; }));
  ASSERT_TRUE(QFile::exists(saved));
  const auto before = shell.document();

  // Change the page (the basic preset asks first), then open the file again.
  presets->showPopup();
  ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 5000));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(presets->model()->index(1, 0)).center());
  ASSERT_TRUE(waitFor([&] { return view->confirmationDialog()->isVisible(); }, 5000));
  EXPECT_EQ(view->confirmationDialog()->titleLabel()->text(), "Load Preset");
  QTest::mouseClick(view->confirmationDialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(shell.document().textElements.empty());
  answerNextFileDialog(saved);
  QTest::mouseClick(controls->openButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return shell.uiState().templateSuccess.value_or("") == "Template loaded successfully!"; }));
  const auto& opened = shell.document();
  ASSERT_EQ(opened.textElements.size(), 1u);
  EXPECT_EQ(opened.textElements[0].text, before.textElements[0].text);
  EXPECT_EQ(opened.textElements[0].font, "HelveticaBold");
  EXPECT_EQ(opened.textElements[0].font_size, 14);
  EXPECT_EQ(opened.textElements[0].position.x, before.textElements[0].position.x);
  EXPECT_EQ(opened.textElements[0].position.y, before.textElements[0].position.y);
  EXPECT_EQ(opened.settings.lineSpacing, 15);
  EXPECT_EQ(opened.settings.margins.top, 30);
  EXPECT_EQ(opened.settings.margins.left, 25);
  EXPECT_FALSE(shell.canUndo());
  EXPECT_EQ(application.window().windowTitle(), "Linewright");

  // Nothing unsaved: the window closes without a question.
  application.window().close();
  EXPECT_FALSE(application.window().isVisible());
}

TEST(EndToEnd, AKilledProgramOffersItsEditBack) {
  const QString home = g_home + "/kill";
  useHome(home);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--edit-and-wait")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(waitFor([&] { return child.canReadLine() || child.state() != QProcess::Running; }, 30000));
  EXPECT_EQ(child.readLine().trimmed(), "edited 1");
  // The copy appears once 30 s have passed since the edit.
  ASSERT_TRUE(waitFor([&] { return QFile::exists(autosavePath(home)); }, 60000));
  QTest::qWait(300);  // let the rename finish
  child.kill();  // SIGKILL: no clean exit
  ASSERT_TRUE(child.waitForFinished(10000));
  ASSERT_TRUE(QFile::exists(autosavePath(home)));

  {
    app::Application application(*qApp);
    application.start(QString());
    passStartUp(application, &StartScreen::closeButton);
    MainView* view = viewOf(application);
    auto* question = byObjectName<ChoiceDialog>(view, "choiceDialog");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(waitFor([&] { return question->isVisible(); }, 5000));
    EXPECT_EQ(question->titleLabel()->text(), "Restore unsaved work?");
    ASSERT_EQ(question->buttons().size(), 2u);
    EXPECT_EQ(question->buttons()[1]->text(), "Restore");
    QTest::mouseClick(question->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(application.shell().document().textElements.size(), 1u) << "the edit came back";
    EXPECT_FALSE(application.shell().canUndo());
    EXPECT_EQ(application.window().windowTitle(), QString::fromUtf8("\u2022 Linewright"));

    // Closing asks; Discard closes.
    application.window().close();
    ASSERT_TRUE(waitFor([&] { return question->isVisible(); }, 5000));
    EXPECT_EQ(question->titleLabel()->text(), "Save changes before closing?");
    QTest::mouseClick(question->buttons()[1], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !application.window().isVisible(); }, 5000));
  }
  EXPECT_FALSE(QFile::exists(autosavePath(home))) << "a clean exit removes the copy";
}

int main(int argc, char** argv) {
  qputenv("LANGUAGE", "en");
  qputenv("LC_ALL", "en_US.UTF-8");
  const bool child = argc > 1 && QByteArray(argv[1]) == "--edit-and-wait";
  QTemporaryDir home;
  if (!child) {
    g_home = home.path();
    useHome(g_home + "/main");
  }
  QApplication::setApplicationName(QStringLiteral("Linewright"));
  QApplication::setOrganizationName(QStringLiteral("Linewright"));
  QApplication qtApp(argc, argv);
  if (child) return editAndWait();
  linewright::testing::startWatchdog(240000);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
