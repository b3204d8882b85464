// The window's Save, Export PDF and Open flows with the desktop's real file access and scripted
// dialogs: a chosen pipe or device is written as it is and stays what it was, a pipe nobody reads,
// a folder and a link that leads nowhere get a message, and opening a pipe or a folder says what it
// is instead of waiting forever. The same rules as the command-line tool; the pipes and devices are
// made in the test's folder (node_files.h).

#include <gtest/gtest.h>

#include <QFile>
#include <deque>
#include <filesystem>

#include "document/template_file.h"
#include "export_test_support.h"
#include "support/outside_tools.h"
#include "support/node_files.h"
#include "ui/document_flows/document_flows.h"
#include "ui/platform/widgets/desktop_platform_services.h"
#include "ui/shell/shell.h"

using namespace linewright::ui;
using namespace linewright::testing;
namespace fs = std::filesystem;

namespace {

// The desktop's file access with dialogs that answer from a queue.
class ScriptedDesktopServices : public DesktopPlatformServices {
 public:
  // Answers are taken first in, first out, and each saveTo queues one, so each save or export call
  // uses the path queued just before it. An empty queue returns no path.
  std::optional<QString> saveFileDialog(const QString&, const FileFilter&, const QString&) override {
    if (saveAnswers.empty()) return std::nullopt;
    const QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  // The open test calls openTemplateFromPath directly, so no open dialog is ever answered here.
  QStringList openFileDialog(const QString&, const FileFilter&, bool) override { return {}; }
  std::deque<QString> saveAnswers;
};

// Removing what an earlier run left means the listing at the end of the export test sees only this
// run's entries.
fs::path freshFolder(const std::string& name) {
  const fs::path dir = fs::path(tempPath("device-paths")) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

class SpecialPathsTest : public ::testing::Test {
 protected:
  // The application and English catalogue must exist before the shell is used, and the scripted
  // services must be installed before any flow runs. handleAddText gives the document its one text
  // element, which the save test looks for after decoding.
  SpecialPathsTest() : services(std::make_shared<ScriptedDesktopServices>()) {
    app();
    englishI18n();
    setPlatformServices(services);
    shell.handleAddText();
  }
  // Clears the installed services at teardown so no later test reaches this fixture's scripted
  // dialogs.
  ~SpecialPathsTest() override { setPlatformServices(nullptr); }

  void saveTo(const fs::path& path) {
    services->saveAnswers.push_back(QString::fromStdString(path.string()));
  }
  // exportPdf returns before the PDF is written, so exportSuccess and exportError are only read
  // after isExporting has cleared.
  void exportAndWait() {
    flows.exportPdf();
    ASSERT_TRUE(waitFor([&] { return !shell.uiState().isExporting; }));
  }
  // value_or("") lets find and rfind run on an empty string when no message is set.
  std::string templateError() const { return shell.uiState().templateError.value_or(""); }
  std::string exportError() const { return shell.uiState().exportError.value_or(""); }

  // Members are built in this order, so the engine invoker is in place before the shell and flows
  // and is torn down after them. flows needs the shell declared above it.
  LogCapture log;
  ScriptedEngine engine;
  std::shared_ptr<ScriptedDesktopServices> services;
  Shell shell;
  DocumentFlows flows{shell, QString()};
};

}  // namespace

TEST_F(SpecialPathsTest, SaveWritesIntoAPipeAndRefusesFoldersAndLinksToNothing) {
  const fs::path dir = freshFolder("save");
  const fs::path pipe = dir / "pipe.json";
  ASSERT_TRUE(makeFifo(pipe.string()));
  {
    // The reader is opened before the save so the pipe has a program reading from it, and finish
    // returns every byte written.
    FifoReader reader(pipe.string());
    saveTo(pipe);
    EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Saved) << templateError();
    const std::string received = reader.finish();
    const auto reopened = linewright::document::decodeTemplateText(received);
    // The byte count tells an empty write apart from a malformed one.
    ASSERT_TRUE(reopened.ok()) << reopened.error() << " (" << received.size() << " bytes)";
    EXPECT_EQ(reopened->textElements.size(), 1u);
  }
  // symlink_status checks the node itself, so replacing the pipe with a regular file or a link
  // would fail here.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  saveTo(pipe);  // nobody reads it now
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Failed);
  // rfind with position 0 returns 0 only when the message starts with this text.
  EXPECT_EQ(templateError().rfind("Failed to save template: Failed to write template file: this path is a pipe (FIFO) "
                                  "with no program reading from it",
                                  0),
            0u)
      << templateError();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  fs::create_directory(dir / "folder.json");
  saveTo(dir / "folder.json");
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Failed);
  EXPECT_NE(templateError().find("this path is a folder, not a file"), std::string::npos) << templateError();
  EXPECT_TRUE(fs::is_directory(dir / "folder.json"));

  // The link's relative target is never created, so the save has to refuse the dangling link and
  // must not create elsewhere.json through it.
  fs::create_symlink("elsewhere.json", dir / "link.json");
  saveTo(dir / "link.json");
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Failed);
  EXPECT_NE(templateError().find("is a symbolic link to"), std::string::npos) << templateError();
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere.json"));
}

