#pragma once
// Files the program ships beside itself: <prefix>/bin/<program> finds them in
// <prefix>/share/linewright/, both in the build tree and in an installed prefix.

#include <QString>

namespace linewright::ui {

// The folder the shipped files live in (absolute, cleaned); it need not exist.
QString dataDirectory();
// Absolute path of `relativePath` ("media/intro.mp4") under dataDirectory(); empty when the file
// does not exist or the path would leave that folder.
QString findDataFile(const QString& relativePath);

}  // namespace linewright::ui
