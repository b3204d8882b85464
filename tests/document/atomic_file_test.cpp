// Writing over an existing file: the old file survives every failure midway (a write the system
// refuses because the file-size limit is reached, a writer dropped before commit), no temporary
// file is left behind, permissions and symbolic links are kept.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/atomic_file.h"
#include "document/template_file.h"
#include "document/template_flows.h"
#include "support/outside_tools.h"

using namespace linewright::document;
using linewright::Status;
namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh folder per case, so leftovers of one case never hide those of another.
fs::path freshFolder(const std::string& name) {
  const fs::path dir = fs::path(linewright::testing::tempPath("atomic")) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A document whose template file is far larger than `bytes`.
TemplateDocument largeDocument(std::size_t bytes) {
  TemplateDocument d = initialDocument();
  ImageElement image;
  image.id = "image-1";
  image.image_data = linewright::engine::makeBytes(std::vector<std::uint8_t>(bytes * 2, 0x5a));
  d.imageElements.push_back(image);
  return d;
}

}  // namespace

TEST(AtomicFile, ReplacesKeepingPermissionsAndLinks) {
  const fs::path dir = freshFolder("replace");
  const std::string target = (dir / "letter.json").string();
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(writeFileAtomically(target, "new text").ok());
  EXPECT_EQ(readText(target), "new text");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"letter.json"});

  // Through a link: the file behind it changes, the link stays a link.
  const std::string link = (dir / "link.json").string();
  fs::create_symlink(target, link);
  ASSERT_TRUE(writeFileAtomically(link, "through the link").ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readText(target), "through the link");

  // A new file gets what the umask allows, like any newly created file.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(writeFileAtomically((dir / "fresh.json").string(), "x").ok());
  ::umask(mask);
  EXPECT_EQ(fs::status(dir / "fresh.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AtomicFile, DroppedOrRefusedWritesKeepTheOldFile) {
  const fs::path dir = freshFolder("dropped");
  const std::string target = (dir / "template.json").string();
  std::ofstream(target) << "previous good file";
  {
    AtomicFile file;
    ASSERT_TRUE(file.open(target).ok());
    ASSERT_TRUE(file.write("half of the new"));
    // Dropped here, as when the program stops between two writes.
  }
  EXPECT_EQ(readText(target), "previous good file");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"template.json"});

  // A folder that cannot take new files: refused before anything is written.
  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  std::ofstream((locked / "t.json").string()) << "kept";
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const Status refused = writeFileAtomically((locked / "t.json").string(), "new");
  fs::permissions(locked, fs::perms::owner_all);
  if (::geteuid() != 0) {  // root writes anywhere
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Permission denied");
    EXPECT_EQ(readText((locked / "t.json").string()), "kept");
  }
}

// The system refuses the last writes (file-size limit reached, as on a full disk): the save fails
// with the system's reason, the earlier file is intact and the temporary file is gone.
TEST(AtomicFile, TemplateSaveFailingOnTheLastWriteKeepsThePreviousFile) {
  const fs::path dir = freshFolder("limit");
  const std::string target = (dir / "template.json").string();
  const std::string previous = templateFileText(serializeTemplate(initialDocument()));
  std::ofstream(target, std::ios::binary) << previous;

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status written = writeTemplateFile(target, serializeTemplate(largeDocument(256 * 1024)));
    const bool expected = !written.ok() && written.error() == "Failed to write template file: File too large";
    ::_exit(expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with the system's reason";
  EXPECT_EQ(readText(target), previous);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"template.json"});
}
