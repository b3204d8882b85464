#pragma once
// What the window asks of the desktop: file dialogs, file access, opening a file or address with
// the system's default application, operating-system facts and the standard folders. One
// interface with the desktop implementation and a scriptable fake, so every flow runs headless.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/core/result.h"

namespace linewright::ui {

struct FileFilter {
  QString name;             // "Template Preset"
  QStringList extensions;   // {"json"}
};

struct OsInfo {
  QString type;        // "linux", "macos", "windows", ...
  QString platform;    // kernel type, e.g. "linux"
  QString version;     // product version
  QString exeExtension;  // "" or "exe"
};

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // The chosen path; none when the dialog was closed without a choice.
  virtual std::optional<QString> saveFileDialog(const QString& title, const FileFilter& filter,
                                                const QString& proposedName) = 0;
  // The chosen paths; empty when closed without a choice.
  virtual QStringList openFileDialog(const QString& title, const FileFilter& filter, bool multiple) = 0;
  // Whole file, only when it is a regular file of at most 256 MB; failure text such as "No such
  // file or directory" or "this is a folder, not a file" (a pipe or device is never read).
  virtual Result<QByteArray> readFile(const QString& path) = 0;
  // A regular (or new) file: written to a temporary file beside `path`, flushed and renamed over
  // it, so a failure leaves any earlier file as it was. A pipe or character device is written as
  // it is, never replaced (a pipe nobody reads is refused); a folder, a disk device, a socket or a
  // symbolic link to a missing file is refused ("this path is a folder, not a file").
  virtual Status writeFile(const QString& path, const QByteArray& bytes) = 0;
  virtual bool removeFile(const QString& path) = 0;
  virtual bool exists(const QString& path) = 0;
  // Opens a target that passes isAllowedOpenTarget(); anything else is refused with
  // "Opening this target is not allowed".
  virtual Status openWithDefaultApplication(const QString& target) = 0;
  virtual OsInfo osInfo() const = 0;
  virtual QString tempDir() const = 0;
  virtual QString cacheDir() const = 0;  // the application's own, created on demand
  virtual QString dataDir() const = 0;   // the application's own, created on demand
};

// The open pattern: an absolute POSIX path ending in ".pdf", a Windows drive path or network
// path ending in ".pdf" (any letter case), or an https address on the donation page's host that
// begins with `donationPrefix` and goes on.
bool isAllowedOpenTarget(const QString& target, const QString& donationPrefix);
// The donation page address of this build.
QString donationPageAddress();

// The application's services; a process has one. Null until the window program sets them.
PlatformServices* platformServices();
void setPlatformServices(std::shared_ptr<PlatformServices> services);

// A scriptable stand-in: dialogs answer from queues, files live in memory (or fail on demand).
class FakePlatformServices : public PlatformServices {
 public:
  std::optional<QString> saveFileDialog(const QString& title, const FileFilter& filter,
                                        const QString& proposedName) override;
  QStringList openFileDialog(const QString& title, const FileFilter& filter, bool multiple) override;
  Result<QByteArray> readFile(const QString& path) override;
  Status writeFile(const QString& path, const QByteArray& bytes) override;
  bool removeFile(const QString& path) override;
  bool exists(const QString& path) override;
  Status openWithDefaultApplication(const QString& target) override;
  OsInfo osInfo() const override { return {"linux", "linux", "12", ""}; }
  QString tempDir() const override { return "/tmp/fake"; }
  QString cacheDir() const override { return "/fake/cache"; }
  QString dataDir() const override { return "/fake/data"; }

  // Answers of the next dialogs, in order; an empty optional / list means "closed".
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<QStringList> openAnswers;
  // Files by path.
  std::map<QString, QByteArray> files;
  // When set, writes fail with this text and leave `files` unchanged.
  std::optional<std::string> writeFailure;
  // When set, the n-th write from now fails (1 = the next one).
  int failWriteNumber = 0;
  std::vector<QString> opened;          // targets passed to the open service
  std::vector<QString> dialogTitles;    // every dialog shown
  QString lastProposedName;
  int writes = 0;
};

}  // namespace linewright::ui
