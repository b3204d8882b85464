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

#include "ui/startup/language_selection_dialog.h"
#include "ui/startup/start_screen.h"
#include "ui/startup/startup_flow.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "support/outside_tools.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/export/autosave.h"
#include "ui/export/document_flows.h"
#include "ui/export/widgets/choice_dialog.h"
#include "ui/export/widgets/header_controls.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/sidebars/widgets/sidebars.h"

using namespace linewright;
using namespace linewright::ui;

namespace {

// Every run gets its own home for settings, data and cache, so nothing of the user's is touched.
QString g_home;

void useHome(const QString& home) {
  for (const char* sub : {"config", "data", "cache"}) QDir().mkpath(home + "/" + sub);
  qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
}

QString autosavePath(const QString& home) {
  return home + "/data/Linewright/Linewright/" + QString::fromLatin1(AUTOSAVE_FILE_NAME);
}

bool waitFor(const std::function<bool()>& condition, int ms = 20000) { return QTest::qWaitFor(condition, ms); }

// Answers the next file dialog the program opens with `path`, typed into its file name box as a
// person would. Qt's dialog loads its folder in the background, so the answer is repeated until
// that dialog has closed; a message box it raises meanwhile is reported and dismissed.
void answerNextFileDialog(const QString& path) {
  auto* poll = new QTimer(qApp);
  auto answered = std::make_shared<QPointer<QFileDialog>>();
  auto started = std::make_shared<bool>(false);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path, answered, started, clock] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::fprintf(stderr, "file dialog raised a message: %s\n", qPrintable(box->text()));
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // Done once the answered dialog is gone (a later dialog belongs to the next answer).
    if ((*started && (!*answered || dialog != *answered)) || (!dialog && clock->elapsed() > 30000)) {
      poll->stop();
      poll->deleteLater();
      return;
    }
    if (!dialog) return;
    *started = true;
    *answered = dialog;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name) name->setText(path);
    else dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  });
  poll->start(50);
}

MainView* viewOf(app::Application& application) { return application.window().mainView(); }

// The launch sequence as a person goes through it: the splash and the video play, English is
// chosen in the language dialog, then the start screen's `choose` button ends start-up.
void passStartUp(app::Application& application, QPushButton* (StartScreen::*choose)() const = &StartScreen::newButton) {
  StartupFlow* flow = application.startup();
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->languageDialog(); }, 60000)) << "the splash and the video end";
  QTest::qWait(50);
  QPushButton* english = flow->languageDialogWidget()->findChild<QPushButton*>(QStringLiteral("languageButton"));
  ASSERT_NE(english, nullptr);
  QTest::mouseClick(english, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return flow->startScreen() && flow->startScreenWidget(); }, 5000));
  QTest::qWait(50);
  QTest::mouseClick((flow->startScreenWidget()->*choose)(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return application.window().mainView() != nullptr; }, 5000));
}

template <class T>
T* find(QWidget* root, const char* name) {
  return root->findChild<T*>(QString::fromLatin1(name));
}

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
  auto* presets = find<QComboBox>(view, "presetSelectorBox");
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
            "Loaded preset: spacious - Spacious template with wider margins and larger line spacing, includes sample text");
  EXPECT_EQ(presets->currentIndex(), 0);

  // Export PDF to a chosen path.
  auto* controls = find<DocumentControls>(view, "documentControls");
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
    auto* question = find<ChoiceDialog>(view, "choiceDialog");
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
  // A flow stuck in a nested dialog would otherwise hold the run until ctest's limit.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    std::fprintf(stderr, "end-to-end run stuck; modal window: %s\n",
                 modal ? qPrintable(modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle())
                       : "none");
    std::_Exit(1);
  });
  watchdog.start(240000);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
