/*
 * Holds the process-wide platform services, decides which targets may be opened, and implements
 * the in-memory fake. The fake answers dialogs from queues read front first, keeps files in a map
 * and records writes and opened targets, so a test sets its fields beforehand and inspects them
 * afterwards. Both open implementations check the target against this build's donation address.
 */
#include "ui/platform/platform_services.h"

#include <QRegularExpression>
#include <QUrl>

#ifndef LINEWRIGHT_DONATION_URL
// Used only when the build defines no donation address.
#define LINEWRIGHT_DONATION_URL "https://www.example.org/donate"
#endif

namespace linewright::ui {

namespace {
// Function-local static. setPlatformServices replaces it, releasing the earlier services once no
// other owner holds them.
std::shared_ptr<PlatformServices>& current() {
  static std::shared_ptr<PlatformServices> services;
  return services;
}
}  // namespace

PlatformServices* platformServices() { return current().get(); }
void setPlatformServices(std::shared_ptr<PlatformServices> services) { current() = std::move(services); }

QString donationPageAddress() { return QStringLiteral(LINEWRIGHT_DONATION_URL); }

bool isAllowedOpenTarget(const QString& target, const QString& donationPrefix) {
  using RE = QRegularExpression;
  // `.` never matches a line break, so a target with one is refused as a whole.
  static const RE posix(QStringLiteral("\\A/.+\\.pdf\\z"), RE::CaseInsensitiveOption);
  // A drive letter, a colon, either slash, then at least one character before ".pdf": "C:\a.pdf"
  // passes, "C:a.pdf" does not.
  static const RE drive(QStringLiteral("\\A[A-Za-z]:[\\\\/].+\\.pdf\\z"), RE::CaseInsensitiveOption);
  // Two backslashes, a server and a share that contain no backslash, then a path ending in ".pdf".
  static const RE network(QStringLiteral("\\A\\\\\\\\[^\\\\]+\\\\[^\\\\]+\\\\.+\\.pdf\\z"), RE::CaseInsensitiveOption);
  if (posix.match(target).hasMatch() || drive.match(target).hasMatch() || network.match(target).hasMatch()) {
    return true;
  }
  // A target that is not a PDF path must be longer than the prefix and start with it, so the bare
  // prefix is refused.
  if (donationPrefix.isEmpty() || target.size() <= donationPrefix.size() || !target.startsWith(donationPrefix)) {
    return false;
  }
  if (target.contains(QLatin1Char('\n')) || target.contains(QLatin1Char('\r'))) return false;
  // A prefix match alone would let "https://host.evil/..." through a prefix of "https://host":
  // the address must also stay on the donation page's host and scheme.
  const QUrl url(target, QUrl::StrictMode), base(donationPrefix);
  // The port is compared too, so the same host on another port is refused, as is any address
  // carrying user info.
  return url.isValid() && url.scheme() == base.scheme() && url.host() == base.host() && url.port() == base.port() &&
         url.userInfo().isEmpty();
}

std::optional<QString> FakePlatformServices::saveFileDialog(const QString& title, const FileFilter&,
                                                            const QString& proposedName) {
  dialogTitles.push_back(title);
  lastProposedName = proposedName;
  if (saveAnswers.empty()) return std::nullopt;
  // An empty optional at the front counts as a closed dialog but is still consumed, so the next
  // call reads the following answer.
  const bool chosen = saveAnswers.front().has_value();
  const QString path = saveAnswers.front().value_or(QString());
  saveAnswers.pop_front();
  return chosen ? std::optional<QString>(path) : std::nullopt;
}

QStringList FakePlatformServices::openFileDialog(const QString& title, const FileFilter&, bool) {
  dialogTitles.push_back(title);
  if (openAnswers.empty()) return {};
  auto answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

Result<QByteArray> FakePlatformServices::readFile(const QString& path) {
  const auto it = files.find(path);
  if (it == files.end()) return fail("No such file or directory");
  return it->second;
}

Status FakePlatformServices::writeFile(const QString& path, const QByteArray& bytes) {
  ++writes;
  if (writeFailure) return fail(*writeFailure);
  // With failWriteNumber 2, the first write is stored and the second fails; the counter then stays
  // 0 and later writes succeed. `writes` counts every attempt, failures included.
  if (failWriteNumber > 0 && --failWriteNumber == 0) return fail("No space left on device");
  files[path] = bytes;
  return {};
}

bool FakePlatformServices::removeFile(const QString& path) { return files.erase(path) > 0; }
bool FakePlatformServices::exists(const QString& path) { return files.count(path) > 0; }

Status FakePlatformServices::openWithDefaultApplication(const QString& target) {
  if (!isAllowedOpenTarget(target, donationPageAddress())) return fail("Opening this target is not allowed");
  opened.push_back(target);
  return {};
}

}  // namespace linewright::ui
