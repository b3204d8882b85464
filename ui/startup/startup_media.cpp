/*
 * Turns a video player error code into a readable label for logs: codes 1 to 4 get a name and a
 * description, and any other code comes back as its decimal digits.
 */
#include "ui/startup/startup_media.h"

namespace linewright::ui {

QString mediaErrorDescription(int code) {
  switch (code) {
    case 1: return QStringLiteral("MEDIA_ERR_ABORTED - Video loading aborted");
    case 2: return QStringLiteral("MEDIA_ERR_NETWORK - Network error while loading video");
    case 3: return QStringLiteral("MEDIA_ERR_DECODE - Video decoding error");
    case 4: return QStringLiteral("MEDIA_ERR_SRC_NOT_SUPPORTED - Video format not supported or source not found");
    default: return QString::number(code);
  }
}

}  // namespace linewright::ui
