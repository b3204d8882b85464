// Writing over an existing file: the old file survives every failure midway (a write the system
// refuses because the file-size limit is reached, a writer dropped before commit), no temporary
// file is left behind, permissions and symbolic links are kept. Pipes, devices and this process's
// own descriptors are written as they are, never replaced; folders, disks, sockets and links
// that lead nowhere are refused.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/atomic_file.h"
#include "document/template_file.h"
#include "document/template_flows.h"
#include "support/outside_tools.h"
#include "support/node_files.h"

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

// Only a regular file (or a new one) is replaced through a temporary file. Every other kind of
// path keeps being what it was: a pipe or device is written as it is, a pipe without a reader, a
// folder, a disk device, a socket and a link that leads nowhere are refused at once. All of them
// are made inside the test's folder (see node_files.h), so a writer that still replaces them
// can only damage the test's own nodes.
TEST(OutputWriter, OnlyRegularFilesAreReplaced) {
  using linewright::testing::FifoReader;
  using Way = OutputTarget::Way;
  const fs::path dir = freshFolder("kinds");
  const std::string pdfLike = "%PDF-1.7\n" + std::string(200 * 1024, 'x') + "\n%%EOF\n";  // more than a pipe holds

  struct Case {
    std::string name;
    std::function<std::string()> make;  // makes the path, answers it
    std::string error;                  // empty: written
    Way way = Way::NewFile;             // when written
    std::function<std::string()> after;  // the state afterwards, empty when as it must be
  };
  std::unique_ptr<FifoReader> reader;
  std::string received;
  const auto pipeReceived = [&] {
    received = reader->finish();
    return received == pdfLike ? std::string() : "the reader got " + std::to_string(received.size()) + " bytes";
  };
  const auto stillFifo = [&](const fs::path& p) {
    return [p] { return fs::is_fifo(fs::symlink_status(p)) ? std::string() : p.string() + " is no pipe any more"; };
  };
  bool madeNode = false;
  const Case cases[] = {
      {"pipe with a reader",
       [&] {
         linewright::testing::makeFifo((dir / "pipe").string());
         reader = std::make_unique<FifoReader>((dir / "pipe").string());
         return (dir / "pipe").string();
       },
       "", Way::Pipe,
       [&] {
         const std::string problem = pipeReceived();
         return problem.empty() ? stillFifo(dir / "pipe")() : problem;
       }},
      {"link to a pipe with a reader",
       [&] {
         fs::create_symlink(dir / "pipe", dir / "pipe-link");
         reader = std::make_unique<FifoReader>((dir / "pipe").string());
         return (dir / "pipe-link").string();
       },
       "", Way::Pipe,
       [&] {
         const std::string problem = pipeReceived();
         if (!problem.empty()) return problem;
         return fs::is_symlink(dir / "pipe-link") ? stillFifo(dir / "pipe")() : std::string("the link was replaced");
       }},
      {"pipe nobody reads",
       [&] {
         linewright::testing::makeFifo((dir / "lonely").string());
         return (dir / "lonely").string();
       },
       "this path is a pipe (FIFO) with no program reading from it", Way::Pipe, stillFifo(dir / "lonely")},
      {"character device",
       [&] {
         madeNode = linewright::testing::makeNullDevice((dir / "null").string());
         return (dir / "null").string();
       },
       "", Way::Device,
       [&] {
         const bool kept = madeNode ? fs::is_character_file(fs::symlink_status(dir / "null"))
                                    : fs::is_symlink(dir / "null") && fs::read_symlink(dir / "null") == "/dev/null";
         return kept && fs::is_character_file("/dev/null") ? std::string() : std::string("the device was replaced");
       }},
      {"folder", [&] { fs::create_directory(dir / "folder"); return (dir / "folder").string(); },
       "this path is a folder, not a file", Way::NewFile,
       [&] { return fs::is_directory(dir / "folder") && fs::is_empty(dir / "folder") ? "" : "the folder changed"; }},
      {"link that leads nowhere",
       [&] {
         fs::create_symlink("missing.pdf", dir / "dangling");
         return (dir / "dangling").string();
       },
       "this path is a symbolic link to \"" + (dir / "missing.pdf").string() +
           "\", which does not exist; remove the link or create that file first",
       Way::NewFile,
       [&] {
         const bool kept = fs::is_symlink(dir / "dangling") && fs::read_symlink(dir / "dangling") == "missing.pdf";
         return kept && !fs::exists(dir / "missing.pdf") ? "" : "the link or its target changed";
       }},
      {"socket",
       [&] {
         linewright::testing::makeSocket((dir / "socket").string());
         return (dir / "socket").string();
       },
       "this path is a socket; only files, pipes and character devices are written", Way::NewFile,
       [&] { return fs::is_socket(fs::symlink_status(dir / "socket")) ? "" : "the socket was replaced"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    const auto written = writeOutputFile(path, pdfLike);
    if (c.error.empty()) {
      ASSERT_TRUE(written.ok()) << written.error();
      EXPECT_EQ(written->way, c.way);
    } else {
      ASSERT_FALSE(written.ok());
      EXPECT_EQ(written.error(), c.error);
    }
    if (reader) reader->finish();
    EXPECT_EQ(c.after(), "");
    reader.reset();
  }
  // Nothing else appeared in the folder: no temporary file, no file created through a link.
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"dangling", "folder", "lonely", "null", "pipe", "pipe-link",
                                                     "socket"}));
}

// /dev/stdout and /dev/fd/N lead through /proc to this process's own descriptors: the bytes go to
// that descriptor (a pipe here), and neither the link nor anything behind it is replaced.
TEST(OutputWriter, OwnDescriptorsAreWrittenToNotReplaced) {
  const fs::path dir = freshFolder("descriptors");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string link = (dir / "out.pdf").string();
  fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), link);
  const auto written = writeOutputFile(link, "through the descriptor");
  ::close(ends[1]);
  char buffer[64] = {};
  const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
  ::close(ends[0]);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written->way, OutputTarget::Way::Descriptor);
  EXPECT_EQ(written->descriptor, ends[1]);
  EXPECT_EQ(std::string(buffer, n > 0 ? std::size_t(n) : 0), "through the descriptor");
  EXPECT_TRUE(fs::is_symlink(link));

  // A descriptor that is not open is named as such.
  const std::string closed = (dir / "closed.pdf").string();
  fs::create_symlink("/proc/self/fd/987", closed);
  const auto refused = writeOutputFile(closed, "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "this path names descriptor 987, which is not open");
  EXPECT_TRUE(fs::is_symlink(closed));

  // /dev/stdout itself is only examined here, never written.
  const auto stdoutTarget = inspectOutputPath("/dev/stdout");
  ASSERT_TRUE(stdoutTarget.ok()) << stdoutTarget.error();
  EXPECT_EQ(stdoutTarget->way, OutputTarget::Way::Descriptor);
  EXPECT_EQ(stdoutTarget->descriptor, 1);
}

// A disk device is never written. Made only where a node can be made (as root), with a device
// number reserved for local use that no driver answers to.
TEST(OutputWriter, DiskDevicesAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a block device node needs root";
  const fs::path dir = freshFolder("disk");
  const std::string node = (dir / "disk").string();
  ASSERT_EQ(::mknod(node.c_str(), S_IFBLK | 0600, makedev(240, 0)), 0);
  const auto refused = writeOutputFile(node, "%PDF-");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "this path is a disk device; a file is never written onto a disk");
  EXPECT_TRUE(fs::is_block_file(fs::symlink_status(node)));
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"disk"});
}
