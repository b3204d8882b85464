#pragma once
// Qt's own warnings (every corrupt JPEG marker, every libpng complaint) would bury the fuzzer's
// log; they are dropped. A fatal message still ends the process, as Qt always does.

#include <QtGlobal>

namespace linewright::fuzz {

inline void quietQt() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

}  // namespace linewright::fuzz