TEST_F(SpecialPathsTest, ExportWritesIntoAPipeOrDeviceWithoutReplacingIt) {
  const fs::path dir = freshFolder("export");
  const fs::path pipe = dir / "page.pdf";
  ASSERT_TRUE(makeFifo(pipe.string()));
  {
    FifoReader reader(pipe.string());
    saveTo(pipe);
    exportAndWait();
    EXPECT_TRUE(shell.uiState().exportSuccess) << exportError();
    const std::string received = reader.finish();
    // Only a PDF header at byte 0 passes. The reason after the assertion shows the size received.
    ASSERT_EQ(received.rfind("%PDF-", 0), 0u) << received.size() << " bytes";
    EXPECT_EQ(qpdfProblems(std::vector<std::uint8_t>(received.begin(), received.end())), "");
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  saveTo(pipe);  // nobody reads it now
  exportAndWait();
  EXPECT_FALSE(shell.uiState().exportSuccess);
  EXPECT_NE(exportError().find("this path is a pipe (FIFO) with no program reading from it"), std::string::npos)
      << exportError();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  const fs::path device = dir / "null.pdf";
  // When no null device node can be made, the test expects a symbolic link at that path instead,
  // as the else branch checks.
  const bool node = makeNullDevice(device.string());
  saveTo(device);
  exportAndWait();
  EXPECT_TRUE(shell.uiState().exportSuccess) << exportError();
  if (node) {
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
  } else {
    EXPECT_TRUE(fs::is_symlink(device));
  }
  // /dev/null must still be a character device after the export wrote through the path.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Nothing else was left in the folder.
  std::vector<std::string> names;
  // Only the two nodes may remain, so the export must leave no temporary or partial file beside
  // them.
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"null.pdf", "page.pdf"}));
}

TEST_F(SpecialPathsTest, OpeningAPipeOrFolderSaysWhatItIs) {
  const fs::path dir = freshFolder("open");
  const fs::path pipe = dir / "pipe.json";
  ASSERT_TRUE(makeFifo(pipe.string()));
  fs::create_directory(dir / "folder.json");
  const FifoUnblocker unblocker(pipe.string());
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {{pipe, "this is a pipe (FIFO), not a file"}, {dir / "folder.json", "this is a folder, not a file"}};
  // Each path must fail at once with its own reason, and isLoadingTemplate must be false
  // afterwards, so opening never stays pending on the pipe.
  for (const auto& c : cases) {
    flows.openTemplateFromPath(QString::fromStdString(c.path.string()));
    EXPECT_EQ(templateError().rfind("Failed to load template: Failed to read template file: " + c.reason, 0), 0u)
        << templateError();
    EXPECT_FALSE(shell.uiState().isLoadingTemplate);
  }
  // Opening must leave the pipe in place as a FIFO.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
}
